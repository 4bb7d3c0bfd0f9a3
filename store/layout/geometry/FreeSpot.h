#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace tivorel::FreeSpot {

// Room kept around a new card's spot.
inline constexpr double kClearance = 32;
inline constexpr double kRingStep = 48;
inline constexpr int kRings = 16;
// How far right of the rightmost obstacle a card goes when every ring is taken.
inline constexpr double kFallbackStep = 64;
// The visible area assumed before the canvas has reported one.
inline constexpr QSizeF kDefaultVisibleSize{1280, 800};
// Gap between the cards already on a canvas and a block of cards moved onto it.
inline constexpr double kRoomGap = 48;

// The top-left corner of a free place for a width x height card, as close as it can be to a
// card centred on `centre`: the centred spot, else the first clear candidate of up to sixteen
// rings around it, else just right of the rightmost obstacle. A spot is clear when the card
// lies inside `within` (when given) and keeps the clearance from every obstacle.
QPointF find(const std::vector<QRectF>& obstacles, double width, double height, QPointF centre,
             const std::optional<QRectF>& within);

// The rectangle of `size` (or the default visible size) centred on `centre`.
QRectF visibleBounds(QPointF centre, const std::optional<QSizeF>& size);

// The offset that puts a block of cards at the left edge of, and 48 points below, the cards
// already on a canvas; (0, 0) when the canvas holds nothing else.
QPointF roomFor(const std::vector<QRectF>& arriving, const std::vector<QRectF>& others);

}  // namespace tivorel::FreeSpot
