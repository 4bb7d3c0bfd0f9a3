#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tivorel::CardSymbolImages {

// The symbols the chrome draws, by the names it asks for, from the shipped icon set (the
// table in resources/symbols.tsv). Each variant is drawn once, at the largest pixel ratio of
// the screens and never below twice its size, into a template image: black with alpha, to be
// tinted by whoever draws it. Images live until the process ends; main thread only.

// The icon file a symbol name maps to; none for a name the table does not hold.
std::optional<QString> iconFor(const QString& symbol);

// The symbol at the default size (13 units); none for a name the table does not hold.
std::optional<QImage> named(const QString& symbol);
// At 12.5 units, as quiet buttons show it.
std::optional<QImage> quiet(const QString& symbol);
// At a given size, as tool glyphs show it.
std::optional<QImage> tool(const QString& symbol, double size);

// Pixels per unit the images are drawn at: the largest screen ratio, at least 2.
double pixelsToThePoint();

// A template image in one colour.
QImage tinted(const QImage& templateImage, const QColor& colour);

}  // namespace tivorel::CardSymbolImages
