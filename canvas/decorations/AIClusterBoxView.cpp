#include "canvas/decorations/AIClusterBoxView.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardSymbolImages.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QCursor>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace tivorel {

namespace {

QFont clusterTitleFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont clusterCountFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// One of the header's buttons: a symbol in the group's accent that fades in with the pointer
// and, while faded, takes no pointer, tool tip or cursor. It acts on release over itself.
class ClusterBoxButton final : public QGraphicsObject
{
public:
    ClusterBoxButton(const QString& symbol, QColor tint, QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_symbol(symbol)
        , m_tint(tint)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
        setAcceptHoverEvents(true);
        setCursor(Qt::ArrowCursor);
        setOpacity(0);
        setVisible(false);
    }

    std::function<void()> action;

    QRectF boundingRect() const override { return QRectF(0, 0, 18, 18); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        if (m_hovered && isEnabled()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(withAlpha(m_tint, 0.14));
            painter->drawRoundedRect(boundingRect(), 5, 5);
        }
        const std::optional<QImage> glyph = CardSymbolImages::named(m_symbol);
        if (!glyph)
            return;
        const QColor ink = isEnabled() ? m_tint : withAlpha(m_tint, m_tint.alphaF() * 0.35);
        const QImage image = CardSymbolImages::tinted(*glyph, ink);
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        painter->drawImage(QRectF(QPointF(9 - size.width() / 2, 9 - size.height() / 2), size), image);
    }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent*) override
    {
        m_hovered = true;
        update();
    }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override
    {
        m_hovered = false;
        update();
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (boundingRect().contains(event->pos()) && isEnabled() && action)
            action();
    }

private:
    QString m_symbol;
    QColor m_tint;
    bool m_hovered = false;
};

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
    , m_accent(accentFor(colorIndex, holdsAIOutput))
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    QPointer<AIClusterBoxView> self(this);
    const auto make = [&](const char* symbol, QColor tint, const QString& tip,
                          std::function<void()> AIClusterBoxView::*callback) {
        auto* button = new ClusterBoxButton(QString::fromLatin1(symbol), tint, this);
        button->setToolTip(tip);
        button->action = [self, callback] {
            if (self && (self->*callback))
                (self->*callback)();
        };
        return button;
    };
    m_buttons[0] = make("xmark", withAlpha(m_accent, 0.6), L("取消这个分组（卡片留在原地）"), &AIClusterBoxView::onDismiss);
    m_buttons[1] = make("folder.badge.plus", m_accent, L("为这组卡片新建画布和文件夹，并把它们移进去"),
                        &AIClusterBoxView::onArchive);
    m_buttons[2] = make("square.grid.2x2", m_accent, L("把这一组的卡片排整齐，只动这组里的卡片"), &AIClusterBoxView::onTidy);
}

const std::array<QColor, 4>& AIClusterBoxView::aiEdgeColors()
{
    static const std::array<QColor, 4> colours = {
        QColor::fromRgbF(0.36f, 0.55f, 0.92f), QColor::fromRgbF(0.62f, 0.44f, 0.90f),
        QColor::fromRgbF(0.91f, 0.48f, 0.62f), QColor::fromRgbF(0.95f, 0.64f, 0.38f)};
    return colours;
}

const std::array<QColor, 6>& AIClusterBoxView::canvasAccentPalette()
{
    static const std::array<QColor, 6> colours = {
        QColor::fromRgbF(0.85f, 0.44f, 0.28f), QColor::fromRgbF(0.33f, 0.52f, 0.76f),
        QColor::fromRgbF(0.40f, 0.60f, 0.40f), QColor::fromRgbF(0.70f, 0.45f, 0.70f),
        QColor::fromRgbF(0.80f, 0.62f, 0.24f), QColor::fromRgbF(0.36f, 0.62f, 0.66f)};
    return colours;
}

QColor AIClusterBoxView::accentFor(std::optional<qint64> colorIndex, bool holdsAIOutput)
{
    if (holdsAIOutput)
        return aiEdgeColors()[1];
    const auto& palette = canvasAccentPalette();
    // Any index picks a colour, negative ones too; a group without one takes the first.
    const qint64 index = colorIndex.value_or(0) % qint64(palette.size());
    return palette[std::size_t(index < 0 ? -index : index)];
}

