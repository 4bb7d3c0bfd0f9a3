#include "store/layout/geometry/CanvasLayoutUnits.h"

#include "store/records/AISuggestedCluster.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The displacement each unit gathers, kept flat while the passes run (a map lookup per push
// would cost more than the push).
class MoveSums final
{
public:
    explicit MoveSums(std::size_t count)
        : m_sums(count)
        , m_pushed(count, 0)
    {
    }

    void add(int index, QPointF delta)
    {
        m_sums[std::size_t(index)] += delta;
        m_pushed[std::size_t(index)] = 1;
    }

    // Every unit pushed at least once, with the sum of its pushes.
    UnitMoves gathered() const
    {
        UnitMoves moves;
        for (std::size_t i = 0; i < m_sums.size(); ++i) {
            if (m_pushed[i])
                moves.emplace_hint(moves.end(), int(i), m_sums[i]);
        }
        return moves;
    }

private:
    std::vector<QPointF> m_sums;
    std::vector<std::uint8_t> m_pushed;  // bytes: a bit vector costs more per push than it saves
};

// Pushes one pair apart when it conflicts; answers whether it did.
bool pushPair(std::vector<QRectF>& rects, const std::vector<std::optional<QUuid>>& clusterIDs,
              const std::optional<QUuid>& anchored, int a, int b, MoveSums& moves)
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
        moves.add(a, QPointF(d * shareA, 0));
        moves.add(b, QPointF(-d * shareB, 0));
    } else {
        const double d = A.y() + A.height() / 2 <= B.y() + B.height() / 2 ? -oy : oy;
        A.translate(0, d * shareA);
        B.translate(0, -d * shareB);
        moves.add(a, QPointF(0, d * shareA));
        moves.add(b, QPointF(0, -d * shareB));
    }
    return true;
}

// A rectangle's extent on each axis, whichever way round its width and height point.
struct Bounds
{
    double left, top, right, bottom;
};

Bounds boundsOf(const QRectF& r)
{
    return {std::min(r.x(), r.x() + r.width()), std::min(r.y(), r.y() + r.height()),
            std::max(r.x(), r.x() + r.width()), std::max(r.y(), r.y() + r.height())};
}

