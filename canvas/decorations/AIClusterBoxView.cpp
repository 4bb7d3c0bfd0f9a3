#include "canvas/decorations/AIClusterBoxView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace tivorel {

AIClusterBoxView::AIClusterBoxView(std::optional<qint64> colorIndex, bool holdsAIOutput, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_colorIndex(colorIndex)
    , m_holdsAIOutput(holdsAIOutput)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void AIClusterBoxView::apply(const QString& name, int count, int shown)
{
    m_title = name;
    m_count = count;
    m_countText = shown < count ? L("%d / %d 张", shown, count) : L("%d 张", count);
    update();
}

void AIClusterBoxView::setFresh(bool fresh)
{
    if (fresh == m_isFresh)
        return;
    m_isFresh = fresh;
    update();
}

void AIClusterBoxView::setFrame(const QRectF& frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void AIClusterBoxView::playEntrance(double delay)
{
    setOpacity(0);
    QPointer<AIClusterBoxView> self(this);
    QTimer::singleShot(int(delay * 1000), this, [self] {
        if (!self || !self->scene())
            return;
        auto* fade = new QPropertyAnimation(self, "opacity", self);
        fade->setDuration(180);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

bool AIClusterBoxView::headerContains(QPointF documentPoint) const
{
    return isVisible() && QRectF(pos(), QSizeF(m_size.width(), headerHeight)).contains(documentPoint);
}

QRectF AIClusterBoxView::boundingRect() const { return QRectF(QPointF(), m_size).adjusted(-2, -2, 2, 2); }

QPainterPath AIClusterBoxView::shape() const
{
    // Only the header is the box's own; everything below it belongs to the cards and the canvas.
    QPainterPath header;
    header.addRect(QRectF(0, 0, m_size.width(), headerHeight));
    return header;
}

QColor AIClusterBoxView::tint() const
{
    if (const std::optional<QColor> colour = CardTheme::paletteColor(m_colorIndex))
        return *colour;
    return m_holdsAIOutput ? CardTheme::accent() : CardTheme::secondaryInk();
}

void AIClusterBoxView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box(QPointF(), m_size);
    painter->setRenderHint(QPainter::Antialiasing);
    QColor ground = tint();
    ground.setAlphaF(CardTheme::isDark() ? 0.10 : 0.07);
    QColor edge = tint();
    edge.setAlphaF(m_isFresh ? 0.85 : 0.35);
    painter->setPen(QPen(edge, m_isFresh ? 2.5 : 1.2));
    painter->setBrush(ground);
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    // The header band: the name on the left, the count on the right.
    const QRectF header(16, 0, std::max(0.0, m_size.width() - 32), headerHeight);
    QFont countFont = painter->font();
    countFont.setPixelSize(12);
    const double countWidth = QFontMetricsF(countFont).horizontalAdvance(m_countText);
    QFont titleFont = painter->font();
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    painter->setFont(titleFont);
    painter->setPen(CardTheme::ink());
    const QRectF titleRect = header.adjusted(0, 0, -(countWidth + 12), 0);
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, titleRect.width()));
    painter->setFont(countFont);
    painter->setPen(CardTheme::secondaryInk());
    painter->drawText(header, Qt::AlignVCenter | Qt::AlignRight, m_countText);
    if (m_count == 0) {
        painter->setPen(CardTheme::tertiaryInk());
        painter->drawText(QRectF(16, headerHeight + 16, std::max(0.0, m_size.width() - 32), 20),
                          Qt::AlignLeft | Qt::AlignTop, L("这里还没有卡"));
    }
}

QMenu* AIClusterBoxView::headerMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("groupMenu"));
    QPointer<AIClusterBoxView> self(this);
    const auto add = [menu, self](const QString& title, const char* icon, std::function<void()> AIClusterBoxView::*action) {
        QAction* a = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        QObject::connect(a, &QAction::triggered, menu, [self, action] {
            if (self && (self->*action))
                (self->*action)();
        });
    };
    add(L("整理"), "view-grid", &AIClusterBoxView::onTidy);
    add(L("取消编组"), "object-ungroup", &AIClusterBoxView::onDismiss);
    menu->addSeparator();
    add(L("删除"), "edit-delete", &AIClusterBoxView::onDelete);
    return menu;
}

void AIClusterBoxView::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    QMenu* menu = headerMenu(event->widget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->screenPos());
    event->accept();
}

void AIClusterBoxView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_isFresh && onSeen)
        onSeen();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_isDragging = true;
    m_lastPoint = event->scenePos();
    m_dragged = {};
    setCursor(Qt::ClosedHandCursor);
    if (onDragBegan)
        onDragBegan();
    event->accept();
}

void AIClusterBoxView::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_isDragging)
        return;
    const QPointF step = event->scenePos() - m_lastPoint;
    m_lastPoint = event->scenePos();
    m_dragged += step;
    moveBy(step.x(), step.y());
    if (onDragBy)
        onDragBy(step.x(), step.y());
}

void AIClusterBoxView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_isDragging)
        return;
    m_isDragging = false;
    unsetCursor();
    const QPointF whole = m_dragged;
    m_dragged = {};
    if (onDragEnded)
        onDragEnded(whole.x(), whole.y());
    event->accept();
}

}  // namespace tivorel