bool AIClusterBoxView::isOnHandle(QPointF point, QSizeF size)
{
    if (point.y() <= headerHeight)
        return point.y() >= 0 && point.x() >= 0 && point.x() <= size.width();
    if (!QRectF(QPointF(), size).contains(point))
        return false;
    const QRectF inner(frameGrabWidth, headerHeight, std::max(size.width() - 2 * frameGrabWidth, 0.0),
                       std::max(size.height() - headerHeight - frameGrabWidth, 0.0));
    return !inner.contains(point);
}

QRectF AIClusterBoxView::bodyRect(QSizeF size)
{
    return QRectF(1, headerHeight, size.width() - 2, std::max(size.height() - headerHeight - 1, 0.0));
}

QRectF AIClusterBoxView::nameFrame(double width)
{
    return QRectF(14, 6, std::max(width - 14 - 110, 88.0), 18);
}

std::array<QRectF, 3> AIClusterBoxView::buttonFrames(double width)
{
    std::array<QRectF, 3> frames;
    double x = width - 12;
    for (QRectF& frame : frames) {
        frame = QRectF(x - 18, 15 - 9, 18, 18);
        x = frame.left() - 12;
    }
    return frames;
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
    if (m_pulse) {
        m_pulse->stop();
        delete m_pulse;
        setOpacity(1);
    }
    if (fresh && !NativeCardView::reducesMotion) {
        // The whole box breathes between faint and full until the person looks at it.
        auto* pulse = new QSequentialAnimationGroup(this);
        for (const auto& [from, to] : {std::pair{0.55, 1.0}, std::pair{1.0, 0.55}}) {
            auto* half = new QPropertyAnimation(this, "opacity", pulse);
            half->setDuration(1400);
            half->setStartValue(from);
            half->setEndValue(to);
            half->setEasingCurve(QEasingCurve::InOutSine);
            pulse->addAnimation(half);
        }
        pulse->setLoopCount(-1);
        pulse->start();
        m_pulse = pulse;
    }
    update();
}

bool AIClusterBoxView::isPulsing() const
{
    return m_pulse && m_pulse->state() == QAbstractAnimation::Running;
}

void AIClusterBoxView::setFrame(const QRectF& frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
        placeButtons();
    }
    setPos(frame.topLeft());
}

void AIClusterBoxView::placeButtons()
{
    const std::array<QRectF, 3> frames = buttonFrames(m_size.width());
    for (std::size_t i = 0; i < frames.size(); ++i)
        m_buttons[i]->setPos(frames[i].topLeft());
}

