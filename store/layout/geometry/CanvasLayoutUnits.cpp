#include "store/layout/geometry/CanvasLayoutUnits.h"

#include "store/records/AISuggestedCluster.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tivorel::CanvasLayoutUnits {

std::vector<LayoutUnit> build(const std::vector<CardFrame>& canvasCards,
                              const QList<AISuggestedCluster>& groups,
                              const std::function<std::optional<QRectF>(const AISuggestedCluster&)>& frameOf)
{
    QSet<QUuid> onCanvas;
    onCanvas.reserve(qsizetype(canvasCards.size()));
    for (const CardFrame& card : canvasCards)
        onCanvas.insert(card.id);

    std::vector<LayoutUnit> units;
    QSet<QUuid> covered;
    for (const AISuggestedCluster& group : groups) {
        QList<QUuid> kept;
        for (const QUuid& id : group.cardIDs) {
            if (onCanvas.contains(id))
                kept.append(id);
        }
        if (kept.size() < 2)
            continue;
        const std::optional<QRectF> frame = frameOf(group);
        if (!frame)
            continue;
        const QRectF withHeader(frame->x(), frame->y() - kHeaderHeight, frame->width(),
                                frame->height() + kHeaderHeight);
        units.push_back({group.id, kept, withHeader});
        for (const QUuid& id : kept)
            covered.insert(id);
    }
    for (const CardFrame& card : canvasCards) {
        if (!covered.contains(card.id))
            units.push_back({std::nullopt, {card.id}, card.frame});
    }
    return units;
}

UnitMoves significant(const UnitMoves& moves)
{
    UnitMoves kept;
    for (const auto& [index, delta] : moves) {
        if (std::abs(delta.x()) > kMoveThreshold || std::abs(delta.y()) > kMoveThreshold)
            kept.emplace(index, delta);
    }
    return kept;
}

namespace {

// Pushes one pair apart when it conflicts; answers whether it did.
bool pushPair(std::vector<QRectF>& rects, const std::vector<std::optional<QUuid>>& clusterIDs,
              const std::optional<QUuid>& anchored, int a, int b, UnitMoves& moves)
{
    QRectF& A = rects[std::size_t(a)];
    QRectF& B = rects[std::size_t(b)];
    const double ox = std::min(A.x() + A.width(), B.x() + B.width()) - std::max(A.x(), B.x()) + kClearance;
    const double oy = std::min(A.y() + A.height(), B.y() + B.height()) - std::max(A.y(), B.y()) + kClearance;
    if (!(ox > 0 && oy > 0))
        return false;

    double shareA = 0.5;
    double shareB = 0.5;
    const auto& idA = clusterIDs[std::size_t(a)];
    const auto& idB = clusterIDs[std::size_t(b)];
    if (anchored && idA && *idA == *anchored) {
        shareA = 0;
        shareB = 1;
    } else if (anchored && idB && *idB == *anchored) {
        shareA = 1;
        shareB = 0;
    }

    if (oy > ox) {
        const double d = A.x() + A.width() / 2 <= B.x() + B.width() / 2 ? -ox : ox;
        A.translate(d * shareA, 0);
        B.translate(-d * shareB, 0);
        moves[a] += QPointF(d * shareA, 0);
        moves[b] += QPointF(-d * shareB, 0);
    } else {
        const double d = A.y() + A.height() / 2 <= B.y() + B.height() / 2 ? -oy : oy;
        A.translate(0, d * shareA);
        B.translate(0, -d * shareB);
        moves[a] += QPointF(0, d * shareA);
        moves[b] += QPointF(0, -d * shareB);
    }
    return true;
}

// A uniform grid over the units' rectangles, so a unit is compared only with units near it.
// A unit is filed in every cell its rectangle touches; a query returns every unit whose
// rectangle touches the queried area, which is a superset of the units that can conflict.
class UnitGrid final
{
public:
    UnitGrid(const std::vector<QRectF>& rects, double cellSize)
        : m_cellSize(cellSize)
        , m_ranges(rects.size())
        , m_seen(rects.size(), 0)
    {
        for (std::size_t i = 0; i < rects.size(); ++i)
            insert(int(i), rects[i]);
    }

    void update(int index, const QRectF& rect)
    {
        remove(index);
        insert(index, rect);
    }

