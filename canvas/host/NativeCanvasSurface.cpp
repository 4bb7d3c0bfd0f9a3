#include "canvas/host/NativeCanvasSurface.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tivorel {

double NativeCanvasSurface::gridOpacity(double m)
{
    double a;
    if (m <= 0.5)
        a = 1;
    else if (m <= 1)
        a = 1 - 0.25 * 2 * (m - 0.5);
    else if (m < 2)
        a = 0.75 - 0.3 * (m - 1);
    else
        a = 0.45;
    // std::round rounds halves away from zero; the small nudge keeps 0.875 from landing on
    // 0.85 through binary error.
    return std::round(a / 0.05 + 1e-9) * 0.05;
}

bool NativeCanvasSurface::setGridMagnification(double magnification)
{
    const double a = gridOpacity(magnification);
    if (std::abs(a - m_gridOpacity) <= 0.001)
        return false;
    m_gridOpacity = a;
    return true;
}

void NativeCanvasSurface::setDark(bool dark) { m_dark = dark; }

QColor NativeCanvasSurface::groundColor() const
{
    return CardTheme::canvasGround(m_dark);
}

QColor NativeCanvasSurface::dotColor() const
{
    return m_dark ? QColor(0x27, 0x26, 0x22) : QColor(0xC9, 0xC6, 0xBF);
}

const QBrush& NativeCanvasSurface::gridBrush()
{
    if (m_tileValid && m_tileDark == m_dark && std::abs(m_tileOpacity - m_gridOpacity) <= 0.001)
        return m_tile;
    const int side = int(gridSpacing) * tileScale;
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        QColor dot = dotColor();
        dot.setAlphaF(float(m_gridOpacity));
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        const double r = gridDotRadius * tileScale;
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    }
    m_tile = QBrush(tile);
    m_tile.setTransform(QTransform::fromScale(1.0 / tileScale, 1.0 / tileScale));
    m_tileValid = true;
    m_tileDark = m_dark;
    m_tileOpacity = m_gridOpacity;
    ++m_tilesBuilt;
    return m_tile;
}

bool NativeCanvasSurface::paintDeviceGrid(QPainter& painter, const QRectF& rect)
{
    // The grid drawn through a scaled tile is resampled pixel by pixel across the whole ground
    // on every frame, which costs more than all the faces on a panning canvas. A tile drawn at
    // the zoom in device pixels is only copied. Its side holds a whole number of dots, chosen
    // so that the dots' pitch stays within a hair of the grid's; its dots sit where the
    // document puts them within a pixel, so panning by whole pixels reuses it.
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform toDevice = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    const double scale = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || scale <= 0 || toDevice.m22() != scale)
        return false;
    const double pitch = gridSpacing * scale;
    int dots = 1;
    double bestMiss = 1;
    for (int n = 1; n <= 8; ++n) {
        const double miss = std::abs(n * pitch - std::round(n * pitch));
        if (miss < bestMiss - 1e-9 && std::round(n * pitch) >= 1) {
            bestMiss = miss;
            dots = n;
        }
    }
    const int side = int(std::round(dots * pitch));
    if (side < 1 || side > 1024)
        return false;
    const QPointF origin = toDevice.map(QPointF(0, 0));
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QPointF within = origin - whole;
    const QList<double> key{double(side), double(dots), within.x(), within.y(), scale, m_gridOpacity, m_dark ? 1.0 : 0.0};
    if (m_deviceTile.isNull() || key != m_deviceTileKey) {
        m_deviceTile = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        m_deviceTile.fill(Qt::transparent);
        QPainter p(&m_deviceTile);
        p.setRenderHint(QPainter::Antialiasing);
        QColor dot = dotColor();
        dot.setAlphaF(float(m_gridOpacity));
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        const double step = double(side) / dots;
        // Far out a dot keeps at least about a pixel's worth of ink, so the grid stays in sight
        // rather than fading with the dots' true size.
        const double r = std::max(gridDotRadius * scale, 0.6);
        // Each dot in the middle of its cell; the copies one tile over cover the edges.
        for (int i = -1; i <= dots; ++i)
            for (int j = -1; j <= dots; ++j)
                p.drawEllipse(QPointF(within.x() + (i + 0.5) * step, within.y() + (j + 0.5) * step), r, r);
        p.end();
        m_deviceTileKey = key;
        ++m_tilesBuilt;
    }
    painter.save();
    // Device pixels one to one, so the tile is copied, not resampled.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setBrushOrigin(whole);
    painter.fillRect(toDevice.mapRect(rect).toAlignedRect(), QBrush(m_deviceTile));
    painter.restore();
    return true;
}

void NativeCanvasSurface::paint(QPainter& painter, const QRectF& rect)
{
    painter.fillRect(rect, groundColor());
    if (paintDeviceGrid(painter, rect))
        return;
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, gridBrush());
    painter.restore();
}

}  // namespace tivorel