void AIClusterBoxView::playEntrance(double delay)
{
    // A pulsing box already owns its opacity.
    if (isPulsing())
        return;
    setOpacity(0);
    QPointer<AIClusterBoxView> self(this);
    QTimer::singleShot(int(delay * 1000), this, [self] {
        if (!self || !self->scene() || self->isPulsing())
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
    // The header and the grab ring are the box's own; the inside belongs to the cards and the
    // canvas.
    QPainterPath handle;
    handle.setFillRule(Qt::OddEvenFill);
    handle.addRect(QRectF(QPointF(), m_size));
    handle.addRect(QRectF(frameGrabWidth, headerHeight, std::max(m_size.width() - 2 * frameGrabWidth, 0.0),
                          std::max(m_size.height() - headerHeight - frameGrabWidth, 0.0)));
    return handle;
}

QRectF AIClusterBoxView::titleFrame() const { return nameFrame(m_size.width()); }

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

void AIClusterBoxView::paintAIEdge(QPainter* painter, const QRectF& body) const
{
    const auto& colours = aiEdgeColors();
    QPainterPath outer;
    outer.addRoundedRect(body, cornerRadius, cornerRadius);
    painter->fillPath(outer, withAlpha(colours[1], 0.06));
    QPainterPath ring = outer;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(body.adjusted(2, 2, -2, -2), cornerRadius - 2, cornerRadius - 2);
    // The gradient runs across the body at 35 degrees, upwards from the lower left.
    const double angle = 35 * M_PI / 180;
    const QPointF centre = body.center();
    const double reach = (std::abs(body.width() * std::cos(angle)) + std::abs(body.height() * std::sin(angle))) / 2;
    const QPointF along(std::cos(angle) * reach, -std::sin(angle) * reach);
    QLinearGradient gradient(centre - along, centre + along);
    for (std::size_t i = 0; i < colours.size(); ++i)
        gradient.setColorAt(double(i) / double(colours.size() - 1), withAlpha(colours[i], 0.85));
    painter->fillPath(ring, gradient);
}

void AIClusterBoxView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect(m_size);
    if (m_holdsAIOutput) {
        paintAIEdge(painter, body);
    } else {
        QPen dashed(withAlpha(m_accent, 0.55), 1.5);
        dashed.setDashPattern({7 / 1.5, 5 / 1.5});
        painter->setPen(dashed);
        painter->setBrush(withAlpha(m_accent, 0.12));
        painter->drawRoundedRect(body, cornerRadius, cornerRadius);
    }

    // The header: the name in the accent and, right after it, the count.
    const QFont countFont = clusterCountFont();
    const QFont titleFont = clusterTitleFont();
    const QRectF titleRect = titleFrame();
    if (m_titleField) {
        // The field being typed in sits on a plain ground of its own, like a text box.
        const QRectF field = m_titleField->mapRectToParent(m_titleField->boundingRect());
        const QRectF ground(titleRect.left() - 4, field.top(), std::max(titleRect.width(), field.width()) + 8,
                            field.height());
        painter->setPen(QPen(m_accent, 1));
        painter->setBrush(CardTheme::isDark() ? QColor(40, 40, 42) : QColor(Qt::white));
        painter->drawRoundedRect(ground, 5, 5);
    } else {
        const QFontMetricsF titleMetrics(titleFont);
        const double titleWidth =
            std::min(std::max(titleRect.width() - 70, 0.0), titleMetrics.horizontalAdvance(m_title));
        const double titleHeight = titleMetrics.height();
        painter->setFont(titleFont);
        painter->setPen(m_accent);
        const QString shown = titleMetrics.elidedText(m_title, Qt::ElideRight, titleWidth + 0.5);
        painter->drawText(QRectF(titleRect.left(), titleRect.top() + 1, titleWidth + 1, titleHeight),
                          Qt::AlignLeft | Qt::AlignTop, shown);
        const QFontMetricsF countMetrics(countFont);
        painter->setFont(countFont);
        painter->setPen(withAlpha(m_accent, 0.7));
        const double countTop = titleRect.top() + 1 + titleHeight - countMetrics.height() - 1;
        painter->drawText(QPointF(titleRect.left() + titleWidth + 8, countTop + countMetrics.ascent()), m_countText);
    }
    if (m_count == 0) {
        painter->setFont(countFont);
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

void AIClusterBoxView::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setButtonsTracked(true);
    hoverMoveEvent(event);
    if (m_isFresh && onSeen)
        onSeen();
}

void AIClusterBoxView::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // The open hand over the header says it carries the group; the ring keeps the arrow.
    if (!m_isDragging)
        setCursor(event->pos().y() < headerHeight ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void AIClusterBoxView::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setButtonsTracked(false);
}

void AIClusterBoxView::setButtonsTracked(bool tracked)
{
    if (tracked == m_buttonsShown)
        return;
    m_buttonsShown = tracked;
    if (m_buttonFade)
        m_buttonFade->stop();
    delete m_buttonFade;
    // Filing away waits for its operation; until then the button says so by being disabled.
    m_buttons[1]->setEnabled(bool(onArchive));
    auto* fade = new QParallelAnimationGroup(this);
    for (QGraphicsObject* button : m_buttons) {
        if (tracked)
            button->setVisible(true);
        auto* step = new QPropertyAnimation(button, "opacity", fade);
        step->setDuration(NativeCardView::reducesMotion ? 0 : tracked ? 100 : 140);
        step->setEasingCurve(QEasingCurve::OutCubic);
        step->setEndValue(tracked ? 1.0 : 0.0);
        fade->addAnimation(step);
    }
    // Faded buttons take no pointer, tool tip or cursor.
    QPointer<AIClusterBoxView> self(this);
    connect(fade, &QAbstractAnimation::finished, this, [self] {
        if (!self || self->m_buttonsShown)
            return;
        for (QGraphicsObject* button : self->m_buttons)
            button->setVisible(false);
    });
    m_buttonFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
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
    setCursor(event->pos().y() < headerHeight ? Qt::OpenHandCursor : Qt::ArrowCursor);
    const QPointF whole = m_dragged;
    m_dragged = {};
    if (onDragEnded)
        onDragEnded(whole.x(), whole.y());
    event->accept();
}

}  // namespace tivorel
