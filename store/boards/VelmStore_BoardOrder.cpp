#include "store/boards/VelmStore_BoardOrder.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace tivorel {

VelmStore_BoardOrder::VelmStore_BoardOrder(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

bool VelmStore_BoardOrder::boardsArrangedByHand() const
{
    return m_boards.store().preferences().boardsArrangedByHand();
}

void VelmStore_BoardOrder::setBoardsArrangedByHand(bool byHand)
{
    m_boards.store().preferences().setBoardsArrangedByHand(byHand);
}

QHash<QUuid, Timestamp> VelmStore_BoardOrder::boardRecency() const
{
    QHash<QUuid, Timestamp> table;
    const VelmStore& store = m_boards.store();
    for (const VelmCard& card : store.cards()) {
        if (!card.boardID)
            continue;
        Timestamp visit = distantPast;
        if (card.linkHistory) {
            for (const LinkVisit& v : *card.linkHistory)
                visit = std::max(visit, v.visitedAt);
        }
        const Timestamp date = std::max(visit, card.editedAt.value_or(card.createdAt));
        const auto it = table.find(*card.boardID);
        if (it == table.end())
            table.insert(*card.boardID, date);
        else if (*it < date)
            *it = date;
    }
    for (const VelmBoard& b : store.boards()) {
        if (b.createdAt && *b.createdAt > table.value(b.id, distantPast))
            table.insert(b.id, *b.createdAt);
    }
    // One pass on purpose: a sub-canvas lifts its direct parent only.
    for (const VelmBoard& b : store.boards()) {
        if (!b.parentID || !table.contains(b.id))
            continue;
        const Timestamp mine = table.value(b.id);
        if (mine > table.value(*b.parentID, distantPast))
            table.insert(*b.parentID, mine);
    }
    return table;
}

QList<VelmBoard> VelmStore_BoardOrder::inDisplayOrder(const QList<VelmBoard>& boards) const
{
    if (boardsArrangedByHand() || boards.size() < 2)
        return boards;
    const QHash<QUuid, Timestamp> recency = boardRecency();
    std::vector<int> order(boards.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Timestamp ra = recency.value(boards[a].id, distantPast);
        const Timestamp rb = recency.value(boards[b].id, distantPast);
        if (ra != rb)
            return ra > rb;
        return a < b;
    });
    QList<VelmBoard> sorted;
    sorted.reserve(boards.size());
    for (int i : order)
        sorted.append(boards[i]);
    return sorted;
}

QList<VelmBoard> VelmStore_BoardOrder::pinnedBoards() const
{
    QList<VelmBoard> list;
    for (const VelmBoard& b : m_boards.store().boards()) {
        if (b.isPinned && !b.parentID && b.role == VelmBoard::Role::canvas)
            list.append(b);
    }
    return inDisplayOrder(list);
}

QList<VelmBoard> VelmStore_BoardOrder::unpinnedRootBoards() const
{
    QList<VelmBoard> list;
    for (const VelmBoard& b : m_boards.store().boards()) {
        if (!b.isPinned && !b.parentID && b.role == VelmBoard::Role::canvas)
            list.append(b);
    }
    return inDisplayOrder(list);
}

QList<VelmBoard> VelmStore_BoardOrder::childBoards(const QUuid& id) const
{
    QList<VelmBoard> list;
    for (const VelmBoard& b : m_boards.store().boards()) {
        if (b.parentID == id)
            list.append(b);
    }
    return inDisplayOrder(list);
}

QList<QUuid> VelmStore_BoardOrder::displayedBoardOrder() const
{
    QList<QUuid> ids;
    for (const VelmBoard& b : inDisplayOrder(m_boards.store().boards()))
        ids.append(b.id);
    return ids;
}

void VelmStore_BoardOrder::sortBoardsByNewest()
{
    VelmStore& store = m_boards.store();
    const QList<VelmBoard> before = store.boards();
    QHash<QUuid, Timestamp> born;
    for (const VelmBoard& b : before) {
        if (born.contains(b.id))
            continue;
        Timestamp date = distantPast;
        if (b.folderPath) {
            const QDateTime birth = QFileInfo(*b.folderPath).birthTime();
            if (birth.isValid())
                date = fromDateTime(birth);
        }
        born.insert(b.id, date);
    }
    QList<VelmBoard> sorted = before;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const VelmBoard& a, const VelmBoard& b) { return born.value(a.id) > born.value(b.id); });
    setBoardsArrangedByHand(true);
    if (sorted == before)
        return;
    QList<QUuid> sortedOrder;
    for (const VelmBoard& b : sorted)
        sortedOrder << b.id;
    QList<QUuid> beforeOrder;
    for (const VelmBoard& b : before)
        beforeOrder << b.id;
    registerOrderUndo(beforeOrder, sortedOrder);
    store.setBoards(sorted);
}

QList<VelmBoard> VelmStore_BoardOrder::inEarlierOrder(const QList<VelmBoard>& current, const QList<QUuid>& earlier)
{
    // The canvases the earlier order knows take back its order among the places they hold
    // now; a canvas made since keeps its place and one deleted since stays gone.
    QHash<QUuid, qsizetype> rank;
    for (qsizetype i = 0; i < earlier.size(); ++i)
        rank.insert(earlier.at(i), i);
    QList<VelmBoard> known;
    for (const VelmBoard& b : current) {
        if (rank.contains(b.id))
            known << b;
    }
    std::stable_sort(known.begin(), known.end(),
                     [&](const VelmBoard& a, const VelmBoard& b) { return rank.value(a.id) < rank.value(b.id); });
    QList<VelmBoard> result = current;
    qsizetype next = 0;
    for (VelmBoard& b : result) {
        if (rank.contains(b.id))
            b = known.at(next++);
    }
    return result;
}

void VelmStore_BoardOrder::registerOrderUndo(const QList<QUuid>& goBackTo, const QList<QUuid>& leaving)
{
    VelmStore& store = m_boards.store();
    store.registerUndo(L("按新建时间排序"), [this, goBackTo, leaving] {
        VelmStore& s = m_boards.store();
        registerOrderUndo(leaving, goBackTo);
        s.setBoards(inEarlierOrder(s.boards(), goBackTo));
    });
}

void VelmStore_BoardOrder::takeOverBoardOrderByHand()
{
    if (boardsArrangedByHand())
        return;
    VelmStore& store = m_boards.store();
    const QList<VelmBoard> shown = inDisplayOrder(store.boards());
    setBoardsArrangedByHand(true);
    store.setBoards(shown);
}

std::optional<int> VelmStore_BoardOrder::firstIndexOfSiblingsUnder(const std::optional<QUuid>& parentID) const
{
    const QList<VelmBoard>& boards = m_boards.store().boards();
    for (int i = 0; i < boards.size(); ++i) {
        if (boards[i].parentID == parentID && boards[i].role == VelmBoard::Role::canvas)
            return i;
    }
    return std::nullopt;
}

}  // namespace tivorel
