#include "store/layout/geometry/GroupRules.h"

#include <algorithm>

namespace tivorel::GroupRules {

bool survives(const AISuggestedCluster& group)
{
    if (group.fixed.value_or(false))
        return true;
    if (group.kept.value_or(false) && !group.cardIDs.isEmpty())
        return true;
    return group.cardIDs.size() >= 2;
}

QList<AISuggestedCluster> applySmallGroupRule(const QList<AISuggestedCluster>& groups)
{
    QList<AISuggestedCluster> kept;
    kept.reserve(groups.size());
    for (const AISuggestedCluster& group : groups) {
        if (survives(group))
            kept.append(group);
    }
    return kept;
}

QList<AISuggestedCluster> removingCards(const QList<AISuggestedCluster>& groups, const QSet<QUuid>& cardIDs)
{
    QList<AISuggestedCluster> result = groups;
    for (AISuggestedCluster& group : result)
        group.cardIDs.removeIf([&](const QUuid& id) { return cardIDs.contains(id); });
    return result;
}

bool holds(const QList<AISuggestedCluster>& groups, const QUuid& cardID)
{
    return std::any_of(groups.begin(), groups.end(),
                       [&](const AISuggestedCluster& group) { return group.cardIDs.contains(cardID); });
}

std::optional<CanvasViewport> frame(const AISuggestedCluster& group, const CardFrameLookup& frameOf,
                                    const std::optional<QUuid>& excluding,
                                    const std::optional<QSet<QUuid>>& restrictedTo)
{
    bool counted = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const QUuid& id : group.cardIDs) {
        if (excluding && id == *excluding)
            continue;
        if (restrictedTo && !restrictedTo->contains(id))
            continue;
        const std::optional<QRectF> card = frameOf(id);
        if (!card)
            continue;
        const double right = card->x() + card->width();
        const double bottom = card->y() + card->height();
        if (!counted) {
            minX = card->x();
            minY = card->y();
            maxX = right;
            maxY = bottom;
            counted = true;
        } else {
            minX = std::min(minX, card->x());
            minY = std::min(minY, card->y());
            maxX = std::max(maxX, right);
            maxY = std::max(maxY, bottom);
        }
    }
    if (!counted) {
        if (group.fixed.value_or(false) && group.cardIDs.isEmpty() && group.place) {
            return CanvasViewport{group.place->x, group.place->y,
                                  std::max(kEmptyPlaceMinimumWidth, group.place->width), kEmptyPlaceHeight};
        }
        return std::nullopt;
    }
    return CanvasViewport{minX - kFrameMargin, minY - kFrameMargin, maxX - minX + 2 * kFrameMargin,
                          maxY - minY + 2 * kFrameMargin};
}

QString unusedName(const QList<AISuggestedCluster>& groups, const QString& base)
{
    QSet<QString> used;
    for (const AISuggestedCluster& group : groups)
        used.insert(group.name);
    if (!used.contains(base))
        return base;
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!used.contains(candidate))
            return candidate;
    }
}

qint64 freeColorSlot(const QList<AISuggestedCluster>& groups)
{
    for (qint64 slot = 0; slot < kColorSlots; ++slot) {
        const bool inUse = std::any_of(groups.begin(), groups.end(),
                                       [&](const AISuggestedCluster& group) { return group.colorIndex == slot; });
        if (!inUse)
            return slot;
    }
    return groups.size();
}

}  // namespace tivorel::GroupRules
