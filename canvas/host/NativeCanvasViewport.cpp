#include "canvas/host/NativeCanvasViewport.h"

#include "canvas/host/NativeCanvasGeometry.h"

#include <cmath>

namespace tivorel {

NativeCanvasViewport::NativeCanvasViewport(NativeCanvasModel* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_flushViewport(debounce::viewportReport, [this] { writeViewportToTheStore(); }, this)
    , m_flushZoom(debounce::viewportReport,
                  [this] {
                      if (!m_pendingZoom)
                          return;
                      const double value = *m_pendingZoom;
                      m_pendingZoom.reset();
                      emit zoomPublished(value);
                  },
                  this)
{
}

void NativeCanvasViewport::publishZoom(double magnification)
{
    m_pendingZoom = magnification;
    m_flushZoom.schedule();
}

void NativeCanvasViewport::recordViewport(const QRectF& documentRect, double magnification)
{
    if (isRestoringViewport || !m_model)
        return;
    const QRectF canvasRect = NativeCanvasGeometry::toCanvas(documentRect);
    m_pendingViewport = Pending{m_model->activeBoardID(), CanvasViewport::fromRect(canvasRect), magnification};
    m_flushViewport.schedule();
}

void NativeCanvasViewport::writeViewportToTheStore()
{
    if (!m_pendingViewport)
        return;
    const Pending pending = *m_pendingViewport;
    m_pendingViewport.reset();
    if (!m_model)
        return;

    // A viewport recorded for a canvas that is no longer shown must not move the live one.
    if (pending.board == m_model->activeBoardID())
        m_model->setCanvasViewport(pending.viewport);

    if (m_lastRecordedState && m_lastRecordedState->board == pending.board) {
        const CanvasViewState& s = m_lastRecordedState->state;
        if (std::abs(s.x - pending.viewport.x) < positionThreshold
            && std::abs(s.y - pending.viewport.y) < positionThreshold
            && std::abs(s.zoom - pending.magnification) < zoomThreshold)
            return;
    }
    m_lastRecordedState = Recorded{pending.board, CanvasViewState{pending.viewport.x, pending.viewport.y,
                                                                  pending.magnification, std::nullopt}};
    m_model->updateViewState(pending.board, pending.viewport, pending.magnification);
}

NativeCanvasViewport::Focus NativeCanvasViewport::takePendingFocus()
{
    if (!m_model)
        return {};
    const std::optional<CanvasFocusRequest> request = m_model->cardFocusRequest();
    if (!request || request->token == m_lastFocusToken)
        return {};
    m_lastFocusToken = request->token;
    return Focus{m_model->card(request->cardID), request->toLeftOpen, request->flies};
}

std::optional<VelmCard> NativeCanvasViewport::offscreenAnchor(const QList<VelmCard>& ordered,
                                                              const CanvasViewport& visible)
{
    if (ordered.isEmpty())
        return std::nullopt;
    const QRectF v = visible.rect();
    for (const VelmCard& card : ordered) {
        if (NativeCanvasGeometry::meets(v, QRectF(card.x, card.y, card.width, card.height)))
            return std::nullopt;
    }
    return ordered.first();
}

}  // namespace tivorel
