// How a card stands on the canvas: the keyboard after a press, the drop target under a carried
// card, the attention flash, reading zoom, and the focus state in which one card fills the
// canvas over a dimmed backdrop. Also the card actions that open windows or lead elsewhere.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasMotion.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPalette>
#include <QPen>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>

namespace tivorel {

namespace {

QPainterPath ringAround(const QRectF& frame, double inset)
{
    QPainterPath path;
    path.addRoundedRect(frame.adjusted(-inset, -inset, inset, inset), NativeCardView::cornerRadius + inset,
                        NativeCardView::cornerRadius + inset);
    return path;
}

QGraphicsPathItem* makeRing(const QColor& colour, double screenWidth)
{
    auto* ring = new QGraphicsPathItem;
    QPen pen(colour, screenWidth);
    pen.setCosmetic(true);
    ring->setPen(pen);
    ring->setBrush(Qt::NoBrush);
    ring->setAcceptedMouseButtons(Qt::NoButton);
    return ring;
}

}  // namespace

// ---- Keyboard and raising -------------------------------------------------------------------

void NativeCanvasDocument::claimTheKeyboard(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    QGraphicsItem* focus = focusItem();
    // The card keeps the keyboard when it already holds it, for its text.
    if (view && focus && (focus == view || view->isAncestorOf(focus)))
        return;
    if (focus)
        focus->clearFocus();
    if (m_scroll && !m_scroll->hasFocus())
        m_scroll->setFocus(Qt::MouseFocusReason);
}

// ---- Drop target and attention ----------------------------------------------------------------

void NativeCanvasDocument::highlightDropTarget(const std::optional<QUuid>& id)
{
    if (id == m_dropTargetID)
        return;
    m_dropTargetID = id;
    NativeCardView* view = id ? m_cardViews.value(*id) : nullptr;
    if (!view) {
        if (m_dropRing)
            m_dropRing->hide();
        return;
    }
    if (!m_dropRing) {
        m_dropRing = makeRing(QGuiApplication::palette().color(QPalette::Highlight), 3);
        addItem(m_dropRing);
    }
    m_dropRing->setPath(ringAround(view->frame(), 4));
    m_dropRing->setZValue(view->zValue() + 0.5);
    m_dropRing->show();
}

void NativeCanvasDocument::flashAttention(const QUuid& id, double delay)
{
    // A flash is movement, which a desktop asking for less motion goes without.
    if (!m_cardViews.contains(id) || NativeCardView::reducesMotion)
        return;
    QPointer<NativeCanvasDocument> self(this);
    const auto flash = [self, id] {
        if (!self)
            return;
        NativeCardView* view = self->m_cardViews.value(id);
        if (!view)
            return;
        QGraphicsPathItem*& ring = self->m_flashRings[id];
        if (!ring) {
            ring = makeRing(QGuiApplication::palette().color(QPalette::Highlight), 2.5);
            self->addItem(ring);
        }
        ring->setPath(ringAround(view->frame(), 3));
        ring->setTransformOriginPoint(view->frame().center());
        ring->setZValue(view->zValue() + 0.5);
        ring->setOpacity(0);
        // The ring comes up quickly, holds, and fades; it pops a little larger at first.
        auto* pulse = new QVariantAnimation(self);
        pulse->setDuration(1100);
        pulse->setStartValue(0.0);
        pulse->setEndValue(1.0);
        pulse->setEasingCurve(NativeCanvasMotion::quickCurve());
        QObject::connect(pulse, &QVariantAnimation::valueChanged, self, [self, id](const QVariant& v) {
            QGraphicsPathItem* r = self->m_flashRings.value(id);
            if (!r)
                return;
            const double t = v.toDouble();
            r->setOpacity(t < 0.15 ? t / 0.15 : t <= 0.6 ? 1.0 : std::max(0.0, (1 - t) / 0.4));
            r->setScale(t < 0.2 ? 1.04 - 0.04 * (t / 0.2) : 1.0);
        });
        QObject::connect(pulse, &QVariantAnimation::finished, self, [self, id] {
            if (QGraphicsPathItem* r = self->m_flashRings.take(id)) {
                self->removeItem(r);
                delete r;
            }
        });
        pulse->start(QAbstractAnimation::DeleteWhenStopped);
    };
    if (delay <= 0)
        flash();
    else
        QTimer::singleShot(int(delay * 1000), this, flash);
}

bool NativeCanvasDocument::isFlashing(const QUuid& id) const { return m_flashRings.contains(id); }

// ---- Reading zoom -----------------------------------------------------------------------------

void NativeCanvasDocument::adjustReadingZoom(double delta, const QUuid& id)
{
    if (m_model)
        m_model->setReadingZoom(m_model->readingZoom(id) * (1 + delta), id);
    if (NativeCardView* view = m_cardViews.value(id))
        view->refreshReadingZoom();
}

void NativeCanvasDocument::resetReadingZoom(const QUuid& id)
{
    if (m_model)
        m_model->setReadingZoom(1, id);
    if (NativeCardView* view = m_cardViews.value(id))
        view->refreshReadingZoom();
}

// ---- A card filling the canvas ------------------------------------------------------------------

NativeCardView* NativeCanvasDocument::cardFillingCanvas() const
{
    for (NativeCardView* v : m_cardViews) {
        if (v->fillsCanvas())
            return v;
    }
    return nullptr;
}

bool NativeCanvasDocument::showsFocusBackdrop() const { return m_focusBackdrop && m_focusBackdrop->isVisible(); }

void NativeCanvasDocument::updateFocusBackdrop()
{
    NativeCardView* filling = cardFillingCanvas();
    const std::optional<QUuid> id = filling ? std::optional<QUuid>(filling->card().id) : std::nullopt;
    if (m_model)
        m_model->setFilledCardID(id);
    if (!filling) {
        if (m_focusBackdrop)
            m_focusBackdrop->hide();
        return;
    }
    if (!m_focusBackdrop) {
        m_focusBackdrop = new QGraphicsRectItem;
        m_focusBackdrop->setPen(Qt::NoPen);
        // Presses go through it: the document ends the filling and lets them carry on.
        m_focusBackdrop->setAcceptedMouseButtons(Qt::NoButton);
        addItem(m_focusBackdrop);
    }
    // A nearly opaque sheet of the canvas's own ground, so the rest of the canvas recedes
    // rather than darkens, in the light and the dark look alike.
    QColor sheet = m_surface.groundColor();
    sheet.setAlphaF(0.88);
    m_focusBackdrop->setBrush(sheet);
    if (m_scroll) {
        const QRectF visible = m_scroll->unobscuredDocumentRect();
        m_focusBackdrop->setRect(visible);
        filling->updateExpandedFrame(visible, m_scroll->magnification());
    }
    // The backdrop goes above every card, and the filling card above it.
    m_focusBackdrop->setZValue(++m_topZ);
    filling->setZValue(++m_topZ);
    m_focusBackdrop->show();
}

void NativeCanvasDocument::collapseWhateverIsFilling()
{
    NativeCardView* filling = cardFillingCanvas();
    if (!filling)
        return;
    // The page inside the card closes first; closing it also gives the card its frame back.
    if (filling->textPageIsInCard())
        filling->closeTextPageEditor(true);
    else
        filling->toggleExpanded();
}

void NativeCanvasDocument::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (NativeCardView* filling = cardFillingCanvas(); filling && !filling->frame().contains(event->scenePos()))
        collapseWhateverIsFilling();
    QGraphicsScene::mousePressEvent(event);
}

