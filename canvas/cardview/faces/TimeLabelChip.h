#pragma once

#include "relations/TimeLabel.h"

#include <QFont>
#include <QPointF>

class QPainter;

namespace tivorel::TimeLabelChip {

// How a card's time label looks on its face: a rounded chip with a clock and the label's words
// in the colours of its level; squeezed, the clock alone.

inline constexpr double iconOnlyWidth = 24;

QFont font();
// The chip's width: the clock alone, or the words after it.
double width(const TimeLabel& label, bool iconOnly);
// Draws the chip with its top-left corner at `at`, `TimeLabel::height` high.
void draw(QPainter& painter, const TimeLabel& label, QPointF at, bool dark, bool iconOnly);

}  // namespace tivorel::TimeLabelChip
