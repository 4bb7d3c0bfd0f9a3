#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace tivorel::CaptureLayout {

inline constexpr double kGap = 18;
inline constexpr double kMinimumColumnWidth = 300;
inline constexpr int kColumns = 3;
inline constexpr int kSettlingMoves = 200;

// Where a card captured from another card goes: in the least filled of three columns to the
// right of the source card (`anchor`), then moved down past whatever of `taken` it would cover.
QPointF slot(const QRectF& anchor, const std::vector<QRectF>& taken, const QSizeF& size);

// Strict intersection: rectangles that only touch do not intersect.
bool intersects(const QRectF& a, const QRectF& b);

}  // namespace tivorel::CaptureLayout
