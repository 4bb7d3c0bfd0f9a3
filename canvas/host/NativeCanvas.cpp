#include "canvas/host/NativeCanvas.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/host/NativeCanvasViewport.h"

#include <QEasingCurve>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace tivorel {

namespace geo = NativeCanvasGeometry;

namespace {

// A card's new name, asked over the canvas; none when the person cancels.
std::optional<QString> cardNameFromDialog(QWidget* parent, const QString& present)
{
    bool accepted = false;
    const QString typed = QInputDialog::getText(parent, L("重命名"), L("名字"), QLineEdit::Normal, present, &accepted);
    return accepted ? std::optional<QString>(typed) : std::nullopt;
}

}  // namespace

NativeCanvas::NativeCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nativeCanvas"));
    m_document = new NativeCanvasDocument(this);
    m_scroll = new NativeCanvasScrollView(m_document, this);
    m_scroll->setSurface(&m_document->surface());
    m_viewport = new NativeCanvasViewport(nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(m_viewport, &NativeCanvasViewport::zoomPublished, this, &NativeCanvas::zoomChanged);

    QPointer<NativeCanvasDocument> doc(m_document);
    QPointer<NativeCanvasScrollView> scroll(m_scroll);
    m_scroll->cardAt = [doc](QPointF p) { return doc && doc->cardUnder(p); };
    m_scroll->onZoom = [this](double m) { m_viewport->publishZoom(m); };
    m_scroll->onViewport = [this, doc, scroll](const QRectF& rect) {
        if (!scroll)
            return;
        const double m = scroll->magnification();
        if (doc)
            doc->updateViewport(rect, m);
        m_viewport->recordViewport(rect, m);
        if (m_model)
            m_model->noteViewport(geo::toCanvas(rect.topLeft()), m);
    };
    m_scroll->onDrop = [this](const QMimeData* mime, QPointF at) { return m_model && m_model->dropOnCanvas(mime, at); };
    m_scroll->canTakeDrop = [this](const QMimeData* mime) { return m_model && m_model->canDropOnCanvas(mime); };

    NativeCanvasController& controller = m_scroll->controller();
    controller.onEmptyPress = [doc] {
        if (doc)
            doc->pressOnEmptyCanvas(true);
    };
    controller.onEmptyPressSelection = [this](bool shift) {
        if (!shift && m_model)
            m_model->clearMultiSelection();
    };
    controller.onEmptyDoubleClick = [doc](QPointF p) {
        if (doc)
            doc->doubleClickOnEmptyCanvas(p);
    };
    controller.onMarquee = [doc](const QRectF& r, bool adding) {
        if (doc)
            doc->sweepMarquee(r, adding);
    };
    controller.onEmptyClickReleased = [doc] {
        if (doc)
            doc->clickReleasedOnEmptyCanvas();
    };
    controller.onEmptyContextMenu = [doc](QPointF p, QPoint screenPoint) {
        if (doc)
            doc->showCanvasMenu(p, screenPoint);
    };
    m_document->showAllCards = [this] { fitAllCards(); };
    m_document->askForCardName = [scroll](const QString& present) { return cardNameFromDialog(scroll, present); };
}

void NativeCanvas::setDark(bool dark)
{
    if (dark == m_document->surface().isDark() && dark == CardTheme::isDark())
        return;
    CardTheme::setDark(dark);
    m_document->surface().setDark(dark);
    m_document->refreshAppearance();
    m_scroll->refreshAppearance();
}

bool NativeCanvas::isDark() const { return m_document->surface().isDark(); }

NativeCanvas::~NativeCanvas()
{
    // Leaving the window puts every card at rest: live pages pause and reading places are kept.
    m_document->pauseAllWebPreviews();
    if (m_model)
        m_model->setPasteAnchorProvider({});
}

