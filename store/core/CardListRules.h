#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// The orderings and picks that the canvas, the store and the sidebar take from the card list.
// Each keeps the incoming order wherever its rule leaves two cards alike, so that a list shown
// twice comes out the same both times.
namespace CardListRules {

// Newest first by the given time; cards with equal times keep their order.
QList<VelmCard> recentFirst(QList<VelmCard> cards, const std::function<Timestamp(const VelmCard&)>& time);

// The ids of the cards that lie on one canvas, in list order. The default canvas has no id, so
// with none the cards without a canvas id are the ones kept.
QList<QUuid> onCanvas(const QList<VelmCard>& cards, const std::optional<QUuid>& board);

// The picked cards an agent made that still wait to be kept or discarded, in list order (the
// selection is a set, whose order means nothing).
QList<QUuid> waitingAgentCards(const QList<VelmCard>& cards, const QSet<QUuid>& picked);

}  // namespace CardListRules

}  // namespace tivorel
