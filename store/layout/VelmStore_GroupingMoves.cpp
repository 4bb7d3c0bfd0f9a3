#include "store/layout/VelmStore_GroupingMoves.h"

#include "app/Localization.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/geometry/CanvasLayoutCardIndex.h"
#include "store/layout/geometry/GroupRules.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/records/StoreRecords.h"

#include <QDir>
#include <QLoggingCategory>

#include <cmath>

namespace tivorel {

namespace {
Q_LOGGING_CATEGORY(lcGroupMoves, "tivorel.store.groupmoves")
}

VelmStore_GroupingMoves::VelmStore_GroupingMoves(CanvasLayoutHost& store)
    : m_store(store)
{
}

namespace {

// Packs one group's members (found on every canvas, as they stand in `cards`) at the top-left
// of their bounding box. Answers false when fewer than two members exist.
bool packGroup(const AISuggestedCluster& group, QList<VelmCard>& cards, const CanvasLayoutCardIndex& index,
               bool& changed)
{
    QList<VelmCard> members;
    for (const QUuid& id : group.cardIDs) {
        if (const auto at = index.indexOf(id))
            members.append(cards.at(*at));
    }
    if (members.size() < 2)
        return false;
    double originX = members.first().x;
    double originY = members.first().y;
    for (const VelmCard& card : members) {
        originX = std::min(originX, card.x);
        originY = std::min(originY, card.y);
    }
    for (const PackedPlace& place : VelmStore_Layout::packedLayout(members, originX, originY)) {
        const auto at = index.indexOf(place.id);
        if (!at)
            continue;
        VelmCard& card = cards[*at];
        if (card.x != place.x || card.y != place.y) {
            card.x = place.x;
            card.y = place.y;
            changed = true;
        }
    }
    return true;
}

}  // namespace

void VelmStore_GroupingMoves::reflowCluster(const QUuid& groupID, const std::optional<QUuid>& boardID,
                                            bool resolvingOverlaps)
{
    const QList<AISuggestedCluster> groups = m_store.grouping().clusters(boardID);
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AISuggestedCluster& g) { return g.id == groupID; });
    if (group == groups.end())
        return;
    QList<VelmCard> cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    bool changed = false;
    if (!packGroup(*group, cards, index, changed))
        return;
    if (changed) {
        m_store.setCards(cards);
        m_store.raiseLayoutAnimationToken();
    }
    // The other units move out of the group's way, whether or not its cards moved.
    if (resolvingOverlaps)
        m_store.layout().resolveUnitOverlaps(boardID, groupID);
}

void VelmStore_GroupingMoves::reflowClusters(const QList<QUuid>& groupIDs, const std::optional<QUuid>& boardID)
{
    const QList<AISuggestedCluster> groups = m_store.grouping().clusters(boardID);
    if (groups.isEmpty() || groupIDs.isEmpty())
        return;
    QList<VelmCard> cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    QHash<QUuid, qsizetype> firstGroup;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (!firstGroup.contains(groups.at(i).id))
            firstGroup.insert(groups.at(i).id, i);
    }
    bool changed = false;
    for (const QUuid& groupID : groupIDs) {
        const auto found = firstGroup.constFind(groupID);
        if (found != firstGroup.constEnd())
            packGroup(groups.at(*found), cards, index, changed);
    }
    if (changed) {
        m_store.setCards(cards);
        m_store.raiseLayoutAnimationToken();
    }
}

void VelmStore_GroupingMoves::moveCluster(const QUuid& groupID, double dx, double dy)
{
    if (std::abs(dx) <= kMoveThreshold && std::abs(dy) <= kMoveThreshold)
        return;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        qCWarning(lcGroupMoves) << "ignored a group move that is not finite";
        return;
    }
    const std::optional<AISuggestedCluster> group = m_store.grouping().cluster(groupID);
    if (!group)
        return;
    QList<VelmCard> cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    // A member listed twice still moves once.
    const QSet<QUuid> members(group->cardIDs.begin(), group->cardIDs.end());
    for (const QUuid& id : members) {
        if (const auto at = index.indexOf(id)) {
            cards[*at].x += dx;
            cards[*at].y += dy;
        }
    }
    m_store.setCards(cards);
    m_store.registerUndo(L(QStringLiteral("移动分组")), [this, groupID, dx, dy] { moveCluster(groupID, -dx, -dy); });
}

