#include "store/capture/PreviewPlacement.h"

#include <algorithm>

namespace tivorel {

namespace {

QRectF previewRoom(const QRectF& area)
{
    const qreal air = PreviewPlacement::airToThePaper;
    return area.adjusted(air, air, -air, -air);
}

// One axis of `frame`: the window's start along it.
qreal previewStartOnAxis(qreal cardMin, qreal cardMax, qreal length, qreal areaMin, qreal areaLength,
                         qreal roomMin, qreal roomMax)
{
    const qreal cardMiddle = (cardMin + cardMax) / 2;
    const qreal areaMiddle = areaMin + areaLength / 2;
    qreal start;
    if (0.12 * areaLength > std::abs(cardMiddle - areaMiddle))
        start = cardMiddle - length / 2;
    else if (areaMiddle > cardMiddle)
        start = cardMin;
    else
        start = cardMax - length;
    return std::min(std::max(roomMin, roomMax - length), std::max(start, roomMin));
}

}  // namespace

QSizeF PreviewPlacement::defaultSize(const QRectF& in)
{
    const QRectF room = previewRoom(in);
    const qreal preferredWidth = std::min(std::max(0.6 * in.width(), 420.0), 760.0);
    const qreal preferredHeight = std::min(std::max(0.6 * in.height(), 360.0), 640.0);
    return {std::min(std::max(room.width(), minimum.width()), std::max(preferredWidth, minimum.width())),
            std::min(std::max(room.height(), minimum.height()), std::max(preferredHeight, minimum.height()))};
}

QRectF PreviewPlacement::frame(const QRectF& card, const QSizeF& size, const QRectF& in)
{
    const QRectF room = previewRoom(in);
    const qreal x = previewStartOnAxis(card.left(), card.right(), size.width(), in.left(), in.width(), room.left(),
                                       room.right());
    const qreal y = previewStartOnAxis(card.top(), card.bottom(), size.height(), in.top(), in.height(), room.top(),
                                       room.bottom());
    return {QPointF(x, y), size};
}

QSizeF PreviewRules::clamped(const QSizeF& wanted, int count, const QRectF& in)
{
    using PreviewPlacement::minimum;
    if (count < 2) {
        const QRectF room = previewRoom(in);
        return {std::min(std::max(room.width(), minimum.width()), std::max(wanted.width(), minimum.width())),
                std::min(std::max(room.height(), minimum.height()), std::max(wanted.height(), minimum.height()))};
    }
    const qreal shareWidth = (in.width() - (count + 1) * gap) / count;
    const qreal shareHeight = in.height() - 2 * gap;
    return {std::min(std::max(shareWidth, smallestOfSeveral.width()),
                     std::max(wanted.width(), smallestOfSeveral.width())),
            std::min(std::max(shareHeight, smallestOfSeveral.height()),
                     std::max(wanted.height(), smallestOfSeveral.height()))};
}

std::optional<QRectF> PreviewRules::freeSpot(const QSizeF& size, const QList<QRectF>& avoiding, const QRectF& in)
{
    constexpr qreal step = 24;
    constexpr qreal slack = 0.5;
    const QRectF room = previewRoom(in);
    if (room.width() < size.width() || room.height() < size.height())
        return std::nullopt;
    QList<QRectF> blocked;
    blocked.reserve(avoiding.size());
    for (const QRectF& open : avoiding)
        blocked << open.adjusted(-gap, -gap, gap, gap);
    for (qreal y = room.top(); y + size.height() <= room.bottom() + slack; y += step) {
        qreal x = room.left();
        while (x + size.width() <= room.right() + slack) {
            const QRectF candidate(QPointF(x, y), size);
            const auto hit = std::find_if(blocked.cbegin(), blocked.cend(),
                                          [&](const QRectF& b) { return b.intersects(candidate); });
            if (hit == blocked.cend())
                return candidate;
            x = std::max(x + step, hit->right());
        }
    }
    return std::nullopt;
}

QRectF PreviewRules::cascade(const QSizeF& size, const QRectF& over, int count, const QRectF& in)
{
    const QRectF room = previewRoom(in);
    // An area smaller than its margins leaves no room: the window shrinks to nothing rather
    // than taking a negative size.
    const QSizeF fitted(std::max(0.0, std::min(size.width(), room.width())),
                        std::max(0.0, std::min(size.height(), room.height())));
    QPointF at(over.left() + cascadeStep, over.top() + cascadeStep);
    if (at.x() + fitted.width() > room.right() || at.y() + fitted.height() > room.bottom()) {
        const int k = count < 0 ? 0 : count % 8;
        at = QPointF(room.left() + cascadeStep * k, room.top() + cascadeStep * k);
    }
    const qreal x = std::min(room.right() - fitted.width(), std::max(at.x(), room.left()));
    const qreal y = std::min(room.bottom() - fitted.height(), std::max(at.y(), room.top()));
    return {QPointF(x, y), fitted};
}

}  // namespace tivorel
