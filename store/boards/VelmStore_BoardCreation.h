#pragma once

#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Making a canvas (record, folder, marker) and taking that back: the undo parks the folder in
// a hidden folder of the library and keeps the cards with the redo step, so redo restores both
// exactly.
class VelmStore_BoardCreation final
{
public:
    explicit VelmStore_BoardCreation(VelmStore_Boards& boards);

    // Makes a canvas under `parentID` (none: top level), shows it and asks for its name. Without
    // a library folder the picker comes first; a dismissed picker makes nothing.
    void addBoard(const std::optional<QUuid>& parentID);

    // The default canvas's name: the typed one, else the built-in name of the app's language.
    QString defaultBoardName() const;
    // Trimmed; a built-in name or an empty text is stored as "no typed name".
    void setDefaultBoardName(const QString& name);

    // Registers "New Canvas" for a canvas just made, by whatever means.
    void registerCreatedBoardForUndo(const VelmBoard& board);
    // The undo: parks the folder, takes the canvas and its cards away, registers the redo.
    void removeCreatedBoardForUndo(const QUuid& id);
    // The redo: brings the folder, the canvas and its cards back and registers the undo.
    void restoreCreatedBoardForUndo(const VelmBoard& board, const QList<VelmCard>& cards, int index,
                                    const QString& stagedURL);

    // The hidden folder of the library where undone canvases wait for their redo; the scan
    // never takes a hidden folder for a canvas. Without a library, the data folder's.
    static inline const QString parkingFolderName = QStringLiteral(".kestrune-undone");
    QString parkingDirectory() const;

    // Where a new canvas under `parentID` goes in the stored list: before its first sibling
    // canvas, or at the end.
    int insertionIndex(const std::optional<QUuid>& parentID) const;

private:
    void createBoard(const std::optional<QUuid>& parentID);
    void showAfterUndoStep(const std::optional<QUuid>& id);

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
