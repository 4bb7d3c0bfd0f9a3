#pragma once

#include "store/files/FileImportMode.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Library;

// The door for files and folders from outside the library: each is copied into the canvas
// folder or referenced where it lies, and becomes a card; a folder becomes a canvas, or on a
// sub-canvas a folder card. Also the cached content hash that finds duplicate file cards.
class VelmStore_AddingFiles final
{
public:
    explicit VelmStore_AddingFiles(VelmStore_Library& library);

    // The person's choice of how files come in (copy when unset).
    std::function<FileImportMode()> importMode;
    // Asked for one file or folder when the choice is "ask": copy, reference, or none to cancel.
    // Without it a file is copied.
    std::function<std::optional<FileImportMode>(const QString& fileName)> askHowToAdd;
    // Offers a page, JSON file or chat export to the pour-in; true when it was taken there.
    std::function<bool(const QString& path)> pourIn;
    // The pour-in step of every file that comes in one by one: true when the file was a page,
    // JSON file or chat export and the pour-in took it as cards of its own.
    bool pouredIn(const QString& path) const;
    // Asks for a library folder when there is none and answers whether one was chosen.
    std::function<void(std::function<void(bool chosen)> done)> chooseLibraryRoot;
    // Where a pasted card of this size goes on the canvas on screen.
    std::function<QPointF(double width, double height)> pasteOrigin;
    // Whether a file lies in a temporary place that will vanish: such a file is always copied.
    std::function<bool(const QString& path)> isTemporary;
    // Makes the creation of a canvas for a dropped folder undoable.
    std::function<void(const VelmBoard& board)> registerCreatedBoard;

    // A file or folder dropped or chosen: at the point (else the paste place), on the canvas
    // given (an absent board means the canvas on screen; a present none is the default canvas).
    void addFile(const QString& path, const std::optional<QPointF>& at,
                 const std::optional<std::optional<QUuid>>& board = std::nullopt);
    // Files chosen in the open panel (the panel itself belongs to the window): the search is
    // cleared and each goes onto the canvas on screen, the i-th 20 points further right and down.
    void addChosenFiles(const QStringList& paths, const std::optional<QPointF>& at);
    std::function<void()> clearSearch;
    // The window's open panel: shows it with the title, limited to the MIME types given (none:
    // any file), several items at once, and hands back what was chosen when it ends with OK.
    std::function<void(const std::optional<QStringList>& allowedTypes, const QString& title,
                       std::function<void(const QStringList& chosen)> done)>
        presentOpenPanel;
    // The window's folder panel: shows it with the title, one folder at a time, and hands back
    // the folder when it ends with OK. The open panel above cannot offer folders beside files.
    std::function<void(const QString& title, std::function<void(const QString& folder)> done)> presentFolderPanel;
    // Shows the open panel; what is chosen lands on the canvas on screen as addChosenFiles does.
    void chooseFiles(const std::optional<QStringList>& allowedTypes, const QString& title,
                     const std::optional<QPointF>& at);
    // A new folder of its own in the temporary place for files a drop or paste hands over as
    // bytes; its path, or none when it cannot be made.
    std::optional<QString> makeDropFolder();
    // A file a drag promised, written into a temporary folder. The folder is removed afterwards
    // only when makeDropFolder() made it: a folder of someone else's is never touched.
    void addPromisedFile(const QString& path, const std::optional<QPointF>& at);
    // The import proper; needs a library.
    void importFileAfterWorkspaceReady(const QString& path, QPointF at, const std::optional<QUuid>& board);
    void importDirectory(const QString& folder, const QString& into, FileImportMode mode, QPointF origin,
                         const std::optional<QUuid>& board);

    // The file's content hash, cached by size and modification time; none when unreadable.
    std::optional<QString> fileHash(const QString& path);

    // Appends a card the person added as one undo step; undo takes the card away and keeps
    // its library file out of the next scans.
    void appendAddedCard(const VelmCard& card, const QString& actionName);

    // Undo and redo of a canvas over a folder imported by reference.
    void registerReferencedCanvasForUndo(const QUuid& boardID);
    void removeReferencedCanvas(const QUuid& boardID);

private:
    void afterTheGate(std::function<void()> step);
    bool copiesMayGoInto(const QString& folder) const;
    QPointF placeFor(const std::optional<QPointF>& at) const;

    VelmStore_Library& m_library;
    QSet<QString> m_dropFolders;
    QHash<QString, QPair<QString, QString>> m_fileHashCache;  // path -> (fingerprint, hash)
};

}  // namespace tivorel