void NativeCanvas::setModel(NativeCanvasModel* model)
{
    if (m_model == model)
        return;
    disconnect(m_modelConnection);
    if (m_model)
        m_model->setPasteAnchorProvider({});
    m_model = model;
    delete m_viewport;
    m_viewport = new NativeCanvasViewport(model, this);
    connect(m_viewport, &NativeCanvasViewport::zoomPublished, this, &NativeCanvas::zoomChanged);
    if (!model)
        return;
    m_modelConnection = connect(model, &NativeCanvasModel::changed, this, &NativeCanvas::scheduleUpdate);
    QPointer<NativeCanvasScrollView> scroll(m_scroll);
    model->setPasteAnchorProvider([scroll]() -> std::optional<QPointF> {
        return scroll ? scroll->canvasPointUnderPointer() : std::nullopt;
    });

    // The first view: the active canvas's stored zoom now, its place once the view has a size.
    const CanvasViewState state = model->viewState(model->activeBoardID());
    m_lastBoardID = model->activeBoardID();
    m_scroll->setTransform(QTransform::fromScale(geo::clampMagnification(state.zoom),
                                                 geo::clampMagnification(state.zoom)));
    m_document->sync(model->visibleCards(), model, m_scroll);
    QPointer<NativeCanvas> self(this);
    QTimer::singleShot(0, this, [self, state] {
        if (!self || !self->m_model)
            return;
        self->m_viewport->isRestoringViewport = true;
        self->placeFromState(state);
        self->m_viewport->isRestoringViewport = false;
        self->m_placed = true;
        self->m_scroll->publishViewport();
        self->m_viewport->publishZoom(self->m_scroll->magnification());
    });
}

void NativeCanvas::setChromeInsets(const QMarginsF& insets) { m_scroll->setChromeInsets(insets); }

void NativeCanvas::setTopReserve(double reserve) { m_scroll->setTopReserve(reserve); }

void NativeCanvas::setZoomCommand(const std::optional<CanvasZoomCommand>& command)
{
    m_zoomCommand = command;
    scheduleUpdate();
}

void NativeCanvas::setReleaseTextFocus(std::function<void()> release) { m_document->releaseTextFocus = std::move(release); }

void NativeCanvas::scheduleUpdate()
{
    // Many published changes in one turn of the event loop make one update.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QPointer<NativeCanvas> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_updateQueued = false;
        self->updateCanvas();
    });
}

void NativeCanvas::placeFromState(const CanvasViewState& state)
{
    const double zoom = geo::clampMagnification(state.zoom);
    m_scroll->setTransform(QTransform::fromScale(zoom, zoom));
    QPointF centre = geo::toDocument(QPointF(state.x, state.y));
    // Older states hold the top-left corner of the view rather than its middle.
    if (!state.holdsTheMiddle.value_or(false)) {
        const QRectF u = m_scroll->unobscuredDocumentRect();
        centre += QPointF(u.width() / 2, u.height() / 2);
    }
    m_scroll->showCanvas(centre);
}

void NativeCanvas::updateCanvas()
{
    if (!m_model)
        return;
    const QList<VelmCard> cards = m_model->visibleCards();
    m_document->sync(cards, m_model, m_scroll);
    m_scroll->setMinimapVisible(m_model->showsCanvasMinimap());
    m_scroll->updateMinimap(cards);
    const NativeCanvasViewport::Focus focus = m_viewport->takePendingFocus();
    if (m_lastBoardID != m_model->activeBoardID() || m_lastViewRestoreToken != m_model->viewRestoreToken()) {
        restoreView();
        // On a canvas that just came in the card is shown directly, without a flight.
        if (focus.card) {
            m_document->collapseWhateverIsFilling();
            showFocusedCard(focus);
        }
        m_scroll->publishViewport();
        return;
    }
    if (focus.card) {
        // A card filling the canvas would hide the card asked for; the flash waits for it to go.
        const bool somethingWasFilling = m_document->cardFillingCanvas() != nullptr;
        m_document->collapseWhateverIsFilling();
        if (focus.flies || focus.toLeftOpen) {
            showFocusedCard(focus);
        } else {
            center(*focus.card, true);
            m_document->flashAttention(focus.card->id, somethingWasFilling ? 0.22 : 0);
        }
    }
    runZoomCommand();
    m_scroll->publishViewport();
}

