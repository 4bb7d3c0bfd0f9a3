#include "store/layout/geometry/CanvasPacking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tivorel {

namespace CanvasPacking {
namespace {

// Positions are compared with this tolerance exactly where the packing rules say so.
constexpr double kTolerance = 0.001;

// The stretch [x, x + width) of the band and the smallest y at which a new box may begin there.
struct Segment
{
    double x;
    double width;
    double top;
};

struct Spot
{
    double x;
    double top;
};

// Where a run of width w rests: the lowest top and, among tops within the tolerance of each
// other, the leftmost. The skyline is sorted by x, so once a candidate starts too far right
// every later one does too.
Spot lowestSpot(double w, const std::vector<Segment>& skyline, double usable)
{
    bool found = false;
    Spot best{0, 0};
    const std::size_t count = skyline.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double x = skyline[i].x;
        if (x + w > usable + kTolerance)
            break;
        double covered = 0;
        double top = 0;
        bool cannotWin = false;
        std::size_t j = i;
        while (covered < w - kTolerance && j < count) {
            covered += skyline[j].width;
            top = std::max(top, skyline[j].top);
            ++j;
            // Only a strictly lower run can replace the best one; stop gathering early.
            if (found && !(top < best.top - kTolerance)) {
                cannotWin = true;
                break;
            }
        }
        if (cannotWin || covered < w - kTolerance)
            continue;
        if (!found) {
            found = true;
            best = {x, top};
        } else if (top < best.top - kTolerance) {
            best = {x, top};
        }
    }
    if (found)
        return best;
    double highest = 0;
    for (std::size_t i = 0; i < count; ++i)
        highest = i == 0 ? skyline[i].top : std::max(highest, skyline[i].top);
    return {0, highest};
}

// The skyline after the stretch [x, x + width) is raised to top t.
std::vector<Segment> raising(const std::vector<Segment>& skyline, double x, double width, double t)
{
    const double r = x + width;
    // The skyline is sorted by x, so the pieces come out in order with the raised stretch
    // put in where it belongs, after any piece that starts where it does.
    std::vector<Segment> pieces;
    pieces.reserve(skyline.size() + 3);
    const Segment raised{x, width, t};
    bool placed = false;
    const auto placeRaised = [&] {
        if (!placed)
            pieces.push_back(raised);
        placed = true;
    };
    for (const Segment& s : skyline) {
        const double e = s.x + s.width;
        if (e <= x + kTolerance) {
            pieces.push_back(s);
            continue;
        }
        if (s.x >= r - kTolerance) {
            placeRaised();
            pieces.push_back(s);
            continue;
        }
        if (s.x < x)
            pieces.push_back({s.x, x - s.x, s.top});
        placeRaised();
        if (e > r)
            pieces.push_back({r, e - r, s.top});
    }
    placeRaised();

    std::vector<Segment> merged;
    merged.reserve(pieces.size());
    for (const Segment& s : pieces) {
        if (!merged.empty()) {
            Segment& last = merged.back();
            if (std::abs(last.top - s.top) < kTolerance && std::abs(last.x + last.width - s.x) < kTolerance) {
                last.width += s.width;
                continue;
            }
        }
        merged.push_back(s);
    }
    return merged;
}

}  // namespace

std::vector<Placement> pack(const std::vector<Box>& boxes, double width, double gap, QPointF origin)
{
    const double usable = std::max(1.0, width);
    std::vector<Segment> skyline{{0, usable, 0}};
    std::vector<Placement> placements;
    placements.reserve(boxes.size());
    for (const Box& box : boxes) {
        // A box wider than the band claims the whole band and juts out past its right edge.
        const double run = std::min(box.width + gap, usable);
        const Spot spot = lowestSpot(run, skyline, usable);
        placements.push_back({origin.x() + spot.x, origin.y() + spot.top});
        skyline = raising(skyline, spot.x, run, spot.top + box.height + gap);
    }
    return placements;
}

}  // namespace CanvasPacking

std::vector<PackedPlace> packedLayout(const std::vector<PackItem>& items, double originX, double originY)
{
    if (items.empty())
        return {};
    constexpr double kGap = 18;

    double widest = items.front().width;
    double sum = 0;
    for (const PackItem& item : items) {
        widest = std::max(widest, item.width);
        sum += item.width;
    }
    const double average = sum / double(items.size());

    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return items[a].createdAt < items[b].createdAt;
    });

    // Every box claims its width plus the gap, so a row of `columns` average cards fills the
    // band exactly.
    const double columns = std::max(1.0, std::ceil(std::sqrt(double(items.size()))));
    const double target = (average + kGap) * columns - kGap;
    const double band = widest > target ? widest : target;

    std::vector<CanvasPacking::Box> boxes;
    boxes.reserve(items.size());
    for (std::size_t index : order)
        boxes.push_back({items[index].width, items[index].height});
    const auto placements = CanvasPacking::pack(boxes, band + kGap, kGap, QPointF(originX, originY));

    std::vector<PackedPlace> result;
    result.reserve(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        result.push_back({items[order[i]].id, placements[i].x, placements[i].y});
    return result;
}

}  // namespace tivorel
