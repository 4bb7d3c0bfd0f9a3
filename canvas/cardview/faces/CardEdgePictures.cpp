#include "canvas/cardview/faces/CardEdgePictures.h"

#include "canvas/cardview/faces/DevicePixelPictures.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tivorel {

namespace {

enum class CardEdge { ring, ground };

struct CardEdgeKey
{
    CardEdge edge;
    double width, height, radius, depth, scale, offsetX, offsetY;
    QRgb colour;
    bool operator==(const CardEdgeKey&) const = default;
    friend size_t qHash(const CardEdgeKey& key, size_t seed = 0)
    {
        return qHashMulti(seed, int(key.edge), key.width, key.height, key.radius, key.depth, key.scale, key.offsetX,
                          key.offsetY, key.colour);
    }
};

void strokeCardRing(QPainter& p, const QSizeF& size, double radius, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The ground as a face clipped to its rounded shape has it: filled, then cut by the clip.
void fillCardGround(QPainter& p, const QSizeF& size, double radius, const QColor& colour, double depth)
{
    const QRectF bounds(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    p.setClipPath(shape, Qt::IntersectClip);
    if (depth < size.height()) {
        const QRectF band(0, 0, size.width(), std::max(0.0, depth));
        p.setClipRect(band, Qt::IntersectClip);
        p.fillRect(band, colour);
    } else {
        p.fillRect(bounds, colour);
    }
}

void drawCardEdge(QPainter& p, CardEdge edge, const QSizeF& size, double radius, const QColor& colour, double depth)
{
    const std::function<void(QPainter&)> paintEdge = [&](QPainter& painter) {
        if (edge == CardEdge::ring)
            strokeCardRing(painter, size, radius, colour);
        else
            fillCardGround(painter, size, radius, colour, depth);
    };
    const std::optional<DevicePixelPictures::Placement> placement = DevicePixelPictures::place(p, QPointF(0, 0));
    if (!placement || placement->scale * size.width() > 4096 || placement->scale * size.height() > 4096) {
        p.save();
        paintEdge(p);
        p.restore();
        return;
    }
    const double scale = placement->scale;
    const double left = std::floor(placement->point.x());
    const double top = std::floor(placement->point.y());
    const CardEdgeKey key{edge,  size.width(),         size.height(),       radius,       std::min(depth, size.height()),
                          scale, placement->point.x() - left, placement->point.y() - top, colour.rgba()};
    static QCache<CardEdgeKey, QImage> pictures(64);
    QImage* picture = pictures.object(key);
    if (!picture) {
        // One pixel of room on every side for the edge's antialiasing.
        picture = new QImage(int(std::ceil(size.width() * scale)) + 3, int(std::ceil(size.height() * scale)) + 3,
                             QImage::Format_ARGB32_Premultiplied);
        picture->fill(Qt::transparent);
        QPainter painter(picture);
        painter.setRenderHints(p.renderHints());
        painter.translate(key.offsetX + 1, key.offsetY + 1);
        painter.scale(scale, scale);
        paintEdge(painter);
        painter.end();
        if (!pictures.insert(key, picture)) {  // let go by the cache already
            p.save();
            paintEdge(p);
            p.restore();
            return;
        }
    }
    DevicePixelPictures::copy(p, *picture, QPointF(left - 1, top - 1), placement->ratio);
}

}  // namespace

void CardEdgePictures::drawRing(QPainter& painter, const QSizeF& size, double radius, const QColor& colour)
{
    drawCardEdge(painter, CardEdge::ring, size, radius, colour, size.height());
}

void CardEdgePictures::fillGround(QPainter& painter, const QSizeF& size, double radius, const QColor& colour, double depth)
{
    drawCardEdge(painter, CardEdge::ground, size, radius, colour, depth);
}

}  // namespace tivorel
