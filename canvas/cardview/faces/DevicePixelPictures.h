#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QTransform>

#include <optional>

namespace tivorel {

// What the face caches that draw a shape once into a picture in device pixels and copy it
// after have in common: where a point of the painter lands in device pixels, and the copy.
// A picture is the same wherever it lands only under an upright painter scaled the same both
// ways; any other painter gets no placement and the shape is drawn directly.
namespace DevicePixelPictures {

struct Placement
{
    double ratio;   // device pixels per logical pixel of the paint device
    double scale;   // device pixels per unit of the painter's coordinates
    QPointF point;  // the point asked for, in device pixels
};

inline std::optional<Placement> place(const QPainter& painter, const QPointF& point)
{
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform toDevice = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    const double scale = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || scale <= 0 || toDevice.m22() != scale)
        return std::nullopt;
    return Placement{ratio, scale, toDevice.map(point)};
}

// Device pixels one to one, so the picture is copied, not resampled.
inline void copy(QPainter& painter, const QImage& picture, const QPointF& deviceTopLeft, double ratio)
{
    const QTransform world = painter.worldTransform();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(deviceTopLeft, picture);
    painter.setWorldTransform(world);
}

}  // namespace DevicePixelPictures

}  // namespace tivorel
