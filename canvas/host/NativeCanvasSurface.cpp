#include "canvas/host/NativeCanvasSurface.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QPainter>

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

void NativeCanvasSurface::paint(QPainter& painter, const QRectF& rect)
{
    painter.fillRect(rect, groundColor());
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, gridBrush());
    painter.restore();
}

}  // namespace tivorel
