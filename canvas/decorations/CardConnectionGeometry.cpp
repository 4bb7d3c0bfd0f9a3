#include "canvas/decorations/CardConnectionGeometry.h"

#include <QLineF>

#include <algorithm>

namespace tivorel::CardConnectionGeometry {

std::optional<Curve> curve(const QRectF& a, const QRectF& b, double gap)
{
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    // How far apart the frames stand along each axis; negative when they overlap on it.
    const double apartX = std::max(b.left() - a.right(), a.left() - b.right());
    const double apartY = std::max(b.top() - a.bottom(), a.top() - b.bottom());
    if (apartX <= 0 && apartY <= 0)
        return std::nullopt;

    QPointF start, end, outA, outB;
    if (apartX >= apartY) {
        const bool bIsRight = b.left() >= a.right();
        start = QPointF(bIsRight ? a.right() : a.left(), a.center().y());
        end = QPointF(bIsRight ? b.left() : b.right(), b.center().y());
        outA = QPointF(bIsRight ? 1 : -1, 0);
    } else {
        const bool bIsBelow = b.top() >= a.bottom();
        start = QPointF(a.center().x(), bIsBelow ? a.bottom() : a.top());
        end = QPointF(b.center().x(), bIsBelow ? b.top() : b.bottom());
        outA = QPointF(0, bIsBelow ? 1 : -1);
    }
    outB = -outA;
    start += outA * gap;
    end += outB * gap;
    // The bend grows with the distance, so near cards get a gentle curve and far ones a wide one.
    const double reach = std::max(QLineF(start, end).length() * 0.4, 12.0);
    return Curve{start, start + outA * reach, end + outB * reach, end};
}

}  // namespace tivorel::CardConnectionGeometry
