#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardShades.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardColorDots.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace tivorel {

namespace {

// A pointer that only crosses a card on its way elsewhere must not flash the card's chrome:
// the chrome waits until the pointer has rested this long.
constexpr int kSettleMs = 80;
// Moving or hiding a card from under a still pointer brings no leave event; a slow watch
// catches it.
constexpr int kWatchMs = 300;
constexpr int kShowFadeMs = 180;
constexpr int kHideFadeMs = 140;

}  // namespace

std::function<QPoint()>& NativeCardView::pointerPosition()
{
    static std::function<QPoint()> position = [] { return QCursor::pos(); };
    return position;
}

QEasingCurve NativeCardView::chromeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.23, 1.0), QPointF(0.32, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QSizeF NativeCardView::paletteSize()
{
    return CardColorDots::paletteSize();
}

bool NativeCardView::hasPointerWindow() const
{
    if (!scene())
        return false;
    const QList<QGraphicsView*> views = scene()->views();
    return std::any_of(views.begin(), views.end(), [](QGraphicsView* v) { return v->isVisible(); });
}

std::optional<QPoint> NativeCardView::screenPointOf(QPointF pointInCard) const
{
    if (!scene())
        return std::nullopt;
    for (QGraphicsView* view : scene()->views()) {
        if (view->isVisible())
            return view->viewport()->mapToGlobal(view->mapFromScene(mapToScene(pointInCard)));
    }
    return std::nullopt;
}

void NativeCardView::pointerEntered()
{
    m_isPointerInside = true;
    waitForThePointerToSettle();
    updateHoverChrome();
    watchThePointer();
    if (callbacks.onPointerInside)
        callbacks.onPointerInside(m_card.id, true);
    if (m_isGlancing && callbacks.onGlanceHover)
        callbacks.onGlanceHover(m_card.id, true);
    update();
}

void NativeCardView::waitForThePointerToSettle()
{
    if (m_hoverIntent)
        m_hoverIntent->stop();
    if (!hasPointerWindow()) {
        m_pointerHasSettled = true;
        return;
    }
    m_pointerHasSettled = false;
    if (!m_hoverIntent) {
        m_hoverIntent = new QTimer(this);
        m_hoverIntent->setSingleShot(true);
        m_hoverIntent->setInterval(kSettleMs);
        connect(m_hoverIntent, &QTimer::timeout, this, [this] {
            if (!m_isPointerInside)
                return;
            m_pointerHasSettled = true;
            updateHoverChrome();
        });
    }
    m_hoverIntent->start();
}

void NativeCardView::watchThePointer()
{
    if (!m_pointerWatch) {
        m_pointerWatch = new QTimer(this);
        m_pointerWatch->setInterval(kWatchMs);
        connect(m_pointerWatch, &QTimer::timeout, this, [this] {
            if (!pointerStillInside())
                pointerLeft();
        });
    }
    m_pointerWatch->start();
}

bool NativeCardView::pointerStillInside() const
{
    if (!isVisible() || !scene())
        return false;
    const QRectF bounds(QPointF(0, 0), m_size);
    for (QGraphicsView* view : scene()->views()) {
        if (!view->isVisible())
            continue;
        const QPoint inViewport = view->viewport()->mapFromGlobal(pointerPosition()());
        if (!view->viewport()->rect().contains(inViewport))
            continue;
        if (bounds.contains(mapFromScene(view->mapToScene(inViewport))))
            return true;
    }
    return false;
}

void NativeCardView::pointerLeft()
{
    if (m_pointerWatch)
        m_pointerWatch->stop();
    if (m_hoverIntent)
        m_hoverIntent->stop();
    m_pointerHasSettled = false;
    if (!m_isPointerInside)
        return;
    m_isPointerInside = false;
    updateHoverChrome();
    if (callbacks.onPointerInside)
        callbacks.onPointerInside(m_card.id, false);
    if (m_isGlancing && callbacks.onGlanceHover)
        callbacks.onGlanceHover(m_card.id, false);
    update();
}

void NativeCardView::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_lastHoverPos = event->pos();
    pointerEntered();
}

