#include "window/shell/FloatingSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace tivorel {

void paintFloatingSurface(QPainter& painter, const QRectF& rect, double radius, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette.color(QPalette::Base);
    const bool dark = base.lightness() < 128;
    QColor fill = base;
    fill.setAlphaF(0.94);
    QColor edge = palette.color(QPalette::WindowText);
    edge.setAlphaF(dark ? 0.22 : 0.14);
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

FloatingPanel::FloatingPanel(double radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void FloatingPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintFloatingSurface(p, QRectF(rect()), m_radius, palette());
}

}  // namespace tivorel
