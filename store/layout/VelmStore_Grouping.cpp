#include "store/layout/VelmStore_Grouping.h"

#include "app/Localization.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/geometry/CanvasLayoutCardIndex.h"
#include "store/layout/geometry/GroupRules.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"

#include <algorithm>

namespace tivorel {

VelmStore_Grouping::VelmStore_Grouping(CanvasLayoutHost& store)
    : m_store(store)
{
}

QList<AISuggestedCluster> VelmStore_Grouping::clusters(const std::optional<QUuid>& boardID) const
{
    return m_store.aiClusterStates().value(boardKey(boardID));
}

std::optional<AISuggestedCluster> VelmStore_Grouping::cluster(const QUuid& id) const
{
    for (const AISuggestedCluster& group : clusters(m_store.activeBoardID())) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

std::optional<AISuggestedCluster> VelmStore_Grouping::clusterContaining(const QUuid& cardID) const
{
    for (const AISuggestedCluster& group : clusters(m_store.activeBoardID())) {
        if (group.cardIDs.contains(cardID))
            return group;
    }
    return std::nullopt;
}

QList<AISuggestedCluster> VelmStore_Grouping::clustersTouchingSelection() const
{
    QSet<QUuid> selected = m_store.multiSelection();
    if (const auto single = m_store.selectedID())
        selected.insert(*single);
    if (selected.isEmpty())
        return {};
    QList<AISuggestedCluster> touching;
    for (const AISuggestedCluster& group : clusters(m_store.activeBoardID())) {
        if (std::any_of(group.cardIDs.begin(), group.cardIDs.end(),
                        [&](const QUuid& id) { return selected.contains(id); }))
            touching.append(group);
    }
    return touching;
}

QString VelmStore_Grouping::unusedClusterName(const std::optional<QUuid>& boardID) const
{
    return GroupRules::unusedName(clusters(boardID), L(QStringLiteral("新分组")));
}

std::optional<CanvasViewport> VelmStore_Grouping::clusterFrame(const AISuggestedCluster& group,
                                                               const std::optional<QUuid>& excluding,
                                                               const std::optional<QSet<QUuid>>& restrictedTo) const
{
    const QList<VelmCard>& cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    return GroupRules::frame(
        group,
        [&](const QUuid& id) -> std::optional<QRectF> {
            const auto at = index.indexOf(id);
            return at ? std::optional<QRectF>(cardFrame(cards.at(*at))) : std::nullopt;
        },
        excluding, restrictedTo);
}

void VelmStore_Grouping::commitClusters(const QList<AISuggestedCluster>& groups, const std::optional<QUuid>& boardID)
{
    const QString key = boardKey(boardID);
    const QList<AISuggestedCluster> previous = m_store.aiClusterStates().value(key);
    QList<AISuggestedCluster> result;
    result.reserve(groups.size());
    for (AISuggestedCluster group : groups) {
        if (group.fixed.value_or(false) && group.cardIDs.isEmpty()) {
            // A fixed group that just lost its last card keeps the box where it stood.
            const auto before = std::find_if(previous.begin(), previous.end(), [&](const AISuggestedCluster& old) {
                return old.id == group.id && !old.cardIDs.isEmpty();
            });
            if (before != previous.end()) {
                if (const auto frame = clusterFrame(*before))
                    group.place = *frame;
            }
        }
        result.append(std::move(group));
    }
    if (result.isEmpty())
        m_store.aiClusterStates().remove(key);
    else
        m_store.aiClusterStates().insert(key, result);
    if (boardID == m_store.activeBoardID())
        m_store.setAIClusters(result);
    m_store.saveAIClusters();
}

void VelmStore_Grouping::registerGroupsUndo(const QList<AISuggestedCluster>& restore,
                                            const QList<AISuggestedCluster>& instead,
                                            const std::optional<QUuid>& boardID, const QString& actionName)
{
    m_store.registerUndo(actionName, [this, restore, instead, boardID, actionName] {
        commitClusters(restore, boardID);
        registerGroupsUndo(instead, restore, boardID, actionName);
    });
}

void VelmStore_Grouping::removeFromClusters(const QUuid& cardID, const std::optional<QUuid>& boardID)
{
    const QList<AISuggestedCluster> groups = clusters(boardID);
    if (!GroupRules::holds(groups, cardID))
        return;
    commitClusters(GroupRules::applySmallGroupRule(GroupRules::removingCards(groups, {cardID})), boardID);
}

std::optional<QUuid> VelmStore_Grouping::createCluster(const QList<QUuid>& cardIDs, const QString& name,
                                                       GroupPacking packing)
{
    if (cardIDs.size() < 2)
        return std::nullopt;
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QList<AISuggestedCluster> before = clusters(board);
    const PositionMap positions = m_store.layout().positionsOfEveryCard(board);
    const BoardLayoutState state = m_store.layoutStates().value(boardKey(board));

    QList<AISuggestedCluster> working = GroupRules::applySmallGroupRule(
        GroupRules::removingCards(before, QSet<QUuid>(cardIDs.begin(), cardIDs.end())));
    AISuggestedCluster group;
    group.name = name;
    group.cardIDs = cardIDs;
    group.colorIndex = GroupRules::freeColorSlot(working);
    group.source = AISuggestedCluster::Source::user;
    group.holdsAIOutput = false;
    const QUuid id = group.id;
    working.append(group);

    // Undoing puts every card back where it stood and the groups and layout state as they were.
    m_store.registerUndo(L(QStringLiteral("编成一组")), [this, board, positions, before, state] {
        m_store.layoutTidy().setAILayout(board, positions, before, state);
    });
    commitClusters(working, board);
    m_store.setClusterAwaitingRaise(id);
    if (packing == GroupPacking::packed)
        m_store.groupingMoves().reflowCluster(id, board, false);
    return id;
}

void VelmStore_Grouping::ungroupClusters(const QSet<QUuid>& groupIDs)
{
    if (groupIDs.isEmpty())
        return;
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QList<AISuggestedCluster> groups = clusters(board);
    QList<AISuggestedCluster> remaining;
    for (const AISuggestedCluster& group : groups) {
        if (!groupIDs.contains(group.id))
            remaining.append(group);
    }
    if (remaining.size() == groups.size())
        return;
    m_store.registerUndo(L(QStringLiteral("取消编组")), [this, groups, board] { commitClusters(groups, board); });
    commitClusters(remaining, board);
}

void VelmStore_Grouping::renameAICluster(const QUuid& groupID, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const std::optional<QUuid> board = m_store.activeBoardID();
    QList<AISuggestedCluster> groups = clusters(board);
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AISuggestedCluster& g) { return g.id == groupID; });
    if (group == groups.end() || group->name == trimmed)
        return;
    const QString previous = group->name;
    group->name = trimmed;
    commitClusters(groups, board);
    // Undoing is renaming back, which registers the redo the same way.
    m_store.registerUndo(L(QStringLiteral("重命名分组")),
                         [this, groupID, previous] { renameAICluster(groupID, previous); });
}

