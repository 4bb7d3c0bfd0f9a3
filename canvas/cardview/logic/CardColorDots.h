#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tivorel {

// The row of colour dots in a card's colour palette: one dot per palette entry (entry 0 is
// "no colour"), in the palette's own coordinates, padding included.
struct CardColorDots
{
    static constexpr double dotSize = 12;
    static constexpr double gap = 6;
    static constexpr double padding = 7;
    // A press this far outside a dot still picks it; dots are small targets.
    static constexpr double slop = 2;
    static constexpr int count = 8;

    // The pill holding the dots: fully rounded ends, half its height as corner radius.
    static QSizeF paletteSize();
    static QRectF dotRect(int index);
    // The dot a press in the palette lands on; none between dots.
    static std::optional<int> indexAt(QPointF point);
    // What picking dot `index` sets the card's colour to: the current colour's dot clears it.
    static std::optional<int> pick(int index, std::optional<int> current);
    // The entry of a card's colour index: none and out-of-range indices are entry 0.
    static int currentEntry(std::optional<qint64> colorIndex);
};

}  // namespace tivorel
