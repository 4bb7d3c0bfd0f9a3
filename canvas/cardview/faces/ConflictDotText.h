#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tivorel {

// Draws one line, left-aligned and cut at the tail, whose leading conflict dot takes its own
// colour: yellow for a copy, small and blue for lines edited on both devices.
void drawWithConflictDot(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& ink,
                         Qt::Alignment vertical = Qt::AlignVCenter);

}  // namespace tivorel