void NativeCardView::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_lastHoverPos.reset();
    pointerLeft();
    offerHandleCursor();
}

std::optional<Qt::CursorShape> NativeCardView::handleCursorAt(QPointF pointInCard) const
{
    // The handles are part of the hover chrome: without it they are invisible, and a cursor
    // would promise a grip the person cannot see.
    if (m_isGlancing || m_hoverChromeShowing != true)
        return std::nullopt;
    const CardLayout layout = currentLayout();
    if (!layout.handlesHidden) {
        for (const QRectF& corner : layout.resizeHandles)
            if (corner.contains(pointInCard))
                return Qt::CrossCursor;
    }
    if (layout.grip.contains(pointInCard))
        return Qt::OpenHandCursor;
    return std::nullopt;
}

void NativeCardView::offerHandleCursor()
{
    const std::optional<Qt::CursorShape> shape = m_lastHoverPos ? handleCursorAt(*m_lastHoverPos) : std::nullopt;
    if (shape)
        setCursor(*shape);
    else if (hasCursor())
        unsetCursor();
}

void NativeCardView::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    m_lastHoverPos = event->pos();
    offerHandleCursor();
    const QRectF source = sourceButtonRect();
    const QRectF history = linkHistoryButtonRect();
    QString tip;
    if (!source.isEmpty() && source.contains(event->pos())) {
        tip = sourceButtonToolTip();
    } else if (!history.isEmpty() && history.contains(event->pos())) {
        const int visits = int(m_card.linkHistory.value_or(QList<LinkVisit>{}).size());
        tip = visits < 1 ? L(QStringLiteral("浏览记录")) : L("浏览记录（%d）", visits);
    } else if (const QRectF label = provenanceLabelRect(); !label.isEmpty() && label.contains(event->pos())) {
        tip = m_agentSourceHint;
    }
    if (toolTip() != tip)
        setToolTip(tip);
}

bool NativeCardView::hoverChromeWanted() const
{
    if (usesPhotoChrome())
        return m_isExpanded || (m_isPointerInside && m_pointerHasSettled) || m_isRenaming || m_isActive ||
               m_isMultiSelected;
    return (m_isPointerInside && m_pointerHasSettled) || m_isExpanded || m_isRenaming;
}

void NativeCardView::updateHoverChrome()
{
    const bool shown = hoverChromeWanted();
    if (m_hoverChromeShowing == shown)
        return;
    const bool appliedBefore = m_hoverChromeShowing.has_value();
    m_hoverChromeShowing = shown;
    offerHandleCursor();
    if (!shown && m_paletteShown)
        setPaletteShown(false);
    if (m_hoverFade) {
        m_hoverFade->stop();
        m_hoverFade->deleteLater();
        m_hoverFade = nullptr;
    }
    const double target = shown ? 1.0 : 0.0;
    // The first application after the card is built sets the chrome at once, even under the
    // pointer, so a freshly built card never fades its chrome in.
    if (!appliedBefore || !hasPointerWindow()) {
        m_hoverChromeAlpha = target;
        update();
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(shown ? kShowFadeMs : kHideFadeMs);
    fade->setEasingCurve(chromeCurve());
    fade->setStartValue(m_hoverChromeAlpha);
    fade->setEndValue(target);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverChromeAlpha = value.toDouble();
        update();
    });
    m_hoverFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Colour palette --------------------------------------------------------------------------

bool NativeCardView::offersColor() const
{
    if (m_isExpanded || m_card.kind == CardKind::image || usesPhotoChrome())
        return false;
    return showsCoverColor();
}