void NativeCanvas::showFocusedCard(const NativeCanvasViewport::Focus& focus)
{
    // A card left open is shown a little above the middle, where its dot is easy to see, and
    // its dot glows; any other card flashes.
    QPointF target = geo::documentRect(*focus.card).center();
    if (focus.toLeftOpen)
        target.ry() += 0.1 * m_scroll->unobscuredDocumentRect().height();
    m_scroll->showCanvas(target);
    if (focus.toLeftOpen)
        m_document->glowLeftOpenDot(focus.card->id);
    else
        m_document->flashAttention(focus.card->id, 0);
}

void NativeCanvas::restoreView()
{
    // The canvas being left keeps its last view, written under its own id before the new
    // canvas's view is applied.
    m_viewport->cancelPendingViewport();
    m_viewport->writeViewportToTheStore();
    m_lastViewRestoreToken = m_model->viewRestoreToken();
    m_viewport->isRestoringViewport = true;
    m_lastBoardID = m_model->activeBoardID();
    const CanvasViewState state = m_model->viewState(m_lastBoardID);
    placeFromState(state);
    m_viewport->publishZoom(m_scroll->magnification());
    // A canvas never opens on empty ground: with nothing in view, show its newest card.
    const CanvasViewport visible = CanvasViewport::fromRect(geo::toCanvas(m_scroll->unobscuredDocumentRect()));
    if (const std::optional<VelmCard> anchor = NativeCanvasViewport::offscreenAnchor(m_model->recentFirstCards(), visible))
        m_scroll->showCanvas(geo::documentRect(*anchor).center());
    m_viewport->isRestoringViewport = false;
}

void NativeCanvas::center(const VelmCard& card, bool animated)
{
    const QPointF target = geo::documentRect(card).center();
    const QPointF travel = target - m_scroll->unobscuredDocumentRect().center();
    if (m_centring)
        m_centring->stop();
    // A card already about in the middle, a canvas not on screen or a desktop asking for less
    // motion gets a jump.
    if (!animated || NativeCardView::reducesMotion || !m_scroll->isVisible() || std::hypot(travel.x(), travel.y()) <= 8) {
        m_scroll->showCanvas(target);
        return;
    }
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.77, 0), QPointF(0.175, 1), QPointF(1, 1));
    const QPointF from = m_scroll->visibleOrigin();
    auto* move = new QVariantAnimation(this);
    move->setDuration(360);
    move->setEasingCurve(curve);
    move->setStartValue(from);
    move->setEndValue(from + travel);
    QPointer<NativeCanvasScrollView> scroll(m_scroll);
    connect(move, &QVariantAnimation::valueChanged, this, [scroll](const QVariant& origin) {
        if (scroll)
            scroll->setVisibleOrigin(origin.toPointF());
    });
    connect(move, &QVariantAnimation::finished, this, [scroll] {
        if (scroll)
            scroll->publishViewport();
    });
    m_centring = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void NativeCanvas::runZoomCommand()
{
    if (!m_zoomCommand || m_zoomCommand->token == m_lastZoomCommandToken)
        return;
    m_lastZoomCommandToken = m_zoomCommand->token;
    if (m_zoomCommand->fitsEverything) {
        fitAllCards();
        return;
    }
    const double target = geo::clampMagnification(m_zoomCommand->zoom);
    m_scroll->setMagnificationCentred(target, m_scroll->unobscuredDocumentRect().center());
    m_viewport->publishZoom(m_scroll->magnification());
}

void NativeCanvas::fitAllCards()
{
    if (!m_model)
        return;
    const QList<VelmCard> cards = m_model->visibleCards();
    if (cards.isEmpty())
        return;
    QRectF all;
    for (const VelmCard& c : cards)
        all = all.isNull() ? geo::documentRect(c) : all.united(geo::documentRect(c));
    constexpr double margin = 60;
    const double m = geo::flooredMagnification(m_scroll->magnification());
    m_scroll->magnifyToFit(all.adjusted(-margin / m, -margin / m, margin / m, margin / m));
    m_viewport->publishZoom(m_scroll->magnification());
    m_scroll->publishViewport();
}

}  // namespace tivorel
