#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tivorel {

// The far-zoom plate of a card: a mark in its top-left corner and the card's title, as large
// as reads on screen. The title wraps to its room and gives up lines (the last one shortened
// with an ellipsis) or size until it fits the plate, so it is never cut off.
struct CardGlancePlate
{
    QRectF mark;        // empty when the plate is too small for both mark and title
    QFont font;         // sized in plate units
    QStringList lines;  // empty when no readable line fits
    QRectF text;        // where the lines go, one after the other, lineHeight apart
    double lineHeight = 0;

    // `scale` is the canvas magnification; the plate is drawn in card units.
    static CardGlancePlate layout(QSizeF plate, double scale, const QString& title);
};

}  // namespace tivorel