    // Units with an index above `after` whose rectangles touch `area`, in ascending order.
    std::vector<int> query(const QRectF& area, int after)
    {
        ++m_stamp;
        std::vector<int> found;
        const CellRange range = cellsOf(area);
        for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
            for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
                const auto it = m_cells.find(key(cx, cy));
                if (it == m_cells.end())
                    continue;
                for (int index : it->second) {
                    if (index > after && m_seen[std::size_t(index)] != m_stamp) {
                        m_seen[std::size_t(index)] = m_stamp;
                        found.push_back(index);
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    struct CellRange
    {
        std::int64_t x0, y0, x1, y1;
    };

    CellRange cellsOf(const QRectF& r) const
    {
        const double left = std::min(r.x(), r.x() + r.width());
        const double right = std::max(r.x(), r.x() + r.width());
        const double top = std::min(r.y(), r.y() + r.height());
        const double bottom = std::max(r.y(), r.y() + r.height());
        return {cell(left), cell(top), cell(right), cell(bottom)};
    }

    std::int64_t cell(double v) const { return std::int64_t(std::floor(v / m_cellSize)); }
    static std::uint64_t key(std::int64_t cx, std::int64_t cy)
    {
        return (std::uint64_t(std::uint32_t(std::int32_t(cx))) << 32) | std::uint32_t(std::int32_t(cy));
    }

    void insert(int index, const QRectF& rect)
    {
        const CellRange range = cellsOf(rect);
        m_ranges[std::size_t(index)] = range;
        for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
            for (std::int64_t cy = range.y0; cy <= range.y1; ++cy)
                m_cells[key(cx, cy)].push_back(index);
        }
    }

    void remove(int index)
    {
        const CellRange range = m_ranges[std::size_t(index)];
        for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
            for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
                auto& occupants = m_cells[key(cx, cy)];
                occupants.erase(std::find(occupants.begin(), occupants.end(), index));
            }
        }
    }

    double m_cellSize;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
    std::vector<CellRange> m_ranges;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};

// Below this many units comparing every pair is as quick as keeping a grid.
constexpr std::size_t kGridThreshold = 48;
// Coordinates beyond this keep cell numbers well inside 32 bits.
constexpr double kGridCoordinateLimit = 1e9;
// The query area reaches this far beyond a unit: the clearance plus room for rounding.
constexpr double kQueryReach = kClearance + 1;

std::optional<double> gridCellSize(const std::vector<QRectF>& rects)
{
    double sum = 0;
    for (const QRectF& r : rects) {
        for (double v : {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}) {
            if (!std::isfinite(v) || std::abs(v) > kGridCoordinateLimit)
                return std::nullopt;
        }
        sum += std::max(std::abs(r.width()), std::abs(r.height()));
    }
    const double cellSize = std::max(64.0, sum / double(rects.size()) + 2 * kQueryReach);
    // A few giant units would be filed in too many cells; compare every pair instead.
    double cells = 0;
    for (const QRectF& r : rects)
        cells += (std::abs(r.width()) / cellSize + 2) * (std::abs(r.height()) / cellSize + 2);
    if (cells > 64.0 * double(rects.size()) + 1e6)
        return std::nullopt;
    return cellSize;
}

}  // namespace

UnitMoves resolveOverlapsByEveryPair(std::vector<QRectF>& rects,
                                     const std::vector<std::optional<QUuid>>& clusterIDs,
                                     const std::optional<QUuid>& anchored)
{
    UnitMoves moves;
    const int count = int(rects.size());
    if (count < 2)
        return moves;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool pushed = false;
        for (int a = 0; a < count; ++a) {
            for (int b = a + 1; b < count; ++b)
                pushed = pushPair(rects, clusterIDs, anchored, a, b, moves) || pushed;
        }
        if (!pushed)
            break;
    }
    return moves;
}

UnitMoves resolveOverlaps(std::vector<QRectF>& rects, const std::vector<std::optional<QUuid>>& clusterIDs,
                          const std::optional<QUuid>& anchored)
{
    if (rects.size() < 2)
        return {};
    const std::optional<double> cellSize =
        rects.size() > kGridThreshold ? gridCellSize(rects) : std::optional<double>();
    if (!cellSize)
        return resolveOverlapsByEveryPair(rects, clusterIDs, anchored);

    // The same visiting order as comparing every pair: for each a, the b above it in
    // ascending order, each seeing the rectangles as earlier pushes left them. Pairs that are
    // too far apart to conflict are skipped; after a push, a's new rectangle is queried again
    // for the units above the partner just pushed.
    UnitGrid grid(rects, *cellSize);
    UnitMoves moves;
    const int count = int(rects.size());
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool pushed = false;
        for (int a = 0; a < count; ++a) {
            int after = a;
            bool requery = true;
            while (requery) {
                requery = false;
                const QRectF area = rects[std::size_t(a)].normalized().adjusted(-kQueryReach, -kQueryReach,
                                                                                 kQueryReach, kQueryReach);
                for (int b : grid.query(area, after)) {
                    if (!pushPair(rects, clusterIDs, anchored, a, b, moves))
                        continue;
                    grid.update(a, rects[std::size_t(a)]);
                    grid.update(b, rects[std::size_t(b)]);
                    pushed = true;
                    after = b;
                    requery = true;
                    break;
                }
            }
        }
        if (!pushed)
            break;
    }
    return moves;
}

}  // namespace tivorel::CanvasLayoutUnits