bool touches(const Bounds& a, const Bounds& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Bounds united(const Bounds& a, const Bounds& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The part of `a` inside `b`, for bounds that touch.
Bounds clipped(const Bounds& a, const Bounds& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

double extentOf(const QRectF& r)
{
    return std::max(std::abs(r.width()), std::abs(r.height()));
}

// Units filed by the square cells their rectangles touch. Every list of units is kept in
// ascending order of index.
class CellGrid final
{
public:
    struct Range
    {
        std::int64_t x0, y0, x1, y1;
        bool operator==(const Range&) const = default;
        double cells() const { return (double(x1) - double(x0) + 1) * (double(y1) - double(y0) + 1); }
        bool holds(std::int64_t cx, std::int64_t cy) const { return cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1; }
    };

    explicit CellGrid(double cellSize)
        : m_cellSize(cellSize)
    {
    }

    Range rangeOf(const Bounds& b) const
    {
        const auto cell = [this](double v) { return std::int64_t(std::floor(v / m_cellSize)); };
        return {cell(b.left), cell(b.top), cell(b.right), cell(b.bottom)};
    }

    // Files units in ascending order of index only.
    void append(int index, const Range& range)
    {
        forEachCell(range, [&](std::int64_t cx, std::int64_t cy) { m_cells[key(cx, cy)].push_back(index); });
    }

    // Moves a unit's filing between ranges, leaving the cells both ranges hold alone.
    void refile(int index, const Range& from, const Range& to)
    {
        forEachCell(from, [&](std::int64_t cx, std::int64_t cy) {
            if (to.holds(cx, cy))
                return;
            std::vector<int>& occupants = m_cells[key(cx, cy)];
            occupants.erase(std::lower_bound(occupants.begin(), occupants.end(), index));
        });
        forEachCell(to, [&](std::int64_t cx, std::int64_t cy) {
            if (from.holds(cx, cy))
                return;
            std::vector<int>& occupants = m_cells[key(cx, cy)];
            occupants.insert(std::lower_bound(occupants.begin(), occupants.end(), index), index);
        });
    }

    // Calls `visit` with every unit above `after` filed in a cell of `range`; a unit filed in
    // several of them comes once for each.
    template <typename Visit>
    void visit(const Range& range, int after, Visit visit) const
    {
        forEachCell(range, [&](std::int64_t cx, std::int64_t cy) {
            const auto cell = m_cells.constFind(key(cx, cy));
            if (cell == m_cells.cend())
                return;
            const std::vector<int>& occupants = *cell;
            for (auto it = std::upper_bound(occupants.begin(), occupants.end(), after); it != occupants.end(); ++it)
                visit(*it);
        });
    }

private:
    template <typename Visit>
    static void forEachCell(const Range& range, Visit visit)
    {
        for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
            for (std::int64_t cy = range.y0; cy <= range.y1; ++cy)
                visit(cx, cy);
        }
    }

    // Cell numbers far out share keys with others; that only adds units to look at.
    static std::uint64_t key(std::int64_t cx, std::int64_t cy)
    {
        return (std::uint64_t(std::uint32_t(std::int32_t(cx))) << 32) | std::uint32_t(std::int32_t(cy));
    }

    double m_cellSize;
    QHash<std::uint64_t, std::vector<int>> m_cells;
};

// Grids over the units' rectangles, so that a unit is compared only with units near it. Each
// level's cells are twice as large as the level below, and a unit is filed on the first level
// whose cells are at least as large as it is, so it lies in at most two cells across and two
// down: a group box spanning the canvas costs no more to file, move or look up than a card.
// Each level also files its units in cells eight times larger, for areas that would cover
// many of the small cells (the neighbourhood of a large group box).
class UnitGrid final
{
public:
    UnitGrid(const std::vector<QRectF>& rects, double baseCellSize)
        : m_rects(rects)
        , m_filed(rects.size())
        , m_moved(rects.size(), 0)
        , m_seen(rects.size(), 0)
    {
        std::vector<int> levelNumbers(rects.size());
        std::map<int, std::size_t> levelAt;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const double extent = extentOf(rects[i]);
            int number = 0;
            for (double cellSize = baseCellSize; cellSize < extent; cellSize *= 2)
                ++number;
            levelNumbers[i] = number;
            levelAt.emplace(number, 0);
        }
        for (auto& [number, at] : levelAt) {
            at = m_levels.size();
            const double cellSize = std::ldexp(baseCellSize, number);
            m_levels.push_back({CellGrid(cellSize), CellGrid(cellSize * kCoarseFactor), {}, {}});
        }
        // Filed in ascending order, so every list starts out sorted.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            Filed& filed = m_filed[i];
            filed.level = levelAt[levelNumbers[i]];
            Level& level = m_levels[filed.level];
            const Bounds bounds = boundsOf(rects[i]);
            level.reach = level.units.empty() ? bounds : united(level.reach, bounds);
            level.units.push_back(int(i));
            filed.fine = level.fine.rangeOf(bounds);
            filed.coarse = level.coarse.rangeOf(bounds);
            level.fine.append(int(i), filed.fine);
            level.coarse.append(int(i), filed.coarse);
        }
    }

    // Notes that a push moved a unit's rectangle (its size is unchanged). It is filed again
    // before the next look-up, once however often it was pushed in between.
    void moved(int index)
    {
        if (m_moved[std::size_t(index)])
            return;
        m_moved[std::size_t(index)] = 1;
        m_toFile.push_back(index);
    }

    // About how many units above `after` touch `area`, from how densely each level is filled.
    double expectedUnits(const QRectF& area, int after) const
    {
        const Bounds bounds = boundsOf(area);
        double expected = 0;
        for (const Level& level : m_levels) {
            if (level.units.back() <= after || !touches(bounds, level.reach))
                continue;
            const Bounds inside = clipped(bounds, level.reach);
            const double reachArea = (level.reach.right - level.reach.left) * (level.reach.bottom - level.reach.top);
            const double insideArea = (inside.right - inside.left) * (inside.bottom - inside.top);
            expected += double(level.units.size()) * (reachArea > 0 ? std::min(1.0, insideArea / reachArea) : 1.0);
        }
        return expected;
    }

    // Every unit with an index above `after` whose rectangle touches `area`, in ascending order.
    void query(const QRectF& area, int after, std::vector<int>& found)
    {
        fileMoved();
        found.clear();
        if (++m_stamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        const Bounds bounds = boundsOf(area);
        const auto keep = [&](int index) {
            if (m_seen[std::size_t(index)] != m_stamp && touches(boundsOf(m_rects[std::size_t(index)]), bounds)) {
                m_seen[std::size_t(index)] = m_stamp;
                found.push_back(index);
            }
        };
        for (const Level& level : m_levels) {
            // Only the part of the area where the level's units have been can hold one of them.
            if (level.units.back() <= after || !touches(bounds, level.reach))
                continue;
            const Bounds inside = clipped(bounds, level.reach);
            const CellGrid::Range fine = level.fine.rangeOf(inside);
            const CellGrid::Range coarse = level.coarse.rangeOf(inside);
            if (fine.cells() <= kCoarseFactor * kCoarseFactor) {
                level.fine.visit(fine, after, keep);
            } else if (coarse.cells() < double(level.units.size())) {
                level.coarse.visit(coarse, after, keep);
            } else {
                // Looking at each unit of the level is cheaper than at each cell.
                for (auto it = std::upper_bound(level.units.begin(), level.units.end(), after); it != level.units.end(); ++it)
                    keep(*it);
            }
        }
        // Many units found: reading them off in index order costs less than sorting them.
        const std::size_t rest = m_seen.size() - std::size_t(after + 1);
        if (double(found.size()) * std::log2(double(found.size()) + 1) > double(rest)) {
            found.clear();
            for (std::size_t i = std::size_t(after + 1); i < m_seen.size(); ++i) {
                if (m_seen[i] == m_stamp)
                    found.push_back(int(i));
            }
        } else {
            std::sort(found.begin(), found.end());
        }
    }

private:
    static constexpr double kCoarseFactor = 8;

    void fileMoved()
    {
        for (int index : m_toFile) {
            m_moved[std::size_t(index)] = 0;
            Filed& filed = m_filed[std::size_t(index)];
            Level& level = m_levels[filed.level];
            const Bounds bounds = boundsOf(m_rects[std::size_t(index)]);
            level.reach = united(level.reach, bounds);
            const CellGrid::Range fine = level.fine.rangeOf(bounds);
            if (fine == filed.fine)
                continue;
            level.fine.refile(index, filed.fine, fine);
            filed.fine = fine;
            const CellGrid::Range coarse = level.coarse.rangeOf(bounds);
            if (coarse == filed.coarse)
                continue;
            level.coarse.refile(index, filed.coarse, coarse);
            filed.coarse = coarse;
        }
        m_toFile.clear();
    }

    struct Level
    {
        CellGrid fine;
        CellGrid coarse;
        Bounds reach;            // holds every place a unit of the level has been
        std::vector<int> units;  // ascending
    };

    struct Filed
    {
        std::size_t level = 0;
        CellGrid::Range fine{};
        CellGrid::Range coarse{};
    };

    const std::vector<QRectF>& m_rects;
    std::vector<Level> m_levels;  // only levels that hold a unit, finest first
    std::vector<Filed> m_filed;
    std::vector<std::uint8_t> m_moved;
    std::vector<int> m_toFile;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};

// Below this many units comparing every pair is as quick as keeping a grid.
constexpr std::size_t kGridThreshold = 48;
// A unit this many cells across is sifted row by row whatever the density around it suggests:
// a box pushed out beside the others finds them packed along its edge, far more than the
// canvas's average density foretells.
constexpr double kSiftedExtent = 8;
// Coordinates beyond this keep cell numbers well inside 32 bits.
constexpr double kGridCoordinateLimit = 1e9;
// The query area reaches this far beyond a unit: the clearance plus room for rounding.
constexpr double kQueryReach = kClearance + 1;

// The cells of the finest level: a typical unit and the reach around it fit in about one.
// The median, not the mean, so that a few huge group boxes do not coarsen the cells for all
// the cards. None when a coordinate is out of reach of the grid.
std::optional<double> baseCellSize(const std::vector<QRectF>& rects)
{
    std::vector<double> extents;
    extents.reserve(rects.size());
    for (const QRectF& r : rects) {
        for (double v : {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}) {
            if (!std::isfinite(v) || std::abs(v) > kGridCoordinateLimit)
                return std::nullopt;
        }
        extents.push_back(extentOf(r));
    }
    const auto middle = extents.begin() + std::ptrdiff_t(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    return std::max(64.0, *middle + 2 * kQueryReach);
}

// Each unit's edges, side by side in flat arrays of floats, for the long runs of a row that
// are tested one unit after another (a box over much of the canvas). The test here is only a
// sieve: edges are rounded outwards, so it lets through every unit a push could act on, and
// the push itself decides exactly as comparing every pair does. Four units are tested at once
// without a branch: under a wide box about half the row overlaps on one axis, and guessing
// which costs more than testing all of them.
class RowSieve final
{
public:
    explicit RowSieve(const std::vector<QRectF>& rects)
        : m_count(int(rects.size()))
        , m_moved(rects.size(), 0)
    {
        // Padding that no area reaches, so a block starting at any unit stays inside the
        // arrays and needs no count of its own.
        const std::size_t padded = rects.size() + kBlock;
        constexpr float inf = std::numeric_limits<float>::infinity();
        m_left.assign(padded, inf);
        m_top.assign(padded, inf);
        m_right.assign(padded, -inf);
        m_bottom.assign(padded, -inf);
        for (std::size_t i = 0; i < rects.size(); ++i)
            update(rects, int(i));
    }

    // Notes that a push moved a unit; its edges are read again before the next run is tested,
    // once however often it was pushed in between.
    void moved(int index)
    {
        if (m_moved[std::size_t(index)])
            return;
        m_moved[std::size_t(index)] = 1;
        m_toRead.push_back(index);
    }

    // Reads again the edges of every unit moved since the last run was tested. A run of a row
    // lies above the units pushed in that row, so it needs no reading while it is tested.
    void catchUp(const std::vector<QRectF>& rects)
    {
        for (int index : m_toRead) {
            m_moved[std::size_t(index)] = 0;
            update(rects, index);
        }
        m_toRead.clear();
    }

private:
    void update(const std::vector<QRectF>& rects, int index)
    {
        const Bounds b = boundsOf(rects[std::size_t(index)]);
        m_left[std::size_t(index)] = down(b.left);
        m_top[std::size_t(index)] = down(b.top);
        m_right[std::size_t(index)] = up(b.right);
        m_bottom[std::size_t(index)] = up(b.bottom);
    }

public:
    // The first unit from `from` on that may lie within the clearance of `area`, or the count.
    int firstNear(const QRectF& area, int from) const
    {
        const Bounds a = boundsOf(area);
        const float left = down(a.left - kQueryReach);
        const float top = down(a.top - kQueryReach);
        const float right = up(a.right + kQueryReach);
        const float bottom = up(a.bottom + kQueryReach);
        std::size_t i = std::size_t(from);
#if defined(__SSE2__)
        // Blocks start wherever the row goes on: the padding keeps a whole block readable.
        const __m128 vLeft = _mm_set1_ps(left);
        const __m128 vTop = _mm_set1_ps(top);
        const __m128 vRight = _mm_set1_ps(right);
        const __m128 vBottom = _mm_set1_ps(bottom);
        for (; int(i) < m_count; i += kBlock) {
            const __m128 across = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&m_left[i]), vRight),
                                             _mm_cmpgt_ps(_mm_loadu_ps(&m_right[i]), vLeft));
            const __m128 down = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&m_top[i]), vBottom),
                                           _mm_cmpgt_ps(_mm_loadu_ps(&m_bottom[i]), vTop));
            const int hits = _mm_movemask_ps(_mm_and_ps(across, down));
            if (hits)
                return std::min(m_count, int(i) + std::countr_zero(unsigned(hits)));
        }