void VelmStore_GroupingMoves::moveCluster(const QUuid& groupID, const std::optional<QUuid>& destination)
{
    const std::optional<QUuid> source = m_store.activeBoardID();
    if (destination == source)
        return;
    const std::optional<AISuggestedCluster> group = m_store.grouping().cluster(groupID);
    if (!group)
        return;
    const std::optional<QString> folder = m_store.folderToFileInto(destination);
    if (!folder) {
        m_store.setWorkspaceNotice(L(QStringLiteral("先选一个存卡片的文件夹（侧栏底部），才能这样做。")));
        return;
    }
    QDir().mkpath(*folder);

    const QSet<QUuid> memberIDs(group->cardIDs.begin(), group->cardIDs.end());
    QList<VelmCard> members;
    for (const VelmCard& card : m_store.cards()) {
        if (memberIDs.contains(card.id))
            members.append(card);
    }
    if (members.isEmpty())
        return;
    const QPointF offset = m_store.layout().roomFor(members, destination);
    const QList<MovedCardFile> moves = m_store.moveCardFiles(group->cardIDs, destination, *folder, offset);
    if (moves.isEmpty())
        return;

    // Cards whose files could not move stay behind. The group that arrives lists only the cards
    // that arrived (a member on another canvas would stretch its box across both), and the
    // cards left behind stay grouped where they are when there are enough of them.
    QSet<QUuid> stayed;
    QSet<QUuid> arrived;
    for (const MovedCardFile& move : moves)
        arrived.insert(move.cardID);
    for (const VelmCard& card : members) {
        if (!arrived.contains(card.id))
            stayed.insert(card.id);
    }
    AISuggestedCluster arriving = *group;
    std::optional<QUuid> remainderID;
    if (!stayed.isEmpty()) {
        arriving.cardIDs.removeIf([&](const QUuid& id) { return stayed.contains(id); });
        AISuggestedCluster remainder = *group;
        remainder.id = QUuid::createUuid();
        remainder.cardIDs.removeIf([&](const QUuid& id) { return !stayed.contains(id); });
        carryCluster(arriving, source, destination);
        if (GroupRules::survives(remainder)) {
            QList<AISuggestedCluster> sourceGroups = m_store.grouping().clusters(source);
            sourceGroups.append(remainder);
            m_store.grouping().commitClusters(sourceGroups, source);
            remainderID = remainder.id;
        }
    } else {
        carryCluster(arriving, source, destination);
    }

    const AISuggestedCluster original = *group;
    m_store.registerUndo(L(QStringLiteral("移到画布")), [this, moves, original, source, destination, remainderID] {
        m_store.putCardsBack(moves);
        if (remainderID) {
            QList<AISuggestedCluster> sourceGroups = m_store.grouping().clusters(source);
            sourceGroups.removeIf([&](const AISuggestedCluster& g) { return g.id == *remainderID; });
            m_store.grouping().commitClusters(sourceGroups, source);
        }
        carryCluster(original, destination, source);
    });

    Toast toast;
    toast.text = L(QStringLiteral("已移到「%@」"), m_store.nameOfBoard(destination));
    toast.actionTitle = L(QStringLiteral("去看看"));
    toast.cardID = moves.first().cardID;
    m_store.setToast(toast);
}

void VelmStore_GroupingMoves::carryCluster(const AISuggestedCluster& group, const std::optional<QUuid>& from,
                                           const std::optional<QUuid>& to)
{
    VelmStore_Grouping& grouping = m_store.grouping();
    QList<AISuggestedCluster> sourceGroups = grouping.clusters(from);
    sourceGroups.removeIf([&](const AISuggestedCluster& g) { return g.id == group.id; });
    grouping.commitClusters(sourceGroups, from);

    QList<AISuggestedCluster> destinationGroups = grouping.clusters(to);
    const bool alreadyThere = std::any_of(destinationGroups.begin(), destinationGroups.end(),
                                          [&](const AISuggestedCluster& g) { return g.id == group.id; });
    if (!alreadyThere)
        destinationGroups.append(group);
    grouping.commitClusters(destinationGroups, to);
}

}  // namespace tivorel
