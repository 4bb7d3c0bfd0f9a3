#pragma once

#include "store/records/VelmBoard.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Library;

// Every canvas owns a folder in the library, marked by a small hidden file that names the
// canvas, so a folder found on disk can be matched to its canvas after it was moved or
// renamed outside. Sub-canvases nest inside their parent's folder.
class VelmStore_CanvasFolders final
{
public:
    static inline const QString markerFileName = QStringLiteral(".kestrune-board");

    explicit VelmStore_CanvasFolders(VelmStore_Library& library);

    // The folder of a canvas (absent id: the default canvas); none without a library or for a
    // canvas without a folder.
    std::optional<QString> boardFolderURL(const std::optional<QUuid>& boardID) const;
    // The folder name of a canvas name: file-name safe, at most 80 characters.
    static QString folderName(const QString& boardName);
    QString defaultBoardFolderName() const;

    // Makes (or, with useExistingNamedFolder, adopts) the folder of a new canvas and returns
    // it; never outside the library and never a folder another canvas owns. The caller stores
    // folderPath, saves and writes the marker. None (and the notice) when it cannot be made.
    std::optional<QString> createFolder(const VelmBoard& board, bool useExistingNamedFolder);

    // The canvas id in a folder's marker; "default", garbage or no marker read as none.
    static std::optional<QUuid> readBoardMarker(const QString& folder);
    // Writes the marker (the canvas id, or "default"); a failure is ignored.
    static void writeBoardMarker(const std::optional<QUuid>& boardID, const std::optional<QString>& folder);

    // Gives the default canvas and every canvas its folder and marker, then gives file-less
    // cards their files.
    void materializeAllBoardFoldersAndMigrate();

    // Renames a canvas folder and rewrites the stored paths below it. False (and a notice)
    // when the name is taken or the move fails.
    bool renameFolder(const QString& from, const QString& to);
    // Rewrites every stored path (card files, canvas folders, the default canvas's folder)
    // equal to `oldPath` or below it.
    void replaceFilePathPrefix(const QString& oldPath, const QString& newPath);

private:
    QString parentFolder(const VelmBoard& board, const QList<VelmBoard>& boards) const;
    bool isInLibrary(const QString& path) const;

    VelmStore_Library& m_library;
};

}  // namespace tivorel
