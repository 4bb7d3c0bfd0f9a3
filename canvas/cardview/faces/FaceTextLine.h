#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tivorel {

// One line of a face's words, drawn as QPainter::drawText(rect, flags, text) draws it, with the
// painter's font and pen. The faces on screen are drawn afresh again and again (after each
// zoom, or when their pictures were let go) while their short lines rarely change; shaping
// those lines anew every time costs more than drawing them, so each line is laid out once per
// text, font, flags and box size and kept. Anything but a plain single line (wrapping, line
// breaks, tabs, mnemonics, decorations, right-to-left painting) is drawn the ordinary way.
namespace FaceTextLine {

void draw(QPainter& painter, const QRectF& rect, int flags, const QString& text);

}  // namespace FaceTextLine

}  // namespace tivorel
