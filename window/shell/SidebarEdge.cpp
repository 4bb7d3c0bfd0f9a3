#include "window/shell/SidebarEdge.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tivorel {

SidebarGrip::SidebarGrip(QWidget* parent)
    : QWidget(parent)
    , m_rest(new QTimer(this))
{
    setObjectName(QStringLiteral("sidebarGrip"));
    setCursor(Qt::PointingHandCursor);
    m_rest->setSingleShot(true);
    m_rest->setInterval(restMs);
    connect(m_rest, &QTimer::timeout, this, [this] {
        if (onPeek)
            onPeek();
    });
}

void SidebarGrip::enterEvent(QEnterEvent*)
{
    m_rest->start();
}

void SidebarGrip::leaveEvent(QEvent*)
{
    m_rest->stop();
}

void SidebarGrip::mouseReleaseEvent(QMouseEvent* event)
{
    m_rest->stop();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen)
        onOpen();
}

void SidebarGrip::paintEvent(QPaintEvent*)
{
    if (!underMouse())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor mark = palette().color(QPalette::WindowText);
    mark.setAlphaF(0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    const QRectF bar(width() / 2.0 - 1.5, height() / 2.0 - 20, 3, 40);
    p.drawRoundedRect(bar, 1.5, 1.5);
}

SidebarEdgeHandle::SidebarEdgeHandle(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarEdgeHandle"));
    setCursor(Qt::SizeHorCursor);
}

void SidebarEdgeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressX = event->globalPosition().x();
    m_widthAtPress = columnWidth;
}

void SidebarEdgeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const double moved = event->globalPosition().x() - m_pressX;
    const double wanted = m_widthAtPress + (growsLeftwards ? -moved : moved);
    const double next = std::clamp(wanted, lowest, std::max(lowest, highest));
    if (next != columnWidth && onWidth)
        onWidth(next);
}

void SidebarEdgeHandle::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SidebarEdgeHandle::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_dragging = false;
    if (event->button() == Qt::LeftButton && onReset)
        onReset();
}

}  // namespace tivorel
