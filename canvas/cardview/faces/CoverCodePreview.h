#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace tivorel::CoverCodePreview {

// A few lines of code on a cover, in a tinted rounded box whose text fades out at its right
// edge instead of ending in a hard cut.

inline constexpr double padding = 12;
inline constexpr double radius = 8;
inline constexpr double fontSize = 13;
inline constexpr double line = 20;
inline constexpr double fade = 28;

// "代码", or "代码 · json" with the language trimmed of spaces and tabs.
QString source(const std::optional<QString>& language);

// The height of a box of `lines` lines.
double boxHeight(int lines);

// Draws `lines` (one line each) in a box whose top-left corner is `at`; nothing when there are
// no lines or the box would have no room for text.
void draw(QPainter& p, const QStringList& lines, QPointF at, double width, const QColor& ink);

}  // namespace tivorel::CoverCodePreview