void NativeCanvasDocument::pauseAllWebPreviews()
{
    for (NativeCardView* v : std::as_const(m_cardViews)) {
        if (closeWorkingWindow && hasWorkingWindow && hasWorkingWindow(v->card().id))
            closeWorkingWindow(v->card().id);
        quietCardView(v);
        // Nothing stays active, so no card keeps a live page or an editor awake.
        if (v->isActive())
            v->setActive(false);
    }
    m_activeCardID.reset();
}

// ---- Windows from a card ------------------------------------------------------------------------

bool NativeCanvasDocument::canOpenInWindow(const QUuid& id) const
{
    const NativeCardView* view = m_cardViews.value(id);
    if (!view)
        return false;
    const VelmCard& card = view->card();
    // A web page opens whatever became of a file it once named.
    if (card.kind == CardKind::link)
        return true;
    if (card.fileIsMissing.value_or(false))
        return false;
    switch (card.kind) {
    case CardKind::text:
        return true;
    case CardKind::image:
    case CardKind::file:
        return card.filePath.has_value() && !card.filePath->isEmpty();
    default:
        return false;
    }
}

bool NativeCanvasDocument::openInWindow(const QUuid& id)
{
    if (!hasWorkingLayer() || !m_scroll || !canOpenInWindow(id))
        return false;
    toggleWorking(id);
    return true;
}

