#pragma once

#include "store/records/CanvasViewState.h"

#include <QPointF>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// Where each canvas was left: the stored view per board key, kept up to date as the person
// scrolls and zooms and written to view-states.json 0.35 s after the last change.
class VelmStore_ViewStates final
{
public:
    explicit VelmStore_ViewStates(VelmStore& store);

    // The stored view, or x 0, y 0, zoom 1 in the top-left form when there is none.
    CanvasViewState viewState(const std::optional<QUuid>& boardID) const;

    // Stores the middle of the visible area and the zoom, remembers the size of the visible
    // area and schedules the save. A viewport or zoom that is not finite is ignored, so one
    // bad report cannot make the file unwritable.
    void updateViewState(const std::optional<QUuid>& boardID, const CanvasViewport& viewport, double zoom);

    // The canvas point at the middle of the stored view.
    QPointF viewCentre(const std::optional<QUuid>& boardID) const;

    // Scrolls the Recently Deleted canvas, when it is on screen and holds cards, so that its
    // cards start at the top left just below a header of that height (kept for later calls
    // without one). The view is stored in the top-left form and adopted at once, not saved.
    void showRecentlyDeletedFromStart(std::optional<double> header);

private:
    VelmStore& m_store;
};

}  // namespace tivorel