CircleMarks NativeCardView::circleMarks() const
{
    CircleMarksInput in;
    in.kind = m_card.kind;
    in.isPortal = m_card.canvasPortalID.has_value();
    in.restoring = m_isExpanded;
    in.isBlankLink = isBlankLink(m_card);
    in.fileHasReadableFace = m_card.kind != CardKind::file ||
                             (m_card.filePath && (isPDFCard(m_card) || documentWords().has_value()));
    // The panel mark is offered only where something takes the page.
    in.hasAWindow = m_card.kind == CardKind::link && !isBlankLink(m_card) && callbacks.onOpenInSidePanel;
    in.offersColor = offersColor();
    in.width = m_size.width();
    return layoutCircleMarks(in);
}

QRectF NativeCardView::paletteRect() const
{
    const CircleMarks marks = circleMarks();
    const QSizeF size = paletteSize();
    if (!marks.third.shown || marks.third.role != CircleMarkRole::colour)
        return QRectF(QPointF(std::max(m_size.width() - size.width() - 8, 8.0), 4), size);
    const QRectF mark = marks.third.frame;
    return QRectF(std::max(mark.left() - size.width() - 2, 8.0), mark.center().y() - size.height() / 2,
                  size.width(), size.height());
}

QRectF NativeCardView::paletteDotRect(int slot) const
{
    return CardColorDots::dotRect(slot).translated(paletteRect().topLeft());
}

void NativeCardView::setPaletteShown(bool shown)
{
    if (shown == m_paletteShown)
        return;
    m_paletteShown = shown;
    if (m_paletteFade) {
        m_paletteFade->stop();
        m_paletteFade->deleteLater();
        m_paletteFade = nullptr;
    }
    if (shown)
        m_paletteInTree = true;
    auto* fade = new QVariantAnimation(this);
    // A shorter fade when the desktop asks for less motion.
    fade->setDuration(reducesMotion ? 100 : kHideFadeMs);
    fade->setEasingCurve(chromeCurve());
    fade->setStartValue(m_paletteAlpha);
    fade->setEndValue(shown ? 1.0 : 0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_paletteAlpha = value.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        // An interrupted hide that stopped while still visible keeps the palette in place.
        if (!m_paletteShown && m_paletteAlpha < 0.05)
            m_paletteInTree = false;
        update();
    });
    m_paletteFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool NativeCardView::pressPalette(QPointF point)
{
    // A palette faded out all but invisibly lets presses through to the card.
    if (!m_paletteInTree || m_paletteAlpha <= 0.05 || !paletteRect().contains(point))
        return false;
    if (const std::optional<int> slot = CardColorDots::indexAt(point - paletteRect().topLeft())) {
        const std::optional<qint64> current = m_card.colorIndex;
        if (callbacks.onSetColor)
            callbacks.onSetColor(m_card.id, CardColorDots::pick(*slot, current ? std::optional<int>(int(*current)) : std::nullopt));
        setPaletteShown(false);
    }
    return true;  // a press between dots still belongs to the palette
}

bool NativeCardView::pressCircleMark(QPointF point, QPoint screenPos)
{
    if (m_hoverChromeAlpha < 0.5 || m_isGlancing)
        return false;
    const CircleMarks marks = circleMarks();
    for (const CircleMarkState* mark : {&marks.more, &marks.fill, &marks.third}) {
        if (!mark->shown || !mark->frame.contains(point))
            continue;
        switch (mark->role) {
        case CircleMarkRole::more:
            if (callbacks.onRaise)
                callbacks.onRaise(m_card.id);
            if (callbacks.onShowCardMenu)
                callbacks.onShowCardMenu(m_card.id, screenPos);
            break;
        case CircleMarkRole::fill:
        case CircleMarkRole::unfill:
            fillOrRestore();
            break;
        case CircleMarkRole::window:
            if (!(callbacks.onOpenInWindow && callbacks.onOpenInWindow(m_card.id)))
                setExpanded(true);
            break;
        case CircleMarkRole::colour:
            setPaletteShown(!m_paletteShown);
            break;
        case CircleMarkRole::panel:
            if (callbacks.onOpenInSidePanel)
                callbacks.onOpenInSidePanel(currentAddress(m_card));
            break;
        }
        return true;
    }
    return false;
}

