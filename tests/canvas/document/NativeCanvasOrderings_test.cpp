#include "canvas/document/NativeCanvasOrderings.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

namespace order = NativeCanvasOrderings;

TEST(NativeCanvasOrderings, DistanceOrdersAreStableBothWays)
{
    struct Case
    {
        const char* name;
        QList<QPointF> points;
        QList<qsizetype> nearest;
        QList<qsizetype> farthest;
    };
    const QList<Case> cases = {
        {"empty", {}, {}, {}},
        {"one", {{3, 4}}, {0}, {0}},
        {"by distance", {{0, 120}, {100, 0}, {0, 0}}, {2, 1, 0}, {0, 1, 2}},
        // (3, 4), (-5, 0) and (0, 5) all lie 5 away: they keep their order in both directions.
        {"ties keep their order", {{3, 4}, {0, 1}, {-5, 0}, {0, 5}}, {1, 0, 2, 3}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order::nearestFirst(c.points, {0, 0}), c.nearest) << c.name;
        EXPECT_EQ(order::farthestFirst(c.points, {0, 0}), c.farthest) << c.name;
    }
}

TEST(NativeCanvasOrderings, BackToFrontPutsWhatIsOffTheCanvasLast)
{
    struct Case
    {
        const char* name;
        QList<std::optional<double>> positions;
        QList<qsizetype> expected;
    };
    const QList<Case> cases = {
        {"empty", {}, {}},
        {"by position", {3.0, 1.0, 2.0}, {1, 2, 0}},
        {"equal positions keep their order", {2.0, 1.0, 2.0}, {1, 0, 2}},
        {"off the canvas after every other", {std::nullopt, 9.0, 1.0}, {2, 1, 0}},
        {"nothing on the canvas keeps the order", {std::nullopt, std::nullopt, std::nullopt}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order::backToFront(c.positions), c.expected) << c.name;
}

TEST(NativeCanvasOrderings, OccludersAreTheViewsShownOnTheCanvas)
{
    const QRectF a(0, 0, 10, 10), b(20, 0, 10, 10), c(40, 0, 10, 10), d(60, 0, 10, 10), e(80, 0, 10, 10);
    const QList<order::Occluder> views = {
        {a, false, 1.0, true},
        {b, true, 1.0, true},    // hidden
        {c, false, 0.05, true},  // faint: exactly the threshold is not enough
        {d, false, 0.06, true},
        {e, false, 1.0, false},  // in a working window
    };
    EXPECT_EQ(order::occluderFrames(views, false), (QList<QRectF>{a, d}));
    // A card filling the canvas, or the bin on screen: nothing covers any line.
    EXPECT_TRUE(order::occluderFrames(views, true).isEmpty());
    EXPECT_TRUE(order::occluderFrames({}, false).isEmpty());
}

}  // namespace
}  // namespace tivorel
