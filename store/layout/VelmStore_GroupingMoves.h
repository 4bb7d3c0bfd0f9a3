#pragma once

#include "store/records/AISuggestedCluster.h"

#include <QUuid>

#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// Re-packing a group in place, and moving a group as a whole: by an offset on its canvas, or
// with its cards and their files to another canvas.
class VelmStore_GroupingMoves final
{
public:
    // An offset no larger than this on both axes is no move.
    static constexpr double kMoveThreshold = 0.01;

    explicit VelmStore_GroupingMoves(CanvasLayoutHost& store);

    // Packs the group's cards together at the top-left of their bounding box; with
    // resolvingOverlaps the canvas's other units then move out of the group's way. No undo step.
    void reflowCluster(const QUuid& groupID, const std::optional<QUuid>& boardID, bool resolvingOverlaps);
    // Re-packs several groups of a canvas in turn, without resolving overlaps, publishing the
    // card list once: what tidying a whole canvas does before it packs the units.
    void reflowClusters(const QList<QUuid>& groupIDs, const std::optional<QUuid>& boardID);
    // A group box dragged by (dx, dy) on the canvas on screen, as one undo step.
    void moveCluster(const QUuid& groupID, double dx, double dy);
    // A group box dropped on another canvas: its cards and files move there, below what the
    // canvas holds, as one undo step, with a toast.
    void moveCluster(const QUuid& groupID, const std::optional<QUuid>& destination);
    // Moves a group record from one canvas's list to the end of another's; no undo step.
    void carryCluster(const AISuggestedCluster& group, const std::optional<QUuid>& from,
                      const std::optional<QUuid>& to);

private:
    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