#else
        for (; int(i) < m_count; ++i) {
            if ((m_left[i] < right) & (m_right[i] > left) & (m_top[i] < bottom) & (m_bottom[i] > top))
                return int(i);
        }
#endif
        return m_count;
    }

private:
    static constexpr std::size_t kBlock = 4;

    // A float on each side of a coordinate, so that no rounding brings two units closer: the
    // step out is far more than a float's rounding at any coordinate the grid takes.
    static float down(double v) { return float(v - std::abs(v) * 1e-6 - 1); }
    static float up(double v) { return float(v + std::abs(v) * 1e-6 + 1); }

    using Edges = std::vector<float>;

    int m_count;
    Edges m_left, m_top, m_right, m_bottom;
    std::vector<std::uint8_t> m_moved;
    std::vector<int> m_toRead;
};

}  // namespace

UnitMoves resolveOverlapsByEveryPair(std::vector<QRectF>& rects,
                                     const std::vector<std::optional<QUuid>>& clusterIDs,
                                     const std::optional<QUuid>& anchored)
{
    const int count = int(rects.size());
    if (count < 2)
        return {};
    MoveSums moves(rects.size());
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool pushed = false;
        for (int a = 0; a < count; ++a) {
            for (int b = a + 1; b < count; ++b)
                pushed = pushPair(rects, clusterIDs, anchored, a, b, moves) || pushed;
        }
        if (!pushed)
            break;
    }
    return moves.gathered();
}

