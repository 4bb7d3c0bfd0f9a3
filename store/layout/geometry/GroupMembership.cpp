#include "store/layout/geometry/GroupMembership.h"

#include <algorithm>

namespace tivorel::GroupMembership {

namespace {
constexpr double kZoneLimit = 60;

QRectF frameOf(const VelmCard& card)
{
    return {card.x, card.y, card.width, card.height};
}
}  // namespace

bool frameContains(const QRectF& frame, QPointF point)
{
    return frame.x() <= point.x() && point.x() < frame.x() + frame.width() && frame.y() <= point.y()
        && point.y() < frame.y() + frame.height();
}

bool innerZoneTakes(const QRectF& frame, QPointF point)
{
    const double width = std::max(std::min(frame.width(), kZoneLimit), frame.width() * 0.5);
    const double height = std::max(std::min(frame.height(), kZoneLimit), frame.height() * 0.5);
    const double x = frame.x() + frame.width() * 0.5 - width / 2;
    const double y = frame.y() + frame.height() * 0.5 - height / 2;
    return frameContains(QRectF(x, y, width, height), point);
}

bool boxContains(const CanvasViewport& box, QPointF point)
{
    return box.x <= point.x() && point.x() <= box.x + box.width && box.y <= point.y()
        && point.y() <= box.y + box.height;
}

std::optional<QUuid> absorbingCard(const QList<VelmCard>& cards, const QUuid& dragged, QPointF hand,
                                   const QList<AISuggestedCluster>& groups)
{
    const auto draggedCard =
        std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) { return card.id == dragged; });
    if (draggedCard == cards.end())
        return std::nullopt;
    const std::optional<QUuid> canvas = draggedCard->boardID;

    if (!draggedCard->canvasPortalID) {
        std::optional<QUuid> portal;
        for (const VelmCard& card : cards) {
            if (card.id != dragged && card.boardID == canvas && card.canvasPortalID
                && frameContains(frameOf(card), hand))
                portal = card.id;
        }
        if (portal)
            return portal;
    }

    // A grouped card is offered canvas cards only.
    if (GroupRules::holds(groups, dragged))
        return std::nullopt;

    QSet<QUuid> grouped;
    for (const AISuggestedCluster& group : groups) {
        for (const QUuid& id : group.cardIDs)
            grouped.insert(id);
    }
    std::optional<QUuid> taker;
    for (const VelmCard& card : cards) {
        if (card.id != dragged && card.boardID == canvas && !grouped.contains(card.id)
            && innerZoneTakes(frameOf(card), hand))
            taker = card.id;
    }
    return taker;
}

std::optional<qsizetype> targetGroup(const QList<AISuggestedCluster>& groups, const QUuid& moved,
                                     QPointF centre, const QHash<QUuid, CanvasViewport>& frozenFrames,
                                     const GroupRules::CardFrameLookup& frameOf)
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const AISuggestedCluster& group = groups.at(i);
        const auto frozen = frozenFrames.constFind(group.id);
        if (group.cardIDs.contains(moved) && frozen != frozenFrames.constEnd()) {
            // Its own group keeps the card while the centre stays in the box of the drag's start.
            if (boxContains(*frozen, centre))
                return i;
            continue;
        }
        const std::optional<CanvasViewport> box = GroupRules::frame(group, frameOf, moved);
        if (box && boxContains(*box, centre))
            return i;
    }
    return std::nullopt;
}

QList<AISuggestedCluster> regrouped(const QList<AISuggestedCluster>& groups, const QUuid& moved,
                                    const std::optional<QUuid>& targetID)
{
    QList<AISuggestedCluster> working = GroupRules::removingCards(groups, {moved});
    if (targetID) {
        const auto target = std::find_if(working.begin(), working.end(),
                                         [&](const AISuggestedCluster& group) { return group.id == *targetID; });
        if (target != working.end())
            target->cardIDs.append(moved);
    }
    return GroupRules::applySmallGroupRule(working);
}

}  // namespace tivorel::GroupMembership

