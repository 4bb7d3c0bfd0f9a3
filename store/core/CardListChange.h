#pragma once

#include <QList>

namespace tivorel {

// What one change of the store's card list did, for readers that keep something made from the
// list and would rather mend it than make it again. A change in place only replaced cards where
// they stand and added cards at the end; any other change (a list set whole, cards removed or
// reordered) is not in place, and says nothing of what changed.
struct CardListChange
{
    int revision = 0;            // the cards revision this change made
    bool inPlace = false;
    QList<qsizetype> changedAt;  // places of cards replaced where they stand, ascending, once each
    qsizetype appendedFrom = 0;  // cards from here up to sizeAfter were added at the end
    qsizetype sizeAfter = 0;
};

}  // namespace tivorel
