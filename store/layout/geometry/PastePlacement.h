#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tivorel::PastePlacement {

// Repeated pastes at one place step down and to the right, six places before starting again.
inline constexpr double kCascadeStep = 12;
inline constexpr int kCascadePlaces = 6;
// A paste less than this far from the last one's anchor counts as repeated.
inline constexpr double kRepeatDistance = 6;
// Gap between the pointer and the corner of the card pasted beside it.
inline constexpr double kPointerPad = 18;
// Room kept free at the edges of the view; more at the top of a tall view, under the chrome.
inline constexpr double kViewMargin = 24;
inline constexpr double kTallViewTopMargin = 128;
inline constexpr double kTallViewHeight = 400;

// The run of pastes so far: where the last one was anchored and its step in the cascade.
struct Cascade
{
    std::optional<QPointF> lastAnchor;
    int index = 0;
};

// The last-resort corner when there is neither a pointer nor a view: a small grid walked by
// the number of cards.
QPointF nextOrigin(qsizetype cardCount);

// The top-left corner for a pasted or new card of `size`. With a pointer over the canvas the
// card goes below and right of it (flipped to the other side near the view's right or bottom
// edge); otherwise it is centred on the view. Either way it is kept inside the view's margins
// when it fits, and repeated pastes at one anchor cascade. Without pointer and view the answer
// is nextOrigin and the cascade is left as it was.
QPointF origin(QSizeF size, const std::optional<QPointF>& pointer, const std::optional<QRectF>& view,
               qsizetype cardCount, Cascade& cascade);

}  // namespace tivorel::PastePlacement
