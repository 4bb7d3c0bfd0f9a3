#include "store/layout/geometry/FreeSpot.h"

#include <algorithm>
#include <array>

namespace tivorel::FreeSpot {

QPointF find(const std::vector<QRectF>& obstacles, double width, double height, QPointF centre,
             const std::optional<QRectF>& within)
{
    const double x0 = centre.x() - width / 2;
    const double y0 = centre.y() - height / 2;
    if (obstacles.empty())
        return {x0, y0};

    const auto isClear = [&](double x, double y) {
        if (within) {
            if (!(x >= within->x() && y >= within->y() && x + width <= within->x() + within->width()
                  && y + height <= within->y() + within->height()))
                return false;
        }
        for (const QRectF& r : obstacles) {
            // A gap of exactly the clearance is clear.
            if (x < r.x() + r.width() + kClearance && r.x() < x + width + kClearance
                && y < r.y() + r.height() + kClearance && r.y() < y + height + kClearance)
                return false;
        }
        return true;
    };

    if (isClear(x0, y0))
        return {x0, y0};
    for (int ring = 1; ring <= kRings; ++ring) {
        const double d = kRingStep * ring;
        // below, above, right, left, below right, above left, above right, below left
        const std::array<QPointF, 8> candidates{{{x0, y0 + d},
                                                 {x0, y0 - d},
                                                 {x0 + d, y0},
                                                 {x0 - d, y0},
                                                 {x0 + d, y0 + d},
                                                 {x0 - d, y0 - d},
                                                 {x0 + d, y0 - d},
                                                 {x0 - d, y0 + d}}};
        for (const QPointF& candidate : candidates) {
            if (isClear(candidate.x(), candidate.y()))
                return candidate;
        }
    }
    double rightmost = obstacles.front().x() + obstacles.front().width();
    for (const QRectF& r : obstacles)
        rightmost = std::max(rightmost, r.x() + r.width());
    return {rightmost + kFallbackStep, y0};
}

QRectF visibleBounds(QPointF centre, const std::optional<QSizeF>& size)
{
    const QSizeF s = size.value_or(kDefaultVisibleSize);
    return {centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height()};
}

QPointF roomFor(const std::vector<QRectF>& arriving, const std::vector<QRectF>& others)
{
    if (others.empty())
        return {0, 0};
    double othersLeft = others.front().x();
    double othersBottom = others.front().y() + others.front().height();
    for (const QRectF& r : others) {
        othersLeft = std::min(othersLeft, r.x());
        othersBottom = std::max(othersBottom, r.y() + r.height());
    }
    double arrivingLeft = 0;
    double arrivingTop = 0;
    if (!arriving.empty()) {
        arrivingLeft = arriving.front().x();
        arrivingTop = arriving.front().y();
        for (const QRectF& r : arriving) {
            arrivingLeft = std::min(arrivingLeft, r.x());
            arrivingTop = std::min(arrivingTop, r.y());
        }
    }
    return {othersLeft - arrivingLeft, othersBottom + kRoomGap - arrivingTop};
}

}  // namespace tivorel::FreeSpot
