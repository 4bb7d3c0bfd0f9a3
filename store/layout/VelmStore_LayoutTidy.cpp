#include "store/layout/VelmStore_LayoutTidy.h"

#include "app/Localization.h"
#include "store/json/JsonCodec.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/geometry/CanvasLayoutCardIndex.h"
#include "store/layout/geometry/CanvasLayoutTidy.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"

namespace tivorel {

VelmStore_LayoutTidy::VelmStore_LayoutTidy(CanvasLayoutHost& store)
    : m_store(store)
{
}

QList<QUuid> VelmStore_LayoutTidy::groupIDs(const std::optional<QUuid>& boardID) const
{
    QList<QUuid> ids;
    for (const AISuggestedCluster& group : m_store.grouping().clusters(boardID))
        ids.append(group.id);
    return ids;
}

BoardLayoutState VelmStore_LayoutTidy::layoutState(const QString& key) const
{
    return m_store.layoutStates().value(key);
}

bool VelmStore_LayoutTidy::applyPositions(const PositionMap& positions, const std::optional<QUuid>& onlyOnBoard,
                                          bool restrictToBoard)
{
    QList<VelmCard> cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    bool changed = false;
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        const auto at = index.indexOf(it.key());
        if (!at)
            continue;
        VelmCard& card = cards[*at];
        if (restrictToBoard && card.boardID != onlyOnBoard)
            continue;
        if (card.x != it->x || card.y != it->y) {
            card.x = it->x;
            card.y = it->y;
            changed = true;
        }
    }
    if (changed)
        m_store.setCards(cards);
    return changed;
}

void VelmStore_LayoutTidy::tidy(const QSet<QUuid>& placingLast)
{
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QString key = boardKey(board);
    const std::optional<BoardLayoutState> present =
        m_store.layoutStates().contains(key) ? std::optional(m_store.layoutStates().value(key)) : std::nullopt;
    const PositionMap before = m_store.layout().positionsOfEveryCard(board);

    // A second tidy keeps the positions from before the first one.
    QMap<QString, StoredCardPosition> handPlaced;
    if (present && present->isTidied) {
        handPlaced = present->loosePositions;
    } else {
        for (const VelmCard& card : m_store.cards()) {
            if (card.boardID == board)
                handPlaced.insert(json::uuidText(card.id), {card.x, card.y});
        }
    }
    arrangeUnits(board, placingLast);
    finishLayoutChange(board, key, BoardLayoutState{true, handPlaced}, present.value_or(BoardLayoutState{}), before,
                       L(QStringLiteral("整理卡片")));
}

void VelmStore_LayoutTidy::arrangeUnits(const std::optional<QUuid>& boardID, const QSet<QUuid>& placingLast)
{
    m_store.groupingMoves().reflowClusters(groupIDs(boardID), boardID);

    const std::vector<LayoutUnit> units = m_store.layout().layoutUnits(boardID);
    if (units.empty())
        return;
    const QList<VelmCard>& cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    const CanvasLayoutTidy::ActivityLookup activityOf = [&](const QUuid& id) -> std::optional<Timestamp> {
        const auto at = index.indexOf(id);
        return at ? std::optional<Timestamp>(cards.at(*at).lastTouched()) : std::nullopt;
    };
    const UnitMoves moves = CanvasLayoutTidy::arrange(units, activityOf, placingLast, m_store.canvasViewport());
    m_store.layout().translate(units, moves);
}

void VelmStore_LayoutTidy::scatter()
{
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QString key = boardKey(board);
    if (!m_store.layoutStates().contains(key))
        return;
    const BoardLayoutState state = m_store.layoutStates().value(key);
    if (!state.isTidied)
        return;
    const PositionMap before = m_store.layout().positionsOfEveryCard(board);

    PositionMap remembered;
    for (auto it = state.loosePositions.begin(); it != state.loosePositions.end(); ++it) {
        // Keys that are no UUID are carried along in the file but place nothing.
        if (const auto id = json::uuidFromText(it.key()))
            remembered.insert(*id, *it);
    }
    // Only cards still on this canvas go back; cards without a remembered place stay put.
    applyPositions(remembered, board, true);
    finishLayoutChange(board, key, BoardLayoutState{false, state.loosePositions}, state, before,
                       L(QStringLiteral("恢复散落")));
}

void VelmStore_LayoutTidy::finishLayoutChange(const std::optional<QUuid>& boardID, const QString& key,
                                              const BoardLayoutState& nextState,
                                              const BoardLayoutState& previousState,
                                              const PositionMap& previousPositions, const QString& actionName)
{
    normalizeGroups(boardID);
    m_store.layoutStates().insert(key, nextState);
    m_store.setIsTidied(nextState.isTidied);
    m_store.layoutSaves().saveLayoutStates();
    m_store.registerUndo(actionName, [this, boardID, previousPositions, previousState, actionName] {
        restoreBoardLayout(boardID, previousPositions, previousState, actionName);
    });
}

void VelmStore_LayoutTidy::normalizeGroups(const std::optional<QUuid>& boardID)
{
    // Loose cards of a canvas without groups are not pushed apart.
    const QList<QUuid> groups = groupIDs(boardID);
    if (groups.isEmpty())
        return;
    m_store.groupingMoves().reflowClusters(groups, boardID);
    m_store.layout().resolveUnitOverlaps(boardID, std::nullopt);
}

