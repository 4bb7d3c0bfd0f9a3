#include "canvas/cardview/logic/ZoomableImageGeometry.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace tivorel {

QSizeF ZoomableImageGeometry::fittedSize(QSizeF size) const
{
    if (bounds.width() <= 0 || bounds.height() <= 0 || size.width() <= 0 || size.height() <= 0)
        return QSizeF(0, 0);
    const double rw = bounds.width() / size.width();
    const double rh = bounds.height() / size.height();
    return size * (fillsBounds ? std::max(rw, rh) : std::min(rw, rh));
}

QRectF ZoomableImageGeometry::pictureRect() const
{
    if (!hasImage())
        return QRectF();
    const QSizeF s = fittedSize(imageSize) * imageScale;
    return QRectF(bounds.width() / 2 - s.width() / 2 + imageOffset.x(),
                  bounds.height() / 2 - s.height() / 2 + imageOffset.y(), s.width(), s.height());
}

QPointF ZoomableImageGeometry::constrained(QPointF offset, double scale) const
{
    if (!hasImage())
        return QPointF(0, 0);
    const QSizeF f = fittedSize(imageSize);
    auto clamp = [&](double value, double fitted, double side) {
        const double slack = (scale * fitted - side) / 2;
        const double limit = allowsFreeZoom ? std::abs(slack) : std::max(slack, 0.0);
        return std::clamp(value, -limit, limit);
    };
    return QPointF(clamp(offset.x(), f.width(), bounds.width()), clamp(offset.y(), f.height(), bounds.height()));
}

bool ZoomableImageGeometry::applyMagnification(double factor, QPointF point)
{
    if (!hasImage())
        return false;
    const double old = imageScale;
    double scale = std::min(std::max((factor + 1) * old, lowestScale()), maxScale);
    if (allowsFreeZoom && std::abs(scale - 1) <= freeSnap)
        scale = 1;
    if (old > 0) {
        // The point of the picture under the pointer stays under it.
        const double ratio = scale / old;
        const double px = point.x() - bounds.width() / 2;
        const double py = point.y() - bounds.height() / 2;
        imageOffset = QPointF(px - (px - imageOffset.x()) * ratio, py - (py - imageOffset.y()) * ratio);
    }
    imageScale = scale;
    if (!allowsFreeZoom && imageScale <= zoomedAbove) {
        imageScale = 1;
        imageOffset = QPointF(0, 0);
    }
    imageOffset = constrained(imageOffset, imageScale);
    return isZoomed();
}

double ZoomableImageGeometry::wheelMagnification(double deltaY)
{
    return std::clamp(deltaY * wheelFactor, -wheelLimit, wheelLimit);
}

void ZoomableImageGeometry::panBy(QPointF delta)
{
    imageOffset = constrained(imageOffset + delta, imageScale);
}

bool ZoomableImageGeometry::setTransform(double scale, QPointF offset)
{
    imageScale = std::isnan(scale) ? lowestScale() : std::clamp(scale, lowestScale(), maxScale);
    imageOffset = constrained(offset, imageScale);
    return imageScale > 1;
}

void ZoomableImageGeometry::reset()
{
    imageScale = 1;
    imageOffset = QPointF(0, 0);
}

int ZoomableImageGeometry::textureEdge(double shownLongest)
{
    const double wanted = std::max(2 * shownLongest, 128.0);
    return std::min(int(std::ceil(wanted / 128)) * 128, 2048);
}

QSize ZoomableImageGeometry::textureSize(QSize imageSize, int edge)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QSize();
    const double k = std::min(double(edge) / std::max(imageSize.width(), imageSize.height()), 1.0);
    return QSize(std::max(int(std::lround(k * imageSize.width())), 1), std::max(int(std::lround(k * imageSize.height())), 1));
}

}  // namespace tivorel
