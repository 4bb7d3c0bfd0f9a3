#include "store/core/VelmStore_ViewStates.h"

#include "store/core/VelmStore.h"

#include <QLoggingCategory>

#include <cmath>

namespace tivorel {

Q_LOGGING_CATEGORY(lcViewStates, "tivorel.store.viewstates")

VelmStore_ViewStates::VelmStore_ViewStates(VelmStore& store)
    : m_store(store)
{
}

CanvasViewState VelmStore_ViewStates::viewState(const std::optional<QUuid>& boardID) const
{
    return m_store.viewStates().value(boardKey(boardID), CanvasViewState{0, 0, 1, std::nullopt});
}

void VelmStore_ViewStates::updateViewState(const std::optional<QUuid>& boardID, const CanvasViewport& viewport,
                                           double zoom)
{
    if (!viewport.isFinite() || !std::isfinite(zoom)) {
        qCWarning(lcViewStates) << "ignored a view that is not finite" << viewport.rect() << zoom;
        return;
    }
    m_store.viewStates().insert(boardKey(boardID), CanvasViewState{viewport.x + viewport.width / 2,
                                                                   viewport.y + viewport.height / 2, zoom, true});
    if (viewport.width > 0 && viewport.height > 0)
        m_store.setLastCanvasSize(QSizeF(viewport.width * zoom, viewport.height * zoom));
    m_store.scheduleViewStateSave();
}

QPointF VelmStore_ViewStates::viewCentre(const std::optional<QUuid>& boardID) const
{
    const CanvasViewState state = viewState(boardID);
    if (state.holdsTheMiddle.value_or(false))
        return {state.x, state.y};
    const auto& visible = m_store.canvasViewport();
    const double halfWidth = visible ? visible->width / 2 : 640;
    const double halfHeight = visible ? visible->height / 2 : 400;
    return {state.x + halfWidth, state.y + halfHeight};
}

}  // namespace tivorel
