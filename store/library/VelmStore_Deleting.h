#pragma once

#include "platform/Timestamp.h"
#include "store/records/VelmCard.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Library;

// Deleting never destroys a card at once: it goes, with its file, to the Recently Deleted
// canvas, and a trash entry remembers where it came from. Cards that skip Recently Deleted
// (canvas cards, visual duplicates, deletions without a library) are removed with an undo
// step, and their files are hidden from the folder scan instead of touched.
class VelmStore_Deleting final
{
public:
    explicit VelmStore_Deleting(VelmStore_Library& library);

    // Closes what is still open for a card (its web page, its PDF) before it goes.
    std::function<void(const QUuid& cardID)> onCardLeaving;

    // Deletes one card as its kind and place ask: a second deletion on Recently Deleted asks
    // and hands the file to the system trash.
    void deleteCard(const QUuid& id);
    // Deletes the multi-selected cards of the canvas on screen.
    void deleteSelectedCards();
    // Moves a card and its file to Recently Deleted with an undo step; false when nothing moved.
    bool sendToRecentlyDeleted(const QUuid& id);
    // Counts one more card into the short "moved to Recently Deleted" line.
    void noteMovedToBin(Timestamp now);
    // The undoable removal and its inverse; a hidden path keeps the file out of the scan.
    void removeCardForUndo(const QUuid& id, const std::optional<QString>& hiddenPath, const QString& actionName);
    void restoreCardForUndo(const VelmCard& card, int index, const std::optional<QString>& hiddenPath,
                            const QString& actionName);
    void clearMultiSelection();

private:
    // True when another card than `id` still shows the file at `path` (a visual duplicate):
    // the file must then stay where that card expects it.
    bool fileSharedWithAnotherCard(const QUuid& id, const QString& path) const;

    VelmStore_Library& m_library;
    std::optional<Timestamp> m_movedToBinAt;
};

}  // namespace tivorel
