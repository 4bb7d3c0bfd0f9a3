#pragma once

#include "store/layout/geometry/CanvasLayoutTypes.h"

#include <functional>
#include <vector>

namespace tivorel {

struct AISuggestedCluster;

namespace CanvasLayoutUnits {

// Height of a group box's header, drawn above the frame of its cards.
inline constexpr double kHeaderHeight = 34;
// Units closer than this on both axes are pushed apart.
inline constexpr double kClearance = 32;
inline constexpr int kMaxPasses = 8;
// Displacements no larger than this on both axes are no move.
inline constexpr double kMoveThreshold = 0.01;

// The unit list of a canvas: one unit per group with at least two members on the canvas and a
// frame, in group-list order, then one unit per remaining card in card-list order.
// `frameOf` gives a group's frame (nullopt when it has none).
std::vector<LayoutUnit> build(const std::vector<CardFrame>& canvasCards,
                              const QList<AISuggestedCluster>& groups,
                              const std::function<std::optional<QRectF>(const AISuggestedCluster&)>& frameOf);

// The moves that survive the threshold.
UnitMoves significant(const UnitMoves& moves);

// Pushes overlapping units apart until none comes closer than the clearance, within at most
// eight passes, visiting the pairs in index order and seeing earlier pushes at once. A unit
// whose clusterID equals `anchored` stays put. Returns the gathered moves; the rects are left
// where the pushes put them.
UnitMoves resolveOverlaps(std::vector<QRectF>& rects, const std::vector<std::optional<QUuid>>& clusterIDs,
                          const std::optional<QUuid>& anchored);

// The same passes, comparing every pair; kept as the reference the indexed version must match.
UnitMoves resolveOverlapsByEveryPair(std::vector<QRectF>& rects,
                                     const std::vector<std::optional<QUuid>>& clusterIDs,
                                     const std::optional<QUuid>& anchored);

}  // namespace CanvasLayoutUnits
}  // namespace tivorel
