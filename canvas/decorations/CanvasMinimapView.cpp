#include "canvas/decorations/CanvasMinimapView.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tivorel {

namespace {
constexpr double kInset = 8;
constexpr double kCorner = 10;
}  // namespace

CanvasMinimapView::CanvasMinimapView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("canvasMinimap"));
    resize(mapSize);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void CanvasMinimapView::setEntries(const QList<Entry>& entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    update();
}

void CanvasMinimapView::setViewport(const QRectF& viewport)
{
    if (viewport == m_viewport)
        return;
    m_viewport = viewport;
    update();
}

void CanvasMinimapView::wake() { raise(); }

void CanvasMinimapView::reveal(bool shown) { setVisible(shown); }

QRectF CanvasMinimapView::mapArea() const { return QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset); }

QRectF CanvasMinimapView::shownArea() const
{
    // The cards alone decide the map, so it holds still while the person drags across it.
    QRectF area;
    for (const Entry& e : m_entries)
        area = area.isEmpty() ? e.rect : area.united(e.rect);
    if (area.isEmpty())
        area = m_viewport;
    if (area.isEmpty())
        return QRectF(0, 0, 1, 1);
    const double margin = std::max(area.width(), area.height()) * 0.05;
    return area.adjusted(-margin, -margin, margin, margin);
}

QPointF CanvasMinimapView::toMap(QPointF p) const
{
    const QRectF shown = shownArea();
    const QRectF map = mapArea();
    const double scale = std::min(map.width() / shown.width(), map.height() / shown.height());
    // Centred in the map, so a tall canvas is not drawn stretched.
    const QPointF offset(map.left() + (map.width() - shown.width() * scale) / 2,
                         map.top() + (map.height() - shown.height() * scale) / 2);
    return offset + (p - shown.topLeft()) * scale;
}

QPointF CanvasMinimapView::toDocument(QPointF p) const
{
    const QRectF shown = shownArea();
    const QRectF map = mapArea();
    const double scale = std::min(map.width() / shown.width(), map.height() / shown.height());
    const QPointF offset(map.left() + (map.width() - shown.width() * scale) / 2,
                         map.top() + (map.height() - shown.height() * scale) / 2);
    return shown.topLeft() + (p - offset) / scale;
}

void CanvasMinimapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
    QColor ground = CardTheme::floatingPlate();
    ground.setAlphaF(0.92);
    p.fillPath(panel, ground);
    p.setPen(QPen(CardTheme::separator(), 1));
    p.drawPath(panel);

    p.setPen(Qt::NoPen);
    for (const Entry& e : m_entries) {
        const QRectF r(toMap(e.rect.topLeft()), toMap(e.rect.bottomRight()));
        // Tiny cards still show as a dot.
        p.setBrush(e.colour);
        p.drawRect(r.width() < 1.5 || r.height() < 1.5 ? QRectF(r.center() - QPointF(0.75, 0.75), QSizeF(1.5, 1.5)) : r);
    }
    if (!m_viewport.isEmpty()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(CardTheme::accent(), 1.5));
        p.drawRoundedRect(QRectF(toMap(m_viewport.topLeft()), toMap(m_viewport.bottomRight())), 2, 2);
    }
}

void CanvasMinimapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onCentre)
        onCentre(toDocument(event->position()));
    event->accept();
}

void CanvasMinimapView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && onCentre)
        onCentre(toDocument(event->position()));
    event->accept();
}

}  // namespace tivorel
