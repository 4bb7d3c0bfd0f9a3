#include "canvas/host/NativeCanvas.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasMotion.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/host/NativeCanvasViewport.h"

#include <QEasingCurve>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QGraphicsScene>

#include <cmath>

namespace tivorel {

namespace geo = NativeCanvasGeometry;
namespace motion = NativeCanvasMotion;

namespace {
// Fitting every card leaves this much room around them, in view points.
constexpr double kFitMargin = 60;
// A zoom step smaller than this is applied at once.
constexpr double kSmallestGlidedZoomStep = 0.005;
// A glide to a card already this close to the middle (document points) is a jump.
constexpr double kCentringJump = 8;
// A flight to a point this close is a jump.
constexpr double kFlightJump = 1;
// Zoom in and out step by a tenth.
constexpr double kZoomStep = 0.1;
}  // namespace

namespace {

// A card's new name, asked over the canvas; none when the person cancels.
std::optional<QString> cardNameFromDialog(QWidget* parent, const QString& present)
{
    bool accepted = false;
    const QString typed = QInputDialog::getText(parent, L("重命名"), L("名字"), QLineEdit::Normal, present, &accepted);
    return accepted ? std::optional<QString>(typed) : std::nullopt;
}

std::optional<QString> addressFromDialog(QWidget* parent)
{
    bool accepted = false;
    const QString typed =
        QInputDialog::getText(parent, L("输入网址或搜索"), L("网址或要搜索的词"), QLineEdit::Normal, QString(), &accepted);
    return accepted ? std::optional<QString>(typed) : std::nullopt;
}

bool agreedInDialog(QWidget* parent, const QString& message, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    QPushButton* agree = box.addButton(L("删除"), QMessageBox::DestructiveRole);
    box.addButton(L("取消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == agree;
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
    // A group box's header, a connection line or a connection point takes the pointer as a card
    // does, so a press there is not a press on the empty canvas; the rest of a group box lets
    // it through.
    m_scroll->cardAt = [doc](QPointF p) {
        return doc && (doc->cardUnder(p) || doc->groupHeaderUnder(p) || doc->hasConnectionAt(p));
    };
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
    // A pinch over a card that fills the canvas zooms what the card shows, not the canvas.
    m_scroll->filledCardPinch = [doc](double delta) {
        NativeCardView* filling = doc ? doc->cardFillingCanvas() : nullptr;
        if (!filling)
            return false;
        filling->magnifyFilledContents(delta);
        return true;
    };
    m_scroll->cardWheel = [this](QPointF scenePoint, const QWheelEvent& event) {
        NativeCardView* card = nullptr;
        for (QGraphicsItem* item : m_scroll->scene()->items(scenePoint)) {
            for (QGraphicsItem* at = item; at && !card; at = at->parentItem())
                card = dynamic_cast<NativeCardView*>(at);
            if (card)
                break;
        }
        if (!card)
            return false;
        // A note typed into scrolls its own text under the pointer; Ctrl with the wheel still zooms.
        if (!(event.modifiers() & Qt::ControlModifier) && card->wheelInPlaceText(card->mapFromScene(scenePoint), event))
            return true;
        // Mouse wheels give angles (120 a notch); a notch zooms or pans as far as a touchpad's
        // step of about 12 points.
        QPointF delta = event.pixelDelta();
        if (delta.isNull())
            delta = QPointF(event.angleDelta()) / 10.0;
        return card->wheelPicture(card->mapFromScene(scenePoint), delta, event.modifiers() & Qt::ControlModifier);
    };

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
    m_document->askForAddress = [scroll] { return addressFromDialog(scroll); };
    m_document->confirmDeletingGroup = [scroll](const QString& message, const QString& detail) {
        return agreedInDialog(scroll, message, detail);
    };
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
    stopMovingTheView();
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
    disconnect(m_selectionConnection);
    if (m_model)
        m_model->setPasteAnchorProvider({});
    m_model = model;
    delete m_viewport;
    m_viewport = new NativeCanvasViewport(model, this);
    connect(m_viewport, &NativeCanvasViewport::zoomPublished, this, &NativeCanvas::zoomChanged);
    if (!model)
        return;
    m_modelConnection = connect(model, &NativeCanvasModel::changed, this, &NativeCanvas::scheduleUpdate);
    m_selectionConnection =
        connect(model, &NativeCanvasModel::multiSelectionChanged, this, &NativeCanvas::scheduleSelectionUpdate);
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

void NativeCanvas::zoomIn() { askToZoom(zoomShown() + kZoomStep, false); }

void NativeCanvas::zoomOut() { askToZoom(zoomShown() - kZoomStep, false); }

double NativeCanvas::zoomShown() const
{
    // While a zoom glides, the next step goes on from where it is going.
    return m_viewMove ? m_viewMoveTarget : m_scroll->magnification();
}

void NativeCanvas::zoomToActualSize() { askToZoom(1, false); }

void NativeCanvas::fitAllCards() { askToZoom(m_scroll->magnification(), true); }

void NativeCanvas::askToZoom(double zoom, bool fitsEverything)
{
    // Tokens go on from the last request, whoever made it, so each one is new.
    const int token = (m_zoomCommand ? m_zoomCommand->token : 0) + 1;
    setZoomCommand(CanvasZoomCommand{geo::clampMagnification(zoom), fitsEverything, token});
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

void NativeCanvas::scheduleSelectionUpdate()
{
    // A queued update pass shows the selection as well; several selections in one turn of the
    // event loop are shown once, as the last of them.
    if (m_updateQueued || m_selectionUpdateQueued)
        return;
    m_selectionUpdateQueued = true;
    QPointer<NativeCanvas> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_selectionUpdateQueued = false;
        if (self->m_model)
            self->m_document->showMultiSelection();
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
            flyToFocusedCard(focus);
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

void NativeCanvas::flyToFocusedCard(const NativeCanvasViewport::Focus& focus)
{
    QPointF target = geo::documentRect(*focus.card).center();
    if (focus.toLeftOpen)
        target.ry() += 0.1 * m_scroll->unobscuredDocumentRect().height();
    const QPointF travel = target - m_scroll->unobscuredDocumentRect().center();
    const double seconds = std::hypot(travel.x(), travel.y()) <= kFlightJump ? 0 : motion::viewMoveDuration;
    QPointer<NativeCanvasDocument> doc(m_document);
    const QUuid id = focus.card->id;
    const bool toLeftOpen = focus.toLeftOpen;
    moveTheView(m_scroll->magnification(), target, seconds, motion::viewMoveCurve(), [doc, id, toLeftOpen] {
        if (!doc)
            return;
        if (toLeftOpen)
            doc->glowLeftOpenDot(id);
        else
            doc->flashAttention(id, 0);
    });
}

void NativeCanvas::restoreView()
{
    // A flight or zoom under way belongs to the view being replaced.
    stopMovingTheView();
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
    // A card already about in the middle gets a jump.
    const bool glides = animated && std::hypot(travel.x(), travel.y()) > kCentringJump;
    moveTheView(m_scroll->magnification(), target, glides ? motion::viewMoveDuration : 0, motion::viewMoveCurve());
}

void NativeCanvas::stopMovingTheView()
{
    if (m_viewMove)
        m_viewMove->stop();  // a stopped move never finishes, so its arrival is dropped
    m_viewMove = nullptr;
}

void NativeCanvas::moveTheView(double magnification, QPointF centre, double seconds, const QEasingCurve& curve,
                               std::function<void()> arrival)
{
    stopMovingTheView();
    const double to = geo::clampMagnification(magnification);
    m_viewMoveTarget = to;
    // Off screen there is nothing to watch, and a desktop asking for less motion gets the
    // view where it is going at once.
    if (seconds <= 0 || NativeCardView::reducesMotion || !m_scroll->isVisible()) {
        m_scroll->setMagnificationCentred(to, centre);
        m_scroll->publishViewport();
        if (arrival)
            arrival();
        return;
    }
    const double from = m_scroll->magnification();
    const QPointF start = m_scroll->unobscuredDocumentRect().center();
    auto* move = new QVariantAnimation(this);
    move->setDuration(int(std::lround(seconds * 1000)));
    move->setEasingCurve(curve);
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    QPointer<NativeCanvasScrollView> scroll(m_scroll);
    // Every step is reported, as a pinch's are, so faces are held still, cards coming into view
    // are built and the grid follows while the view glides.
    connect(move, &QVariantAnimation::valueChanged, this, [scroll, from, to, start, centre](const QVariant& value) {
        if (!scroll)
            return;
        const double t = value.toDouble();
        scroll->setMagnificationCentred(from + (to - from) * t, start + (centre - start) * t);
        scroll->publishViewport();
    });
    QPointer<NativeCanvas> self(this);
    connect(move, &QVariantAnimation::finished, this, [self, to, centre, arrival] {
        if (!self)
            return;
        self->m_viewMove = nullptr;
        self->m_scroll->setMagnificationCentred(to, centre);
        self->m_scroll->publishViewport();
        if (arrival)
            arrival();
    });
    m_viewMove = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void NativeCanvas::runZoomCommand()
{
    if (!m_zoomCommand || m_zoomCommand->token == m_lastZoomCommandToken)
        return;
    m_lastZoomCommandToken = m_zoomCommand->token;
    QPointer<NativeCanvas> self(this);
    const auto publishReachedZoom = [self] {
        if (self)
            self->m_viewport->publishZoom(self->m_scroll->magnification());
    };
    if (m_zoomCommand->fitsEverything) {
        QList<QRectF> frames;
        for (const VelmCard& c : m_model->visibleCards())
            frames.append(geo::documentRect(c));
        // The cards are fitted into the part of the view the chrome leaves uncovered.
        const QRectF u = m_scroll->unobscuredDocumentRect();
        const double m = m_scroll->magnification();
        const std::optional<geo::FitShowingEverything> fit =
            geo::fitShowingEverything(frames, QSizeF(u.width() * m, u.height() * m), kFitMargin);
        if (!fit)
            return;
        moveTheView(fit->magnification, fit->centre, motion::viewMoveDuration, motion::viewMoveCurve(),
                    publishReachedZoom);
        return;
    }
    const double target = geo::clampMagnification(m_zoomCommand->zoom);
    const bool glides = std::abs(target - m_scroll->magnification()) > kSmallestGlidedZoomStep;
    // The zoom bar shows where the zoom is going while it glides there.
    if (glides)
        m_viewport->publishZoom(target);
    moveTheView(target, m_scroll->unobscuredDocumentRect().center(), glides ? motion::zoomStepDuration : 0,
                motion::quickCurve(), publishReachedZoom);
}

}  // namespace tivorel
