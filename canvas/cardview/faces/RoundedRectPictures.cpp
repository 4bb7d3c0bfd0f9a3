#include "canvas/cardview/faces/RoundedRectPictures.h"

#include "canvas/cardview/faces/DevicePixelPictures.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <optional>

namespace tivorel {

namespace {

// A place within a pixel is kept to an eighth of one: the shape lands at most a sixteenth of
// a pixel from where it would be drawn, and one picture serves every face at that zoom.
constexpr int kPlacesPerPixel = 8;
// Larger shapes are rare on a face and drawn directly.
constexpr int kLargestSide = 512;
// Counted in kilobytes.
constexpr int kKeptKilobytes = 8 * 1024;

struct RoundedRectKey
{
    double width, height, radius, penWidth, scale;
    QRgb penColour, brushColour;
    bool stroked, filled;
    int placeX, placeY;
    int hints, cap, join;
    bool operator==(const RoundedRectKey&) const = default;
    friend size_t qHash(const RoundedRectKey& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.width, key.height, key.radius, key.penWidth, key.scale, key.penColour,
                          key.brushColour, key.stroked, key.filled, key.placeX, key.placeY, key.hints, key.cap,
                          key.join);
    }
};

void drawRoundedRectDirectly(QPainter& p, const QRectF& rect, double radius, const QPen& pen, const QBrush& brush)
{
    p.save();
    p.setPen(pen);
    p.setBrush(brush);
    p.drawRoundedRect(rect, radius, radius);
    p.restore();
}

bool plainPen(const QPen& pen)
{
    return pen.style() == Qt::NoPen ||
           (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.widthF() > 0 &&
            !pen.isCosmetic());
}

}  // namespace

void RoundedRectPictures::draw(QPainter& p, const QRectF& rect, double radius, const QPen& pen, const QBrush& brush)
{
    const bool stroked = pen.style() != Qt::NoPen;
    const bool filled = brush.style() != Qt::NoBrush;
    if ((!stroked && !filled) || rect.isEmpty())
        return;
    const double pad = stroked ? pen.widthF() / 2 : 0;
    const std::optional<DevicePixelPictures::Placement> placement =
        DevicePixelPictures::place(p, rect.topLeft() - QPointF(pad, pad));
    if (!placement || !plainPen(pen) || (filled && brush.style() != Qt::SolidPattern) ||
        (rect.width() + 2 * pad) * placement->scale > kLargestSide ||
        (rect.height() + 2 * pad) * placement->scale > kLargestSide) {
        drawRoundedRectDirectly(p, rect, radius, pen, brush);
        return;
    }
    const double scale = placement->scale;
    const QPointF corner = placement->point;
    double left = std::floor(corner.x());
    double top = std::floor(corner.y());
    int placeX = int(std::lround((corner.x() - left) * kPlacesPerPixel));
    int placeY = int(std::lround((corner.y() - top) * kPlacesPerPixel));
    if (placeX == kPlacesPerPixel) {
        placeX = 0;
        left += 1;
    }
    if (placeY == kPlacesPerPixel) {
        placeY = 0;
        top += 1;
    }
    const RoundedRectKey key{rect.width(),
                             rect.height(),
                             radius,
                             stroked ? pen.widthF() : 0,
                             scale,
                             stroked ? pen.color().rgba() : 0,
                             filled ? brush.color().rgba() : 0,
                             stroked,
                             filled,
                             placeX,
                             placeY,
                             int(p.renderHints()),
                             stroked ? int(pen.capStyle()) : 0,
                             stroked ? int(pen.joinStyle()) : 0};
    static QCache<RoundedRectKey, QImage> pictures(kKeptKilobytes);
    QImage* picture = pictures.object(key);
    if (!picture) {
        // One pixel of room on every side for the shape's antialiasing.
        const double shiftX = double(placeX) / kPlacesPerPixel;
        const double shiftY = double(placeY) / kPlacesPerPixel;
        picture = new QImage(int(std::ceil((rect.width() + 2 * pad) * scale + shiftX)) + 2,
                             int(std::ceil((rect.height() + 2 * pad) * scale + shiftY)) + 2,
                             QImage::Format_ARGB32_Premultiplied);
        picture->fill(Qt::transparent);
        QPainter painter(picture);
        painter.setRenderHints(p.renderHints());
        painter.translate(shiftX + 1, shiftY + 1);
        painter.scale(scale, scale);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.drawRoundedRect(QRectF(pad, pad, rect.width(), rect.height()), radius, radius);
        painter.end();
        const int kilobytes = int(picture->sizeInBytes() / 1024) + 1;
        if (!pictures.insert(key, picture, kilobytes)) {  // let go by the cache already
            drawRoundedRectDirectly(p, rect, radius, pen, brush);
            return;
        }
    }
    DevicePixelPictures::copy(p, *picture, QPointF(left - 1, top - 1), placement->ratio);
}

}  // namespace tivorel
