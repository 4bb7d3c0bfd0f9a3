#include "canvas/cardview/logic/CardColorDots.h"

namespace tivorel {

QSizeF CardColorDots::paletteSize()
{
    return QSizeF(count * dotSize + (count - 1) * gap + 2 * padding, dotSize + 2 * padding);
}

QRectF CardColorDots::dotRect(int index)
{
    return QRectF(padding + index * (dotSize + gap), padding, dotSize, dotSize);
}

std::optional<int> CardColorDots::indexAt(QPointF point)
{
    for (int i = 0; i < count; ++i)
        if (dotRect(i).adjusted(-slop, -slop, slop, slop).contains(point))
            return i;
    return std::nullopt;
}

std::optional<int> CardColorDots::pick(int index, std::optional<int> current)
{
    if (index == currentEntry(current) || index == 0)
        return std::nullopt;
    return index;
}

int CardColorDots::currentEntry(std::optional<qint64> colorIndex)
{
    if (!colorIndex || *colorIndex <= 0 || *colorIndex >= count)
        return 0;
    return int(*colorIndex);
}

}  // namespace tivorel
