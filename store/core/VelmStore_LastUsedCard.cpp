// The card last used on the canvas on screen, for going back to it.
#include "store/core/VelmStore.h"

#include "store/records/LinkVisit.h"
#include "store/records/VelmCard.h"

#include <algorithm>

namespace tivorel {

std::optional<QUuid> VelmStore::lastUsedCard()
{
    const QList<VelmCard>& cards = visibleCards();
    std::optional<QUuid> found;
    Timestamp latest{};
    for (const VelmCard& card : cards) {
        Timestamp used = card.editedAt.value_or(card.createdAt);
        if (card.linkHistory) {
            for (const LinkVisit& visit : *card.linkHistory)
                used = std::max(used, visit.visitedAt);
        }
        // Among equal ones the first keeps its place.
        if (!found || used > latest) {
            found = card.id;
            latest = used;
        }
    }
    return found;
}

}  // namespace tivorel
