#include "canvas/decorations/CardConnectionPoint.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace tivorel {

CardConnectionPoint::CardConnectionPoint(Side side, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_side(side)
{
    setToolTip(L(QStringLiteral("拖到另一张卡片上，把它们连起来")));
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::CrossCursor);
}

void CardConnectionPoint::place(QPointF middle, double size)
{
    if (size != m_size) {
        prepareGeometryChange();
        m_size = size;
    }
    setPos(middle);
}

QRectF CardConnectionPoint::boundingRect() const
{
    return QRectF(-m_size / 2, -m_size / 2, m_size, m_size);
}

void CardConnectionPoint::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bounds = boundingRect();
    const QRectF circle = bounds.adjusted(0.2 * m_size, 0.2 * m_size, -0.2 * m_size, -0.2 * m_size);
    const QColor accent = CardTheme::accent();
    QColor outline = CardTheme::tertiaryInk();
    outline.setAlphaF(0.55);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_hovered ? accent : outline, 0.08 * m_size));
    painter->setBrush(m_hovered ? accent : CardTheme::cardSurface());
    painter->drawEllipse(circle);
}

void CardConnectionPoint::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    m_hovered = true;
    update();
    if (onHover)
        onHover(true);
}

void CardConnectionPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_hovered = false;
    update();
    if (onHover)
        onHover(false);
}

void CardConnectionPoint::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!onPress) {
        event->ignore();
        return;
    }
    event->accept();
    onPress(event->scenePos());
}

void CardConnectionPoint::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (onDrag)
        onDrag(event->scenePos());
}

void CardConnectionPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (onRelease)
        onRelease(event->scenePos());
}

}  // namespace tivorel