void VelmStore_Grouping::deleteCluster(const QUuid& groupID)
{
    const std::optional<AISuggestedCluster> group = cluster(groupID);
    if (!group)
        return;
    for (const QUuid& cardID : group->cardIDs)
        m_store.deleteCard(cardID);
    // Sending the cards away usually dropped the group already; a kept or fixed one goes here.
    ungroupClusters({groupID});
}

QList<QUuid> VelmStore_Grouping::selectionForGrouping() const
{
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QSet<QUuid>& picked = m_store.multiSelection();
    QList<QUuid> ids;
    for (const VelmCard& card : m_store.cards()) {
        if (picked.contains(card.id) && card.boardID == board)
            ids.append(card.id);
    }
    return ids;
}

bool VelmStore_Grouping::canGroupSelection() const
{
    return selectionForGrouping().size() >= 2;
}

void VelmStore_Grouping::groupSelectedCards()
{
    const QList<QUuid> ids = selectionForGrouping();
    if (ids.size() < 2)
        return;
    createCluster(ids, unusedClusterName(m_store.activeBoardID()), GroupPacking::packed);
    m_store.selection().clearMultiSelection();
}

void VelmStore_Grouping::ungroupSelectedCards()
{
    QSet<QUuid> touched;
    for (const AISuggestedCluster& group : clustersTouchingSelection())
        touched.insert(group.id);
    ungroupClusters(touched);
    m_store.selection().clearMultiSelection();
}

}  // namespace tivorel
