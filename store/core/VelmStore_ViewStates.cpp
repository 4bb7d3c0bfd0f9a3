#include "store/core/VelmStore_ViewStates.h"

#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QLoggingCategory>

#include <algorithm>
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

void VelmStore_ViewStates::showRecentlyDeletedFromStart(std::optional<double> header)
{
    // The window's paper: its top margin and its margin on the other sides.
    constexpr double paperTopMargin = 38;
    constexpr double paperMargin = 8;
    if (header)
        m_store.setRecentlyDeletedHeader(*header);
    const std::optional<VelmBoard> bin = m_store.library().recentlyDeleted().recentlyDeletedBoard();
    if (!bin || m_store.activeBoardID() != std::optional<QUuid>(bin->id))
        return;
    std::optional<double> minX, minY;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID != std::optional<QUuid>(bin->id))
            continue;
        minX = std::min(minX.value_or(card.x), card.x);
        minY = std::min(minY.value_or(card.y), card.y);
    }
    if (!minX)
        return;
    const double zoom = viewState(bin->id).zoom;
    const double y = *minY - 46
                     - (paperTopMargin + m_store.recentlyDeletedHeader() - paperMargin) * 0.5 / std::max(zoom, 0.1);
    m_store.viewStates().insert(boardKey(bin->id), CanvasViewState{*minX - 24, y, zoom, std::nullopt});
    m_store.raiseViewRestoreToken();
}

}  // namespace tivorel
