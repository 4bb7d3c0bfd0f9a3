#pragma once

#include "platform/Timestamp.h"
#include "store/layout/geometry/CanvasLayoutTypes.h"
#include "store/records/CanvasViewState.h"

#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace tivorel::CanvasLayoutTidy {

inline constexpr double kGap = 32;
inline constexpr double kMinimumViewportWidth = 480;
inline constexpr double kDefaultViewportWidth = 1280;
inline constexpr double kSideMargin = 40;
inline constexpr double kTopMargin = 74;

// The band the units are packed into: the visible width less the margins, starting at the
// top-left of the visible area below the top strip.
struct PackingFrame
{
    double width = 0;
    QPointF origin;
};
PackingFrame packingFrame(const std::optional<CanvasViewport>& viewport);

// A card's activity date, or none for an id without a card.
using ActivityLookup = std::function<std::optional<Timestamp>(const QUuid&)>;

// The order units are packed in: units whose cards are all to be placed last go after the
// others; otherwise the most recently active first; on equal dates top to bottom, then left
// to right. Indices into `units`.
std::vector<std::size_t> order(const std::vector<LayoutUnit>& units, const ActivityLookup& activityOf,
                               const QSet<QUuid>& placingLast);

// Packs the units in that order into the packing frame; the move of each unit by index.
UnitMoves arrange(const std::vector<LayoutUnit>& units, const ActivityLookup& activityOf,
                  const QSet<QUuid>& placingLast, const std::optional<CanvasViewport>& viewport);

}  // namespace tivorel::CanvasLayoutTidy
