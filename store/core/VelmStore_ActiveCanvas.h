#pragma once

#include "store/records/AISuggestedCluster.h"

#include <QList>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore;

// What changes with the canvas on screen, and the small store operations the window and the
// canvas call: fresh marks, working-window frames, pinned tabs, conflict copies, undo.
class VelmStore_ActiveCanvas final
{
public:
    explicit VelmStore_ActiveCanvas(VelmStore& store);

    // The stored clusters of a canvas without the cards that left it; empty clusters dropped.
    QList<AISuggestedCluster> prunedClusters(const std::optional<QUuid>& boardID) const;

    // Makes a canvas the one on screen; per-canvas state is reset by the store's change
    // handling of activeBoardID.
    void switchToBoard(const std::optional<QUuid>& boardID);
    bool isViewingRecentlyDeleted() const;

    // The app became active after quiet captures: shows the default canvas where they landed.
    void revealQuietCaptures();
    // Set by the app: shows a count on the app's icon; none removes it.
    std::function<void(std::optional<int>)> setBadge;
    // Set where canvas selection is wired: selects a canvas (none: the default one) the way the
    // sidebar does. Without it the active canvas is switched directly.
    std::function<void(const std::optional<QUuid>&)> selectBoard;

    void markSeenCard(const QUuid& cardID);
    void markSeenCluster(const QUuid& clusterID);
    void saveWorkingWindowFrame(const QUuid& cardID, const QRectF& frame);
    void setPinnedTab(const QUuid& cardID, bool pinned);
    void keepBothAfterConflict(const QUuid& cardID);
    void undoContent();
    void redoContent();
    void focusSearch();

private:
    void activeBoardDidChange();

    VelmStore& m_store;
};

}  // namespace tivorel
