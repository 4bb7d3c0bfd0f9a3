#include "window/shell/PaperFrame.h"

#include "window/shell/ShellGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tivorel {

PaperFrame::PaperFrame(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paperFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PaperFrame::setPaper(const QRectF& paper)
{
    if (paper == m_paper)
        return;
    m_paper = paper;
    update();
}

void PaperFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.addRoundedRect(m_paper, ShellMetrics::paperRadius, ShellMetrics::paperRadius);
    QPainterPath ground;
    ground.addRect(QRectF(rect()));
    ground = ground.subtracted(sheet);

    // The window's own colour, a shade apart from corner to corner, so light and dark both hold.
    const QColor base = palette().color(QPalette::Window);
    const bool dark = base.lightness() < 128;
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, dark ? base.lighter(112) : base.lighter(103));
    gradient.setColorAt(1, dark ? base : base.darker(104));
    p.fillPath(ground, gradient);

    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(dark ? 0.18 : 0.12);
    p.setPen(QPen(edge, 1));
    p.drawPath(sheet);
}

}  // namespace tivorel
