#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tivorel {

// Where a floating preview window opened from a card goes, inside the free room of the canvas
// view. All rectangles are in the coordinates of the area passed in; the room is that area
// inset by `airToThePaper` on every side. Pure geometry, no side effects.
namespace PreviewPlacement {

inline constexpr QSizeF minimum{260, 220};
inline constexpr qreal airToThePaper = 16;

// The size a window is likely to have before it is opened: 0.6 of the area, kept between
// 420 × 360 and 760 × 640, never larger than the room unless the room is below `minimum`.
QSizeF defaultSize(const QRectF& in);
// The frame of a window of `size` opened from the card at `card`: centred on a card near the
// middle of the area, otherwise starting at the card's near edge and reaching towards the
// middle; then moved into the room. A window larger than the room is pinned to its top-left.
QRectF frame(const QRectF& card, const QSizeF& size, const QRectF& in);

}  // namespace PreviewPlacement

// How several preview windows share the room.
namespace PreviewRules {

inline constexpr QSizeF smallestOfSeveral{360, 300};
inline constexpr qreal gap = 16;
inline constexpr qreal cascadeStep = 28;

// `wanted` limited for `count` windows side by side in the area; two or more windows are
// never smaller than `smallestOfSeveral`, even when their share of the width is.
QSizeF clamped(const QSizeF& wanted, int count, const QRectF& in);
// The top-most, then left-most place in the room for a window of `size` that keeps `gap`
// clear of every frame in `avoiding`; none when there is no such place.
std::optional<QRectF> freeSpot(const QSizeF& size, const QList<QRectF>& avoiding, const QRectF& in);
// A window of `size` stepped down and right from `over`; when that leaves the room, it starts
// again near the room's top-left corner, further in for each of `count` open windows (mod 8).
QRectF cascade(const QSizeF& size, const QRectF& over, int count, const QRectF& in);

}  // namespace PreviewRules

}  // namespace tivorel
