#include "store/layout/geometry/CaptureLayout.h"

#include <algorithm>
#include <limits>

namespace tivorel::CaptureLayout {

bool intersects(const QRectF& a, const QRectF& b)
{
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height()
        && b.y() < a.y() + a.height();
}

QPointF slot(const QRectF& anchor, const std::vector<QRectF>& taken, const QSizeF& size)
{
    const double step = std::max(kMinimumColumnWidth, size.width()) + kGap;
    const double anchorRight = anchor.x() + anchor.width();
    const double anchorTop = anchor.y();

    double bestX = 0;
    double bestTop = 0;
    for (int i = 0; i < kColumns; ++i) {
        const double x = anchorRight + kGap + i * step;
        const QRectF strip(x, anchorTop - 1, size.width(), std::numeric_limits<double>::max());
        bool blocked = false;
        double lowest = 0;
        for (const QRectF& r : taken) {
            if (!intersects(strip, r))
                continue;
            lowest = blocked ? std::max(lowest, r.y() + r.height()) : r.y() + r.height();
            blocked = true;
        }
        const double top = blocked ? lowest + kGap : anchorTop;
        // Ties go to the column nearer the source card.
        if (i == 0 || top < bestTop) {
            bestX = x;
            bestTop = top;
        }
    }
    if (taken.empty())
        return {anchorRight + kGap, anchorTop};

    QPointF spot(bestX, bestTop);
    for (int move = 0; move < kSettlingMoves; ++move) {
        const QRectF grown(spot.x() - 1, spot.y() - 1, size.width() + 2, size.height() + 2);
        const auto hit = std::find_if(taken.begin(), taken.end(),
                                      [&](const QRectF& r) { return intersects(grown, r); });
        if (hit == taken.end())
            return spot;
        spot.setY(hit->y() + hit->height() + kGap);
    }
    return spot;
}

}  // namespace tivorel::CaptureLayout