void VelmStore_LayoutTidy::restoreBoardLayout(const std::optional<QUuid>& boardID, const PositionMap& positions,
                                              const BoardLayoutState& state, const QString& actionName)
{
    const QString key = boardKey(boardID);
    const PositionMap presentPositions = m_store.layout().positionsOfEveryCard(boardID);
    const BoardLayoutState presentState = layoutState(key);
    // Registered while undoing it becomes the redo step, and the other way round.
    m_store.registerUndo(actionName, [this, boardID, presentPositions, presentState, actionName] {
        restoreBoardLayout(boardID, presentPositions, presentState, actionName);
    });
    applyPositions(positions);
    m_store.layoutStates().insert(key, state);
    if (boardID == m_store.activeBoardID())
        m_store.setIsTidied(state.isTidied);
    normalizeGroups(boardID);
    m_store.layoutSaves().saveLayoutStates();
}

void VelmStore_LayoutTidy::rememberWhereTheseWerePutByHand(const QList<QUuid>& ids,
                                                           const std::optional<QUuid>& boardID)
{
    if (ids.isEmpty())
        return;
    const QString key = boardKey(boardID);
    BoardLayoutState state = layoutState(key);
    const QList<VelmCard>& cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    bool stored = false;
    for (const QUuid& id : ids) {
        // The first card with the id, when it lies on this canvas.
        const auto at = index.indexOf(id);
        if (!at || cards.at(*at).boardID != boardID)
            continue;
        const VelmCard& card = cards.at(*at);
        const QString cardKey = json::uuidText(id);
        const StoredCardPosition here{card.x, card.y};
        const auto existing = state.loosePositions.constFind(cardKey);
        if (existing != state.loosePositions.constEnd() && *existing == here)
            continue;
        state.loosePositions.insert(cardKey, here);
        stored = true;
    }
    if (!stored)
        return;
    m_store.layoutStates().insert(key, state);
    m_store.layoutSaves().scheduleLayoutStateSave();
}

void VelmStore_LayoutTidy::restoreCardPositions(const PositionMap& positions, const QString& actionName)
{
    PositionMap present;
    for (const VelmCard& card : m_store.cards()) {
        if (positions.contains(card.id) && !present.contains(card.id))
            present.insert(card.id, {card.x, card.y});
    }
    m_store.registerUndo(actionName,
                         [this, present, actionName] { restoreCardPositions(present, actionName); });
    if (applyPositions(positions))
        m_store.raiseLayoutAnimationToken();
}

void VelmStore_LayoutTidy::tidySelectedCards()
{
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QSet<QUuid>& picked = m_store.multiSelection();
    QList<VelmCard> selected;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == board && picked.contains(card.id))
            selected.append(card);
    }
    if (selected.size() < 2)
        return;

    double originX = selected.first().x;
    double originY = selected.first().y;
    PositionMap before;
    for (const VelmCard& card : selected) {
        originX = std::min(originX, card.x);
        originY = std::min(originY, card.y);
        before.insert(card.id, {card.x, card.y});
    }
    const QString actionName = L(QStringLiteral("整理卡片"));
    m_store.registerUndo(actionName,
                         [this, before, actionName] { restoreCardPositions(before, actionName); });

    PositionMap placed;
    for (const PackedPlace& place : VelmStore_Layout::packedLayout(selected, originX, originY))
        placed.insert(place.id, {place.x, place.y});
    if (applyPositions(placed))
        m_store.raiseLayoutAnimationToken();
}

void VelmStore_LayoutTidy::tidyCluster(const QUuid& groupID)
{
    const std::optional<AISuggestedCluster> group = m_store.grouping().cluster(groupID);
    if (!group || group->cardIDs.size() < 2)
        return;
    const QSet<QUuid> members(group->cardIDs.begin(), group->cardIDs.end());
    PositionMap before;
    for (const VelmCard& card : m_store.cards()) {
        if (members.contains(card.id) && !before.contains(card.id))
            before.insert(card.id, {card.x, card.y});
    }
    const QString actionName = L(QStringLiteral("整理分组"));
    m_store.registerUndo(actionName,
                         [this, before, actionName] { restoreCardPositions(before, actionName); });
    m_store.groupingMoves().reflowCluster(groupID, m_store.activeBoardID(), false);
}

void VelmStore_LayoutTidy::registerTidyUndo(const VelmCard& before)
{
    m_store.registerUndo(L(QStringLiteral("保留这个格式")), [this, before] {
        const auto at = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), before.id);
        if (!at)
            return;
        VelmCard card = m_store.cards().at(*at);
        card.body = before.body;
        // The earlier ids too, so every line gets back the id relations and checklists know.
        card.textBlockIDs = before.textBlockIDs;
        m_store.update(card);
    });
}

void VelmStore_LayoutTidy::setAILayout(const std::optional<QUuid>& boardID, const PositionMap& positions,
                                       const QList<AISuggestedCluster>& clusters, const BoardLayoutState& state)
{
    const QString key = boardKey(boardID);
    const PositionMap presentPositions = m_store.layout().positionsOfEveryCard(boardID);
    const QList<AISuggestedCluster> presentClusters = m_store.grouping().clusters(boardID);
    const BoardLayoutState presentState = layoutState(key);
    m_store.registerUndo(L(QStringLiteral("AI 整理")), [this, boardID, presentPositions, presentClusters, presentState] {
        setAILayout(boardID, presentPositions, presentClusters, presentState);
    });

    applyPositions(positions, boardID, true);
    m_store.layoutStates().insert(key, state);
    if (boardID == m_store.activeBoardID())
        m_store.setIsTidied(state.isTidied);
    m_store.grouping().commitClusters(clusters, boardID);
    m_store.layoutSaves().saveLayoutStates();
}

}  // namespace tivorel
