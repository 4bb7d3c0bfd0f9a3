#pragma once

#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel::GroupRules {

// A group's box reaches this far beyond its cards on every side.
inline constexpr double kFrameMargin = 20;
// The box of an empty fixed group drawn at its remembered place.
inline constexpr double kEmptyPlaceMinimumWidth = 280;
inline constexpr double kEmptyPlaceHeight = 120;
// Colour slots handed to new groups.
inline constexpr qint64 kColorSlots = 12;

// The small-group rule: a group stays when it is fixed, when it is kept and still has a card,
// or when it has at least two cards.
bool survives(const AISuggestedCluster& group);
// The groups that survive, in their order.
QList<AISuggestedCluster> applySmallGroupRule(const QList<AISuggestedCluster>& groups);

// Every group with the given card ids taken out of its members (other members keep order).
QList<AISuggestedCluster> removingCards(const QList<AISuggestedCluster>& groups, const QSet<QUuid>& cardIDs);

bool holds(const QList<AISuggestedCluster>& groups, const QUuid& cardID);

// The frame of a card by id (the first card with that id), or none when there is no such card.
using CardFrameLookup = std::function<std::optional<QRectF>(const QUuid&)>;

// The rectangle of a group's box: its counted cards' bounding box grown by the margin. The
// counted cards are the members found by `frameOf`, without `excluding` and, when given, only
// those in `restrictedTo`. With no card counted there is no frame, except that an empty fixed
// group with a place is drawn there.
std::optional<CanvasViewport> frame(const AISuggestedCluster& group, const CardFrameLookup& frameOf,
                                    const std::optional<QUuid>& excluding = std::nullopt,
                                    const std::optional<QSet<QUuid>>& restrictedTo = std::nullopt);

// `base`, else `base` followed by a space and the first number from 2 that no group uses.
QString unusedName(const QList<AISuggestedCluster>& groups, const QString& base);

// The first colour slot no group uses, else the number of groups.
qint64 freeColorSlot(const QList<AISuggestedCluster>& groups);

}  // namespace tivorel::GroupRules
