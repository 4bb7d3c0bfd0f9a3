#include "canvas/decorations/AIClusterBoxView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace tivorel {

namespace {

QFont clusterTitleFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

QFont clusterCountFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

// The group's name while it is being renamed: one line, where Return ends the renaming, Escape
// takes it back and losing the keyboard ends it as typed.
class ClusterTitleField final : public QGraphicsTextItem
{
public:
    ClusterTitleField(const QString& text, QGraphicsItem* parent)
        : QGraphicsTextItem(text, parent)
    {
    }

    // Called once, with whether the typed text stands.
    std::function<void(bool keepTyped)> onEnd;

    // The box draws the field's ground; the item's own dashed focus frame would only clutter it.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QGraphicsTextItem::paint(painter, &plain, widget);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            end(true);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            end(false);
            return;
        }
        QGraphicsTextItem::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QGraphicsTextItem::focusOutEvent(event);
        end(true);
    }

private:
    void end(bool keepTyped)
    {
        if (auto done = std::exchange(onEnd, nullptr))
            done(keepTyped);
    }
};

}  // namespace

AIClusterBoxView::AIClusterBoxView(std::optional<qint64> colorIndex, bool holdsAIOutput, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_colorIndex(colorIndex)
    , m_holdsAIOutput(holdsAIOutput)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

AIClusterBoxView::~AIClusterBoxView()
{
    // A name field still open goes with the box, and losing the keyboard on its way out must
    // not call back into a box that is half gone.
    if (m_titleField)
        static_cast<ClusterTitleField*>(m_titleField)->onEnd = nullptr;
}

void AIClusterBoxView::apply(const QString& name, int count, int shown)
{
    // A sync pass during renaming must not pull the name from under the person typing it.
    if (isRenaming())
        return;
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

QRectF AIClusterBoxView::titleFrame() const
{
    const double countWidth = QFontMetricsF(clusterCountFont()).horizontalAdvance(m_countText);
    return QRectF(16, 0, std::max(m_size.width() - 32 - countWidth - 12, 88.0), headerHeight);
}

void AIClusterBoxView::beginRename()
{
    if (isRenaming())
        return;
    auto* field = new ClusterTitleField(m_title, this);
    m_titleField = field;
    field->setFont(clusterTitleFont());
    field->setDefaultTextColor(CardTheme::ink());
    field->document()->setDocumentMargin(2);
    field->setTextInteractionFlags(Qt::TextEditorInteraction);
    const QRectF place = titleFrame();
    field->setPos(place.left() - 2, place.center().y() - field->boundingRect().height() / 2);
    QPointer<AIClusterBoxView> self(this);
    field->onEnd = [self](bool keepTyped) {
        if (self)
            self->endRename(keepTyped);
    };
    QTextCursor all(field->document());
    all.select(QTextCursor::Document);
    field->setTextCursor(all);
    field->setFocus(Qt::OtherFocusReason);
    update();
}

void AIClusterBoxView::endRename(bool keepTyped)
{
    if (!isRenaming())
        return;
    auto* field = static_cast<ClusterTitleField*>(std::exchange(m_titleField, nullptr));
    field->onEnd = nullptr;
    const QString typed = keepTyped ? field->toPlainText() : m_title;
    // The field may be ending from inside its own key or focus handler: it goes later.
    field->hide();
    field->deleteLater();
    m_title = typed;
    update();
    if (onRename)
        onRename(typed);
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
    const QFont countFont = clusterCountFont();
    const QFont titleFont = clusterTitleFont();
    const QRectF titleRect = titleFrame();
    if (m_titleField) {
        // The field being typed in sits on a plain ground of its own, like a text box.
        const QRectF field = m_titleField->mapRectToParent(m_titleField->boundingRect());
        const QRectF ground(titleRect.left() - 4, field.top(), std::max(titleRect.width(), field.width()) + 8,
                            field.height());
        painter->setPen(QPen(tint(), 1));
        painter->setBrush(CardTheme::isDark() ? QColor(40, 40, 42) : QColor(Qt::white));
        painter->drawRoundedRect(ground, 5, 5);
    } else {
        painter->setFont(titleFont);
        painter->setPen(CardTheme::ink());
        painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, titleRect.width()));
    }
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
    menu->setTitle(L("分组"));
    // Each item says what it does to the group and to its cards.
    add(L("整理这一组"), "view-grid", &AIClusterBoxView::onTidy);
    QAction* rename = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-rename")), L("重命名…"));
    QObject::connect(rename, &QAction::triggered, menu, [self] {
        if (self)
            self->beginRename();
    });
    menu->addSeparator();
    add(L("解散分组（卡片留在原地）"), "object-ungroup", &AIClusterBoxView::onDismiss);
    add(L("删除分组和里面的卡片"), "edit-delete", &AIClusterBoxView::onDelete);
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

void AIClusterBoxView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // A double click on the name renames the group; elsewhere on the header it is only a press.
    if (event->button() == Qt::LeftButton && titleFrame().adjusted(-6, -5, 6, 5).contains(event->pos())) {
        beginRename();
        event->accept();
        return;
    }
    mousePressEvent(event);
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
