#pragma once

#include "store/records/VelmCard.h"

#include <QEasingCurve>
#include <QRectF>

#include <optional>

namespace tivorel {

// Where an expanded card stands and how it gets there and back. A card that fills the canvas
// keeps the same margin on screen at every zoom, so its margin in document points grows as the
// canvas zooms out; far out it stops growing, or the card would shrink to nothing.
namespace CardExpansion {

// The margin on screen around an expanded card, in screen points.
inline constexpr double marginOnScreen = 24;
// Below this magnification the margin stops growing.
inline constexpr double smallestMagnification = 0.1;
inline constexpr int glideMs = 220;

// The visible canvas (document points) less the margin; never a negative size.
QRectF expandedFrame(const QRectF& visible, double magnification);

// Where a card goes back to when it stops filling the canvas: where it stood before, or, when
// that was lost, where the card says it stands.
QRectF collapsedFrame(const std::optional<QRectF>& frameBeforeExpanded, const VelmCard& card);

// How long the card glides between the two; at once for a desktop that asks for less motion.
int glideDurationMs(bool reducesMotion);
// Starts fast and settles, as the canvas's other quick changes do.
QEasingCurve glideCurve();

}  // namespace CardExpansion

}  // namespace tivorel
