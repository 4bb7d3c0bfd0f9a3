#pragma once

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

namespace tivorel {

// The small rounded shapes a face repeats (to-do boxes, code grounds, quote bars, a table's
// outline, tag chips): stroking and filling each anew costs far more than its few pixels, yet
// faces at one zoom share them; so each is drawn once into a picture in device pixels, for its
// size, zoom, pen, brush and place within a pixel (to an eighth of one), and that picture is
// copied after. Under a turned or sheared painter, or with a pen or brush other than a plain
// colour, the shape is drawn directly. The painter's pen and brush are left as they were.
namespace RoundedRectPictures {

void draw(QPainter& painter, const QRectF& rect, double radius, const QPen& pen, const QBrush& brush);

}  // namespace RoundedRectPictures

}  // namespace tivorel