UnitMoves resolveOverlaps(std::vector<QRectF>& rects, const std::vector<std::optional<QUuid>>& clusterIDs,
                          const std::optional<QUuid>& anchored)
{
    if (rects.size() < 2)
        return {};
    const std::optional<double> cellSize = rects.size() > kGridThreshold ? baseCellSize(rects) : std::optional<double>();
    if (!cellSize)
        return resolveOverlapsByEveryPair(rects, clusterIDs, anchored);

    // The same visiting order as comparing every pair: for each a, the b above it in
    // ascending order, each seeing the rectangles as earlier pushes left them. Only a and the
    // partner just pushed move while a's row is visited, and the partners are behind, so the
    // units near a are looked up once, with a margin; only when pushes carry a further than
    // the margin are they looked up again, with twice the margin, for the units not yet
    // visited. When looking up has cost more than visiting the rest of the row would (a large
    // group box pushed far), the rest of the row is visited unit by unit.
    UnitGrid grid(rects, *cellSize);
    RowSieve sieve(rects);
    MoveSums moves(rects.size());
    std::vector<int> near;
    const int count = int(rects.size());
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool pushed = false;
        for (int a = 0; a < count; ++a) {
            const QRectF& A = rects[std::size_t(a)];
            // Only units above a are looked up in its row, so a is filed again once, after it.
            bool aMoved = false;
            const auto push = [&](int b) {
                if (!pushPair(rects, clusterIDs, anchored, a, b, moves))
                    return false;
                grid.moved(b);
                sieve.moved(b);
                aMoved = true;
                return true;
            };
            double margin = std::max(*cellSize, extentOf(A)) / 4;
            QPointF lookedUpAt;
            std::size_t lookedUp = 0;
            const auto around = [&] {
                const double reach = kQueryReach + margin;
                return A.normalized().adjusted(-reach, -reach, reach, reach);
            };
            const auto lookUp = [&](int after) {
                lookedUpAt = A.topLeft();
                grid.query(around(), after, near);
                lookedUp += near.size();
            };
            int visitFrom = count;
            // A box over more than a sliver of the canvas: sifting the row in order, four units
            // at a time, costs less than finding and sorting the units under it.
            if (extentOf(A) > kSiftedExtent * *cellSize
                || grid.expectedUnits(around(), a) > double(count - a - 1) / 256) {
                near.clear();
                visitFrom = a + 1;
            } else {
                lookUp(a);
            }
            for (std::size_t i = 0; i < near.size();) {
                const int b = near[i++];
                if (!push(b))
                    continue;
                if (std::abs(A.x() - lookedUpAt.x()) <= margin && std::abs(A.y() - lookedUpAt.y()) <= margin)
                    continue;
                if (lookedUp > std::size_t(count - b) / 4) {
                    visitFrom = b + 1;
                    break;
                }
                margin *= 2;
                lookUp(b);
                i = 0;
            }
            // A moves only when a push happens, so the sieve goes on from the unit after it.
            if (visitFrom < count)
                sieve.catchUp(rects);
            for (int b = sieve.firstNear(A, visitFrom); b < count; b = sieve.firstNear(A, b + 1))
                push(b);
            if (aMoved) {
                grid.moved(a);
                sieve.moved(a);
                pushed = true;
            }
        }
        if (!pushed)
            break;
    }
    return moves.gathered();
}

}  // namespace tivorel::CanvasLayoutUnits
