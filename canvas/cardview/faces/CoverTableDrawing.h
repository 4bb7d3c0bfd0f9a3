#pragma once

#include "canvas/cardview/logic/CoverTablePreview.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace tivorel::CoverTablePreview {

// Draws `table` as fitted, its top-left corner at `at`: the header band in `ink`, body cells in
// `secondary`, the sentence for what was left out in `tertiary`. Numeric columns align right.
// A separator runs under every shown row except the last when nothing is left out.
void draw(QPainter& p, const MarkdownTable& table, const Fit& fit, QPointF at, const QColor& ink,
          const QColor& secondary, const QColor& tertiary, const QColor& separator);

}  // namespace tivorel::CoverTablePreview
