#include "store/layout/VelmStore_GroupingMembership.h"

#include "app/Localization.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/geometry/CanvasLayoutCardIndex.h"
#include "store/layout/geometry/GroupMembership.h"
#include "store/layout/geometry/GroupRules.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutTidy.h"

namespace tivorel {

VelmStore_GroupingMembership::VelmStore_GroupingMembership(CanvasLayoutHost& store)
    : m_store(store)
{
}

void VelmStore_GroupingMembership::beginCardDrag(const QUuid& cardID)
{
    const auto at = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), cardID);
    if (!at)
        return;
    const std::optional<QUuid> board = m_store.cards().at(*at).boardID;
    QHash<QUuid, CanvasViewport> frozen;
    for (const AISuggestedCluster& group : m_store.grouping().clusters(board)) {
        if (const auto box = m_store.grouping().clusterFrame(group))
            frozen.insert(group.id, *box);
    }
    m_store.frozenClusterFrames() = frozen;
}

std::optional<QUuid> VelmStore_GroupingMembership::cardAbsorbingDrop(const QUuid& draggedID, QPointF hand) const
{
    const auto at = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), draggedID);
    if (!at)
        return std::nullopt;
    const auto groups = m_store.grouping().clusters(m_store.cards().at(*at).boardID);
    return GroupMembership::absorbingCard(m_store.cards(), draggedID, hand, groups);
}

void VelmStore_GroupingMembership::reconcileClusterMembership(const QUuid& movedCardID)
{
    if (!CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), movedCardID))
        return;
    if (m_store.dropIntoCanvasCard(movedCardID))
        return;
    // The card may have been changed by the canvas-card drop's checks; read it afresh.
    const auto at = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), movedCardID);
    if (!at)
        return;
    const VelmCard moved = m_store.cards().at(*at);
    const std::optional<QUuid> board = moved.boardID;
    const QList<AISuggestedCluster> groups = m_store.grouping().clusters(board);

    // The frozen boxes serve one check only.
    const QHash<QUuid, CanvasViewport> frozen = m_store.frozenClusterFrames();
    m_store.frozenClusterFrames().clear();

    const QPointF centre(moved.x + moved.width * 0.5, moved.y + moved.height * 0.5);
    const QList<VelmCard>& cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    const GroupRules::CardFrameLookup frameOf = [&](const QUuid& id) -> std::optional<QRectF> {
        const auto found = index.indexOf(id);
        return found ? std::optional<QRectF>(cardFrame(cards.at(*found))) : std::nullopt;
    };
    const std::optional<qsizetype> target = GroupMembership::targetGroup(groups, moved.id, centre, frozen, frameOf);
    const auto current = std::find_if(groups.begin(), groups.end(),
                                      [&](const AISuggestedCluster& g) { return g.cardIDs.contains(moved.id); });

    if (!target && current == groups.end()) {
        // Dropped on a card that belongs to no group: the two make a new group.
        const std::optional<QUuid> under = m_store.cardUnderTheHand();
        if (!under || *under == moved.id)
            return;
        const auto partner = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) {
            return card.id == *under && card.boardID == board && !GroupRules::holds(groups, card.id);
        });
        if (partner == cards.end())
            return;
        const QUuid partnerID = partner->id;
        m_store.grouping().createCluster({partnerID, moved.id}, m_store.grouping().unusedClusterName(board),
                                         GroupPacking::inPlace);
        placeBeside(moved.id, partnerID);
        return;
    }
    if (target && current != groups.end() && groups.at(*target).id == current->id)
        return;

    const PositionMap positions = m_store.layout().positionsOfEveryCard(board);
    const BoardLayoutState state = m_store.layoutStates().value(boardKey(board));
    m_store.registerUndo(L(QStringLiteral("卡片分组")), [this, board, positions, groups, state] {
        m_store.layoutTidy().setAILayout(board, positions, groups, state);
    });
    const std::optional<QUuid> targetID = target ? std::optional<QUuid>(groups.at(*target).id) : std::nullopt;
    m_store.grouping().commitClusters(GroupMembership::regrouped(groups, moved.id, targetID), board);
}

void VelmStore_GroupingMembership::placeBeside(const QUuid& movedCardID, const QUuid& partnerID)
{
    QList<VelmCard> cards = m_store.cards();
    const auto movedAt = CanvasLayoutCardIndex::firstIndexOf(cards, movedCardID);
    const auto partnerAt = CanvasLayoutCardIndex::firstIndexOf(cards, partnerID);
    if (!movedAt || !partnerAt)
        return;
    const VelmCard& partner = cards.at(*partnerAt);
    const double x = partner.x + partner.width + kBesideGap;
    const double y = partner.y;
    cards[*movedAt].x = x;
    cards[*movedAt].y = y;
    m_store.setCards(cards);
    m_store.raiseLayoutAnimationToken();
}

void VelmStore_GroupingMembership::moveCardToGroupNamed(const QUuid& cardID, const QString& groupName,
                                                        const std::optional<QUuid>& boardID)
{
    const QList<AISuggestedCluster> groups = m_store.grouping().clusters(boardID);
    if (groups.isEmpty())
        return;
    const QString wanted = groupName.toLower();
    const auto target = std::find_if(groups.begin(), groups.end(),
                                     [&](const AISuggestedCluster& g) { return g.name.toLower() == wanted; });
    if (target == groups.end() || target->cardIDs.contains(cardID))
        return;
    const qsizetype targetIndex = target - groups.begin();
    // Unlike a drop, a group the card leaves stays even with one card or none.
    QList<AISuggestedCluster> working = GroupRules::removingCards(groups, {cardID});
    working[targetIndex].cardIDs.append(cardID);
    m_store.grouping().commitClusters(working, boardID);
    m_store.grouping().registerGroupsUndo(groups, working, boardID, L(QStringLiteral("移到「%@」"), groupName));
}

}  // namespace tivorel