void NativeCanvasDocument::toggleWorking(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    if (!view || !m_scroll || !canOpenInWindow(id))
        return;
    if (!hasWorkingLayer()) {
        fillTheCanvasWithoutWindows(view);
        return;
    }
    const std::optional<bool> parked = workingEntryIsParked ? workingEntryIsParked(id) : std::nullopt;
    if (parked) {
        if (*parked && bringBackWorkingWindow)
            bringBackWorkingWindow(id);
        else if (!*parked && parkWorkingWindow)
            parkWorkingWindow(id);
        return;
    }
    if (openWorkingWindow)
        openWorkingWindow(id);
}

void NativeCanvasDocument::toggleTextPageEditor(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    if (!view)
        return;
    if (hasWorkingLayer())
        toggleWorking(id);
    else
        fillTheCanvasWithoutWindows(view);
}

void NativeCanvasDocument::fillTheCanvasWithoutWindows(NativeCardView* view)
{
    // A note's page opens inside the card, which fills the canvas while it is open; closing
    // the page gives the card its place back. Other cards fill the canvas themselves.
    if (view->card().kind != CardKind::text) {
        view->toggleExpanded();
        return;
    }
    if (view->textPageIsInCard()) {
        view->closeTextPageEditor(true);
        return;
    }
    view->setExpanded(true);
    view->openTextPageEditor();
    if (!view->textPageEditor())
        view->setExpanded(false);  // a note whose file is missing has no page to show
}

bool NativeCanvasDocument::previewCard(const QUuid& id, bool toggling)
{
    return openFloating ? openFloating(id, toggling) : false;
}

void NativeCanvasDocument::openOnDoubleClick(const QUuid& id)
{
    if (NativeCardView* view = m_cardViews.value(id))
        view->openOnDoubleClick();
}

// ---- Navigation from a card ---------------------------------------------------------------------

void NativeCanvasDocument::openLinkedSource(const QUuid& id)
{
    if (!m_model)
        return;
    const std::optional<QUuid> source = m_model->linkedSource(id);
    if (!source || !m_cardViews.contains(*source))
        return;
    activateCard(*source);
    raiseCard(*source);
    if (!(hasWorkingWindow && hasWorkingWindow(*source)))
        toggleWorking(*source);
}

void NativeCanvasDocument::enterCanvas(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    if (!m_model || !view || !view->card().canvasPortalID)
        return;
    const QUuid target = *view->card().canvasPortalID;
    if (!NativeCardView::reducesMotion) {
        if (playEnteringFlight)
            playEnteringFlight(view);
        else
            playFlightIntoCanvas(view);
    }
    m_model->enterCanvas(target);
}

void NativeCanvasDocument::playFlightIntoCanvas(NativeCardView* view)
{
    if (!m_scroll || !m_scroll->viewport())
        return;
    QWidget* viewport = m_scroll->viewport();
    const QRect from = m_scroll->mapFromScene(view->frame()).boundingRect().intersected(viewport->rect());
    if (from.isEmpty())
        return;
    // A picture of the card grows to the whole canvas while it fades, as the canvas opens.
    auto* picture = new QLabel(viewport);
    picture->setPixmap(viewport->grab(from));
    picture->setScaledContents(true);
    picture->setGeometry(from);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(opacity);
    picture->show();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.77, 0), QPointF(0.175, 1), QPointF(1, 1));
    auto* group = new QParallelAnimationGroup(picture);
    auto* grow = new QPropertyAnimation(picture, "geometry", group);
    grow->setDuration(360);
    grow->setEasingCurve(curve);
    grow->setEndValue(viewport->rect());
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(360);
    fade->setEasingCurve(curve);
    fade->setEndValue(0.0);
    group->addAnimation(grow);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
    group->start();
}

}  // namespace tivorel
