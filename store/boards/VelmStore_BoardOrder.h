#pragma once

#include "platform/Timestamp.h"
#include "store/records/VelmBoard.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// The order canvases stand in the sidebar: recently edited first (worked out on each read)
// or the stored order, arranged by hand.
class VelmStore_BoardOrder final
{
public:
    explicit VelmStore_BoardOrder(VelmStore_Boards& boards);

    QList<VelmBoard> pinnedBoards() const;
    QList<VelmBoard> unpinnedRootBoards() const;
    QList<VelmBoard> childBoards(const QUuid& id) const;
    QList<QUuid> displayedBoardOrder() const;

    // Latest activity per canvas: its cards' edits and visits, its own creation, lifted one
    // level to the parent.
    QHash<QUuid, Timestamp> boardRecency() const;
    QList<VelmBoard> inDisplayOrder(const QList<VelmBoard>& boards) const;

    // Newest folder first, then by hand; undoable unless the order does not change.
    void sortBoardsByNewest();
    // The order on show becomes the stored order, and the mode by hand.
    void takeOverBoardOrderByHand();
    std::optional<int> firstIndexOfSiblingsUnder(const std::optional<QUuid>& parentID) const;

    bool boardsArrangedByHand() const;
    void setBoardsArrangedByHand(bool byHand);

    // `current` with the canvases `earlier` names put back in that order, each in one of the
    // places those canvases hold now; others stay where they are.
    static QList<VelmBoard> inEarlierOrder(const QList<VelmBoard>& current, const QList<QUuid>& earlier);

    static constexpr Timestamp distantPast = -63113904000.0;  // year 0001, as good as never

private:
    // Undo (and, from there, redo) of a sort: reorders whatever list stands then.
    void registerOrderUndo(const QList<QUuid>& goBackTo, const QList<QUuid>& leaving);

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