void NativeCardView::paintCircleMarks(QPainter& p) const
{
    if (m_hoverChromeAlpha <= 0)
        return;
    const CircleMarks marks = circleMarks();
    p.save();
    p.setOpacity(p.opacity() * m_hoverChromeAlpha);
    // On an ordinary card the marks sit on a pad of the card's colour, clear of the words.
    if (!usesPhotoChrome()) {
        std::optional<QRectF> reach;
        for (const CircleMarkState* mark : {&marks.more, &marks.fill, &marks.third})
            if (mark->shown)
                reach = reach ? reach->united(mark->frame) : mark->frame;
        if (reach) {
            const double left = std::max(0.0, reach->left() - CardShades::padFade);
            // The colour the card is painted in, also while its face is kept from before it
            // became active, so the pad never shows as a pale patch on a coloured card.
            const QColor tint = CardTheme::paletteColor(m_card.colorIndex).value_or(coverColor());
            CardShades::paintChromePad(p, QRectF(left, 0, m_size.width() - left, reach->bottom() + 10), tint,
                                       cornerRadius);
        }
    }
    p.setPen(QPen(CardTheme::cardBorder(), 1));
    for (const CircleMarkState* mark : {&marks.more, &marks.fill, &marks.third}) {
        if (!mark->shown)
            continue;
        const QRectF disc(mark->frame.center() - QPointF(9, 9), QSizeF(18, 18));
        QColor fill = CardTheme::cardSurface();
        if (mark->role == CircleMarkRole::colour) {
            const std::optional<QColor> colour = CardTheme::paletteColor(m_card.colorIndex);
            if (!colour) {
                // A card without a colour shows a disc of four palette quarters, so the mark
                // reads as "pick a colour" rather than as a white card.
                paintPaletteQuarters(p, disc);
                continue;
            }
            fill = *colour;
        }
        p.setBrush(fill);
        p.drawEllipse(disc);
    }
    p.restore();
}

void NativeCardView::paintPaletteQuarters(QPainter& p, const QRectF& disc) const
{
    static constexpr int entries[] = {0, 2, 3, 4};
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(CardTheme::paletteColor(entries[i]).value_or(CardTheme::cardSurface()));
        p.drawPie(disc, i * 90 * 16, 90 * 16);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}

void NativeCardView::paintPalette(QPainter& p) const
{
    if (!m_paletteInTree || m_paletteAlpha <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * m_paletteAlpha);
    const QRectF palette = paletteRect();
    p.setPen(QPen(CardTheme::cardBorder(), 1));
    p.setBrush(CardTheme::cardSurface());
    p.drawRoundedRect(palette, palette.height() / 2, palette.height() / 2);
    const int currentEntry = CardColorDots::currentEntry(m_card.colorIndex);
    QColor ring = CardTheme::ink();
    ring.setAlphaF(0.6f);
    for (int slot = 0; slot < CardColorDots::count; ++slot) {
        const QRectF dot = paletteDotRect(slot);
        const std::optional<QColor> colour = slot == 0 ? std::nullopt : CardTheme::paletteColor(slot);
        p.setPen(slot == currentEntry ? QPen(ring, 1.5) : QPen(CardTheme::cardBorder(), 1));
        p.setBrush(colour.value_or(CardTheme::cardSurface()));
        p.drawEllipse(dot);
        if (!colour) {
            // "No colour" is a struck-through white dot.
            p.setPen(QPen(CardTheme::tertiaryInk(), 1.2));
            p.drawLine(dot.bottomLeft() + QPointF(2.5, -2.5), dot.topRight() + QPointF(-2.5, 2.5));
        }
    }
    p.restore();
}

}  // namespace tivorel
