#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace tivorel {

// The one-point ring around a card, and grounds cut to the card's rounded corners. Stroking
// the ring anew for every face drawn costs as much as the rest of a plain face (its many short
// spans are handed to worker threads), and clipping a face to its rounded shape costs as much
// again, yet cards of one size at one zoom share both; so each is drawn once into a picture in
// device pixels, for its size, zoom, place within a pixel and colour, and that picture is
// copied after. Drawn the same as the shape's clip and stroke would draw them; under a turned
// or sheared painter they are drawn directly.
namespace CardEdgePictures {

void drawRing(QPainter& painter, const QSizeF& size, double radius, const QColor& colour);
// The card's rounded shape filled with a colour from its top down to `depth` (the whole shape
// when `depth` is not less than its height).
void fillGround(QPainter& painter, const QSizeF& size, double radius, const QColor& colour, double depth);

}  // namespace CardEdgePictures

}  // namespace tivorel
