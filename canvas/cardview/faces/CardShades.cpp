#include "canvas/cardview/faces/CardShades.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tivorel::CardShades {

namespace {
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}
}  // namespace

QGradientStops imageShadeStops(const QColor& tint, double peakAlpha)
{
    QGradientStops stops;
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        stops.append({t, withAlpha(tint, peakAlpha * std::pow(std::clamp(1 - t, 0.0, 1.0), 1.6))});
    }
    return stops;
}

void paintImageShade(QPainter& p, double width, const QColor& tint, double peakAlpha)
{
    QLinearGradient shade(0, 0, 0, imageShadeDepth);
    shade.setStops(imageShadeStops(tint, peakAlpha));
    p.fillRect(QRectF(0, 0, width, imageShadeDepth), shade);
}

double padFadeEnd(double width)
{
    return std::min(padFade / std::max(width, 1.0), 1.0);
}

void paintChromePad(QPainter& p, const QRectF& pad, const QColor& tint, double cardCornerRadius)
{
    if (pad.isEmpty())
        return;
    // Drawn whole into a picture of its own, then faded out at the foot by a mask, as the
    // ground and the foot fade independently.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double scale = std::max(1.0, ratio * std::sqrt(std::abs(p.transform().determinant())));
    QImage picture((pad.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter q(&picture);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(scale, scale);
        const QRectF local(QPointF(0, 0), pad.size());
        QLinearGradient ground(local.left(), 0, local.right(), 0);
        ground.setColorAt(0, withAlpha(tint, 0));
        ground.setColorAt(padFadeEnd(local.width()), withAlpha(tint, padAlpha));
        ground.setColorAt(1, withAlpha(tint, padAlpha));
        // Only the top-right corner is rounded, as the card's own corner there.
        const double r = std::min({cardCornerRadius, local.width(), local.height()});
        QPainterPath shape;
        shape.moveTo(local.topLeft());
        shape.lineTo(local.right() - r, local.top());
        shape.arcTo(QRectF(local.right() - 2 * r, local.top(), 2 * r, 2 * r), 90, -90);
        shape.lineTo(local.bottomRight());
        shape.lineTo(local.bottomLeft());
        shape.closeSubpath();
        q.fillPath(shape, ground);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient foot(0, local.top(), 0, local.bottom());
        foot.setColorAt(0, Qt::black);
        foot.setColorAt(0.7, Qt::black);
        foot.setColorAt(1, Qt::transparent);
        q.fillRect(local, foot);
    }
    picture.setDevicePixelRatio(scale);
    p.drawImage(pad.topLeft(), picture);
}

}  // namespace tivorel::CardShades
