#include "store/boards/VelmStore_BoardSummary.h"

#include "store/boards/VelmStore_BoardCardMoves.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/core/VelmStore.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace tivorel {

VelmStore_BoardSummary::VelmStore_BoardSummary(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

BoardSummary VelmStore_BoardSummary::boardSummary(const std::optional<QUuid>& id)
{
    const VelmStore& store = m_boards.store();
    if (m_cachedRevision != store.cardsRevision()) {
        m_summaries.clear();
        // Counted by id and keyed by text once per canvas: the text of an id for every card
        // made this cost more than the walk itself, on every change of the cards.
        QHash<QUuid, BoardSummary> onBoards;
        std::optional<BoardSummary> onDefault;
        for (const VelmCard& card : store.cards()) {
            if (!card.boardID && !onDefault)
                onDefault.emplace();
            BoardSummary& entry = card.boardID ? onBoards[*card.boardID] : *onDefault;
            ++entry.count;
            const Timestamp touched = card.lastTouched();
            entry.latest = entry.latest ? std::max(*entry.latest, touched) : touched;
        }
        for (auto it = onBoards.cbegin(); it != onBoards.cend(); ++it)
            m_summaries.insert(boardKey(it.key()), it.value());
        if (onDefault)
            m_summaries.insert(boardKey(std::nullopt), *onDefault);
        m_cachedRevision = store.cardsRevision();
    }
    return m_summaries.value(boardKey(id));
}

QString VelmStore_BoardSummary::nameOfBoard(const std::optional<QUuid>& id) const
{
    if (id) {
        if (const auto b = m_boards.board(*id))
            return b->name;
    }
    return m_boards.creation().defaultBoardName();
}

QList<BoardMatch> VelmStore_BoardSummary::boardsCardsCanMoveTo(const std::optional<QUuid>& source) const
{
    QList<BoardMatch> matches;
    if (source)
        matches << BoardMatch{std::nullopt, m_boards.creation().defaultBoardName()};
    const QList<VelmBoard>& boards = m_boards.store().boards();
    for (const VelmBoard& top : boards) {
        if (top.role != VelmBoard::Role::canvas || top.parentID)
            continue;
        if (top.id != source)
            matches << BoardMatch{top.id, top.name};
        for (const VelmBoard& child : boards) {
            if (child.parentID == top.id && child.id != source)
                matches << BoardMatch{child.id, top.name + QStringLiteral(" \u203A ") + child.name};
        }
    }
    return matches;
}

void VelmStore_BoardSummary::moveSelectedCardsToBoard(const std::optional<QUuid>& target)
{
    VelmStore& store = m_boards.store();
    QSet<QUuid> onActive;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID == store.activeBoardID())
            onActive.insert(card.id);
    }
    QList<QUuid> candidates;
    if (!store.multiSelection().isEmpty())
        candidates = store.multiSelection().values();
    else if (store.selectedID())
        candidates << *store.selectedID();
    QList<QUuid> ids;
    for (const QUuid& id : candidates) {
        if (onActive.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return;
    m_boards.cardMoves().moveCardsKeepingMoves(ids, target);
    store.setMultiSelection({});
}

void VelmStore_BoardSummary::selectCards(const CanvasViewport& rect, bool adding)
{
    VelmStore& store = m_boards.store();
    const double minX = std::min(rect.x, rect.x + rect.width);
    const double maxX = std::max(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double maxY = std::max(rect.y, rect.y + rect.height);
    QSet<QUuid> selection = adding ? store.multiSelection() : QSet<QUuid>{};
    // Only what the canvas shows: a card a search filter hides must not be caught and then
    // moved or deleted with the others.
    for (const VelmCard& card : store.visibleCards()) {
        if (card.x < maxX && minX < card.x + card.width && card.y < maxY && minY < card.y + card.height)
            selection.insert(card.id);
    }
    if (selection != store.multiSelection())
        store.setMultiSelection(selection);
}

void VelmStore_BoardSummary::revealCard(const QUuid& cardID)
{
    VelmStore& store = m_boards.store();
    const auto card = store.card(cardID);
    if (!card)
        return;
    if (card->boardID != store.activeBoardID())
        m_boards.selection().selectBoard(card->boardID);
    store.setSelectedID(cardID);
    m_boards.focusCard(cardID);
}

void VelmStore_BoardSummary::reveal(const QUuid& cardID, const std::optional<QUuid>& boardID)
{
    VelmStore& store = m_boards.store();
    if (boardID != store.activeBoardID()) {
        const QString remembered = query ? query() : QString();
        m_boards.selection().selectBoard(boardID);
        if (setQuery)
            setQuery(remembered);
    }
    store.setSelectedID(cardID);
    m_boards.focusCard(cardID);
}

}  // namespace tivorel
