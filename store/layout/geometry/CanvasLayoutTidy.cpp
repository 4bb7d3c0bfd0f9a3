#include "store/layout/geometry/CanvasLayoutTidy.h"

#include "store/layout/geometry/CanvasPacking.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tivorel::CanvasLayoutTidy {

namespace {
// Before any real date: a unit none of whose cards exists.
constexpr Timestamp kDistantPast = -std::numeric_limits<Timestamp>::infinity();
}  // namespace

PackingFrame packingFrame(const std::optional<CanvasViewport>& viewport)
{
    const double visibleWidth = viewport ? viewport->width : kDefaultViewportWidth;
    const QPointF origin = viewport ? QPointF(viewport->x + kSideMargin, viewport->y + kTopMargin)
                                    : QPointF(kSideMargin, kTopMargin);
    return {std::max(visibleWidth, kMinimumViewportWidth) - 2 * kSideMargin, origin};
}

std::vector<std::size_t> order(const std::vector<LayoutUnit>& units, const ActivityLookup& activityOf,
                               const QSet<QUuid>& placingLast)
{
    struct Key
    {
        bool last;
        Timestamp date;
    };
    std::vector<Key> keys;
    keys.reserve(units.size());
    for (const LayoutUnit& unit : units) {
        bool last = !placingLast.isEmpty();
        Timestamp date = kDistantPast;
        for (const QUuid& id : unit.cardIDs) {
            if (!placingLast.contains(id))
                last = false;
            if (const auto activity = activityOf(id))
                date = std::max(date, *activity);
        }
        keys.push_back({last && !unit.cardIDs.isEmpty(), date});
    }

    std::vector<std::size_t> indices(units.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a].last != keys[b].last)
            return !keys[a].last;
        if (keys[a].date != keys[b].date)
            return keys[a].date > keys[b].date;
        const QRectF& ra = units[a].rect;
        const QRectF& rb = units[b].rect;
        if (ra.y() != rb.y())
            return ra.y() < rb.y();
        return ra.x() < rb.x();
    });
    return indices;
}

UnitMoves arrange(const std::vector<LayoutUnit>& units, const ActivityLookup& activityOf,
                  const QSet<QUuid>& placingLast, const std::optional<CanvasViewport>& viewport)
{
    if (units.empty())
        return {};
    const std::vector<std::size_t> sorted = order(units, activityOf, placingLast);
    std::vector<CanvasPacking::Box> boxes;
    boxes.reserve(sorted.size());
    for (std::size_t index : sorted)
        boxes.push_back({units[index].rect.width(), units[index].rect.height()});
    const PackingFrame frame = packingFrame(viewport);
    const auto placements = CanvasPacking::pack(boxes, frame.width, kGap, frame.origin);

    UnitMoves moves;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const QRectF& rect = units[sorted[i]].rect;
        moves[int(sorted[i])] = QPointF(placements[i].x - rect.x(), placements[i].y - rect.y());
    }
    return moves;
}

}  // namespace tivorel::CanvasLayoutTidy
