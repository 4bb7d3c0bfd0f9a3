// Lazy building and release of card views on the canvas document.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QTimer>

namespace tivorel {

namespace geo = NativeCanvasGeometry;
namespace lazy = NativeCanvasLazyBuilding;

QRectF NativeCanvasDocument::incomingViewport() const
{
    QSizeF size(1200, 800);
    double zoom = 1;
    CanvasViewState state;
    if (m_model) {
        state = m_model->viewState(m_model->activeBoardID());
        zoom = geo::clampMagnification(state.zoom);
    }
    if (m_scroll) {
        const QSizeF viewSize = m_scroll->viewSize();
        if (viewSize.width() > 1 && viewSize.height() > 1)
            size = viewSize;
    }
    const QSizeF docSize(size.width() / zoom, size.height() / zoom);
    const QPointF p = geo::toDocument(QPointF(state.x, state.y));
    if (state.holdsTheMiddle.value_or(false))
        return {p.x() - docSize.width() / 2, p.y() - docSize.height() / 2, docSize.width(), docSize.height()};
    return {p, docSize};
}

std::optional<QRectF> NativeCanvasDocument::currentViewport() const
{
    if (!m_scroll)
        return std::nullopt;
    const QRectF r = m_scroll->unobscuredDocumentRect();
    if (r.width() > 1 && r.height() > 1)
        return r;
    if (m_model)
        return incomingViewport();
    return std::nullopt;
}

void NativeCanvasDocument::openWithWhatFits(const QList<VelmCard>& cards)
{
    const double start = clock();
    lazy::openWithWhatFits(
        cards, incomingViewport(), [&] { return clock() - start; }, [this](const VelmCard& c) { buildCardView(c); },
        [this](const VelmCard& c) { m_waiting.put(c); });
}

QList<VelmCard> NativeCanvasDocument::cardsToBuildNow(const QRectF& viewport)
{
    // The waiting list can hold thousands of cards; it is walked, not copied.
    const lazy::WaitingVisitor waiting = [this](const std::function<void(const VelmCard&)>& visit) {
        m_waiting.forEach(visit);
    };
    return lazy::cardsToBuildNow(waiting, m_waiting.size(), int(m_cardViews.size()), viewport, [&](int count) {
        releaseFarCards(count, viewport);
        return int(m_cardViews.size());
    });
}

void NativeCanvasDocument::releaseFarCards(int count, const QRectF& viewport)
{
    if (count + m_cardViews.size() - lazy::liveViewCap <= 0)
        return;
    const std::optional<QUuid> selected = m_model ? m_model->selectedID() : std::nullopt;
    // The view holding the keyboard (an in-place editor) must not vanish under the typing.
    QGraphicsItem* focus = focusItem();
    QList<lazy::LiveView> live;
    live.reserve(m_cardViews.size());
    for (auto it = m_cardViews.cbegin(); it != m_cardViews.cend(); ++it) {
        NativeCardView* v = it.value();
        const bool holdsFocus = focus && (focus == v || v->isAncestorOf(focus));
        const bool isProtected = (selected && *selected == it.key())
            || (hasWorkingWindow && hasWorkingWindow(it.key())) || holdsFocus || v->isEditingInPlace();
        live.append({it.key(), v->frame(), isProtected});
    }
    for (const QUuid& id : lazy::viewsToRelease(live, count, viewport)) {
        NativeCardView* v = m_cardViews.take(id);
        quietCardView(v);
        removeItem(v);
        m_waiting.put(v->card());
        m_farParked.insert(id, v);
        m_farParkedOrder.removeOne(id);
        m_farParkedOrder.append(id);
    }
    while (m_farParkedOrder.size() > lazy::farParkedCap) {
        const QUuid oldest = m_farParkedOrder.takeFirst();
        dropView(m_farParked.take(oldest));
    }
}

void NativeCanvasDocument::quietCardView(NativeCardView* view)
{
    if (!view)
        return;
    // Where the reader was goes first, while the view still shows it.
    view->reportReadingPlace();
    if (view->isEditingInPlace()) {
        view->publishCompactBody();
        view->endEditingInPlace();
    }
    if (view->textPageEditor())
        view->closeTextPageEditor(false);
    if (view->liveWidget())
        view->pausePreview();
}

void NativeCanvasDocument::buildOrBringBack(const VelmCard& card)
{
    m_waiting.remove(card.id);
    if (m_cardViews.contains(card.id))
        return;
    if (NativeCardView* v = m_farParked.take(card.id)) {
        m_farParkedOrder.removeOne(card.id);
        m_cardViews.insert(card.id, v);
        placeInCardOrder(v);
        // The canvas may have zoomed, and the selection changed, while the view was away.
        v->updateGlance(v->scale());
        v->setMultiSelected(m_model && m_model->multiSelection().contains(card.id));
        if (!(v->card() == card))
            v->sync(card, false);
        return;
    }
    buildCardView(card);
}

void NativeCanvasDocument::buildTheWaitingCards()
{
    if (m_buildingIsScheduled || m_waiting.isEmpty())
        return;
    if (lazy::isLargeCanvas(liveAndWaiting())) {
        if (const std::optional<QRectF> v = currentViewport(); v && cardsToBuildNow(*v).isEmpty())
            return;
    }
    m_buildingIsScheduled = true;
    const QRectF fallback = incomingViewport();
    QPointer<NativeCanvasDocument> self(this);
    QTimer::singleShot(int(std::lround(lazy::passDelay * 1000)), this, [self, fallback] {
        if (self)
            self->runScheduledPass(fallback);
    });
}

void NativeCanvasDocument::runScheduledPass(QRectF fallback)
{
    if (!m_model || !m_scroll) {
        m_buildingIsScheduled = false;
        return;
    }
    m_buildingIsScheduled = false;
    const bool large = lazy::isLargeCanvas(liveAndWaiting());
    if (large && isMoving()) {
        buildTheWaitingCards();
        return;
    }
    QList<VelmCard> batch = large ? cardsToBuildNow(currentViewport().value_or(fallback)) : m_waiting.cards();
    batch = lazy::nearestFirst(batch, lazy::canvasCentre(fallback));
    const double start = clock();
    lazy::runWithinBudget(batch, lazy::passBudget, true, [&] { return clock() - start; },
                          [this](const VelmCard& c) { buildOrBringBack(c); });
    buildTheWaitingCards();
}

void NativeCanvasDocument::buildAnyWaitingCardsNowInView(const QRectF& viewport)
{
    if (m_waiting.isEmpty() || !m_model || !m_scroll)
        return;
    const QRectF ahead = lazy::buildAheadArea(viewport);
    QList<VelmCard> near;
    m_waiting.forEach([&](const VelmCard& c) {
        if (geo::meets(geo::documentRect(c), ahead))
            near.append(c);
    });
    if (near.isEmpty())
        return;
    near = lazy::nearestFirst(near, lazy::canvasCentre(viewport));
    if (lazy::isLargeCanvas(liveAndWaiting()))
        releaseFarCards(int(near.size()), viewport);
    const double budget = isMoving() ? lazy::movingInViewBudget : lazy::inViewBudget;
    const double start = clock();
    lazy::runWithinBudget(near, budget, false, [&] { return clock() - start; },
                          [this](const VelmCard& c) { buildOrBringBack(c); });
}

}  // namespace tivorel
