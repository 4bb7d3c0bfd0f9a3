#include "store/lifecycle/FirstScreenFocus.h"

#include <algorithm>

namespace tivorel::FirstScreenFocus {

std::optional<QRectF> firstScreenFocus(const QList<VelmCard>& cards, const QList<AISuggestedCluster>& groups,
                                       const QSet<QUuid>& guides)
{
    QSet<QUuid> present;
    for (const VelmCard& card : cards)
        present.insert(card.id);

    const AISuggestedCluster* chosen = nullptr;
    for (const AISuggestedCluster& group : groups) {
        if (group.cardIDs.isEmpty())
            continue;
        const bool holdsGuide =
            std::any_of(group.cardIDs.begin(), group.cardIDs.end(), [&](const QUuid& id) { return guides.contains(id); });
        if (holdsGuide)
            continue;
        const bool hasCardHere =
            std::any_of(group.cardIDs.begin(), group.cardIDs.end(), [&](const QUuid& id) { return present.contains(id); });
        if (hasCardHere) {
            chosen = &group;
            break;
        }
    }
    if (guides.isEmpty())
        return std::nullopt;

    QSet<QUuid> grouped;
    for (const AISuggestedCluster& group : groups) {
        for (const QUuid& id : group.cardIDs)
            grouped.insert(id);
    }
    std::optional<QRectF> focus;
    for (const VelmCard& card : cards) {
        if (!guides.contains(card.id) && !(chosen && chosen->cardIDs.contains(card.id)))
            continue;
        QRectF frame(card.x, card.y, card.width, card.height);
        if (grouped.contains(card.id))
            frame.adjust(-groupMargin, -groupMargin - groupTitleHeight, groupMargin, groupMargin);
        // By edges, so a card without area still counts (QRectF::united skips empty rectangles).
        if (focus) {
            const double left = std::min(focus->left(), frame.left());
            const double top = std::min(focus->top(), frame.top());
            const double right = std::max(focus->right(), frame.right());
            const double bottom = std::max(focus->bottom(), frame.bottom());
            focus = QRectF(left, top, right - left, bottom - top);
        } else {
            focus = frame;
        }
    }
    return focus;
}

}  // namespace tivorel::FirstScreenFocus
