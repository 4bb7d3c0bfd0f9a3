#include "store/layout/geometry/PastePlacement.h"

#include <QLineF>

#include <algorithm>

namespace tivorel::PastePlacement {

QPointF nextOrigin(qsizetype cardCount)
{
    return {70.0 + 52.0 * double(cardCount % 4), 70.0 + 45.0 * double(cardCount % 5)};
}

QPointF origin(QSizeF size, const std::optional<QPointF>& pointer, const std::optional<QRectF>& view,
               qsizetype cardCount, Cascade& cascade)
{
    if (!pointer && !view)
        return nextOrigin(cardCount);
    const QPointF anchor = pointer ? *pointer : view->center();
    const bool repeated = cascade.lastAnchor && QLineF(*cascade.lastAnchor, anchor).length() < kRepeatDistance;
    cascade.index = repeated ? (cascade.index + 1) % kCascadePlaces : 0;
    cascade.lastAnchor = anchor;
    const double offset = cascade.index * kCascadeStep;
    const double pad = kPointerPad + offset;
    const double w = size.width();
    const double h = size.height();

    double x = pointer ? anchor.x() + pad : anchor.x() - w / 2 + offset;
    double y = pointer ? anchor.y() + pad : anchor.y() - h / 2 + offset;
    if (!view)
        return {x, y};

    const QRectF& v = *view;
    const double right = v.x() + v.width() - kViewMargin;
    const double bottom = v.y() + v.height() - kViewMargin;
    if (x + w > right)
        x = anchor.x() - w - pad;
    if (y + h > bottom)
        y = anchor.y() - h - pad;
    if (w <= v.width() - 2 * kViewMargin)
        x = std::min(right - w, std::max(x, v.x() + kViewMargin));
    if (h <= v.height() - 2 * kViewMargin) {
        const double top = v.y() + (v.height() > kTallViewHeight ? kTallViewTopMargin : kViewMargin);
        // The top margin wins when the card does not fit between it and the bottom one.
        y = std::min(std::max(top, bottom - h), std::max(y, top));
    }
    return {x, y};
}

}  // namespace tivorel::PastePlacement
