#include "store/records/AISuggestedCluster.h"
#include "store/layout/geometry/CanvasLayoutUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace tivorel {
namespace {

QUuid uuid(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

AISuggestedCluster group(int n, QList<QUuid> cards)
{
    AISuggestedCluster g;
    g.id = uuid(1000 + n);
    g.name = QStringLiteral("g%1").arg(n);
    g.cardIDs = std::move(cards);
    return g;
}

TEST(LayoutUnits, GroupsComeFirstThenLooseCards)
{
    const std::vector<CardFrame> cards = {{uuid(1), QRectF(0, 0, 100, 50)},
                                          {uuid(2), QRectF(200, 0, 100, 50)},
                                          {uuid(3), QRectF(400, 0, 100, 50)},
                                          {uuid(4), QRectF(600, 0, 100, 50)}};
    // g1 has two members on the canvas; g2 only one (the other id is elsewhere); g3 has no frame.
    const QList<AISuggestedCluster> groups = {group(1, {uuid(3), uuid(1)}), group(2, {uuid(2), uuid(99)}),
                                              group(3, {uuid(2), uuid(4)})};
    const auto frameOf = [](const AISuggestedCluster& g) -> std::optional<QRectF> {
        if (g.id == uuid(1003))
            return std::nullopt;
        return QRectF(-20, -20, 540, 90);
    };
    const auto units = CanvasLayoutUnits::build(cards, groups, frameOf);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].clusterID, uuid(1001));
    EXPECT_EQ(units[0].cardIDs, (QList<QUuid>{uuid(3), uuid(1)}));
    // The unit reaches 34 points above the group's frame for its header.
    EXPECT_EQ(units[0].rect.y(), -54);
    EXPECT_EQ(units[0].rect.height(), 124);
    EXPECT_EQ(units[0].rect.x(), -20);
    EXPECT_EQ(units[0].rect.width(), 540);
    EXPECT_FALSE(units[1].clusterID);
    EXPECT_EQ(units[1].cardIDs, QList<QUuid>{uuid(2)});
    EXPECT_EQ(units[1].rect, QRectF(200, 0, 100, 50));
    EXPECT_EQ(units[2].cardIDs, QList<QUuid>{uuid(4)});

    EXPECT_TRUE(CanvasLayoutUnits::build({}, groups, frameOf).empty());
}

struct OverlapCase
{
    const char* name;
    std::vector<QRectF> rects;
    std::vector<std::optional<QUuid>> clusters;
    std::optional<QUuid> anchored;
    std::vector<QRectF> expected;
};

TEST(ResolveOverlaps, PushesUnitsApartAlongTheCheaperAxis)
{
    const QUuid anchor = uuid(1001);
    const std::vector<OverlapCase> cases = {
        {"equal rectangles split vertically and end 32 apart",
         {QRectF(0, 0, 100, 50), QRectF(0, 0, 100, 50)}, {std::nullopt, std::nullopt}, std::nullopt,
         {QRectF(0, -41, 100, 50), QRectF(0, 41, 100, 50)}},
        {"a tall overlap is pushed horizontally, the left one further left",
         {QRectF(0, 0, 100, 300), QRectF(90, 0, 100, 300)}, {std::nullopt, std::nullopt}, std::nullopt,
         {QRectF(-21, 0, 100, 300), QRectF(111, 0, 100, 300)}},
        {"equal needs go vertical", {QRectF(0, 0, 100, 100), QRectF(50, 50, 100, 100)},
         {std::nullopt, std::nullopt}, std::nullopt, {QRectF(0, -41, 100, 100), QRectF(50, 91, 100, 100)}},
        {"exactly 32 apart does not conflict", {QRectF(0, 0, 100, 50), QRectF(132, 0, 100, 50)},
         {std::nullopt, std::nullopt}, std::nullopt, {QRectF(0, 0, 100, 50), QRectF(132, 0, 100, 50)}},
        {"the anchored group stays and the other takes the whole push",
         {QRectF(0, 0, 100, 50), QRectF(0, 10, 100, 50)}, {std::nullopt, anchor}, anchor,
         {QRectF(0, -72, 100, 50), QRectF(0, 10, 100, 50)}},
        {"an anchor that names no unit splits the push",
         {QRectF(0, 0, 100, 50), QRectF(0, 10, 100, 50)}, {std::nullopt, uuid(1002)}, anchor,
         {QRectF(0, -36, 100, 50), QRectF(0, 46, 100, 50)}},
        {"one unit is left alone", {QRectF(0, 0, 100, 50)}, {std::nullopt}, std::nullopt,
         {QRectF(0, 0, 100, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QRectF> rects = c.rects;
        const UnitMoves moves = CanvasLayoutUnits::resolveOverlaps(rects, c.clusters, c.anchored);
        ASSERT_EQ(rects.size(), c.expected.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].x(), c.expected[i].x()) << i;
            EXPECT_EQ(rects[i].y(), c.expected[i].y()) << i;
            const QPointF move = moves.count(int(i)) ? moves.at(int(i)) : QPointF();
            EXPECT_EQ(move.x(), c.expected[i].x() - c.rects[i].x()) << i;
            EXPECT_EQ(move.y(), c.expected[i].y() - c.rects[i].y()) << i;
        }
    }
}

TEST(ResolveOverlaps, StopsAfterEightPasses)
{
    // A pile of identical cards needs many passes; after the eighth, overlaps may remain.
    std::vector<QRectF> rects(12, QRectF(0, 0, 100, 50));
    const std::vector<std::optional<QUuid>> clusters(rects.size());
    std::vector<QRectF> once = rects;
    CanvasLayoutUnits::resolveOverlaps(once, clusters, std::nullopt);

    // Running the passes again moves things further: the first call had stopped early.
    std::vector<QRectF> twice = once;
    const UnitMoves more = CanvasLayoutUnits::resolveOverlaps(twice, clusters, std::nullopt);
    EXPECT_FALSE(more.empty());
}

// A canvas of units for comparing the indexed passes with the every-pair ones.
struct OverlapShape
{
    std::string name;
    std::vector<QRectF> rects;
    std::vector<std::optional<QUuid>> clusters;
    std::optional<QUuid> anchored;
};

std::vector<OverlapShape> overlapShapes()
{
    std::mt19937 random(7);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<OverlapShape> shapes;
    const auto add = [&](std::string name, std::vector<QRectF> rects, int groups, bool anchorFirst) {
        OverlapShape shape{std::move(name), std::move(rects), {}, std::nullopt};
        for (std::size_t i = 0; i < shape.rects.size(); ++i)
            shape.clusters.push_back(int(i) < groups ? std::optional<QUuid>(uuid(2000 + int(i))) : std::nullopt);
        if (anchorFirst)
            shape.anchored = shape.clusters.front();
        shapes.push_back(std::move(shape));
    };

    // Cards scattered at densities from a heap to a sparse canvas, groups first as the unit list has them.
    for (int round = 0; round < 12; ++round) {
        const int count = 60 + int(random() % 240);
        const double spread = 200.0 + double(random() % 3000);
        std::vector<QRectF> rects;
        for (int i = 0; i < count; ++i)
            rects.push_back(QRectF(uniform(0, spread), uniform(0, spread), uniform(40, 400), uniform(40, 400)));
        add("scattered " + std::to_string(round), rects, count / 7, round % 2 == 1);
    }
    // Groups whose members lie far apart: boxes spanning most of the canvas over the loose cards.
    for (int round = 0; round < 4; ++round) {
        const int cards = 200 + 50 * round;
        const double side = std::sqrt(double(cards)) * 420;
        std::vector<QRectF> rects;
        for (int g = 0; g < cards / 40; ++g) {
            const double left = uniform(0, side / 3);
            const double top = uniform(0, side / 3);
            rects.push_back(QRectF(left, top, uniform(side / 3, side - left), uniform(side / 3, side - top)));
        }
        for (int i = 0; i < cards; ++i)
            rects.push_back(QRectF(uniform(0, side), uniform(0, side), uniform(96, 426), uniform(72, 362)));
        add("far-apart groups " + std::to_string(round), rects, cards / 40, round % 2 == 1);
    }
    // Everything on one spot, which takes every pass.
    add("a pile", std::vector<QRectF>(80, QRectF(10, 10, 200, 150)), 0, false);
    // Sizes over five orders of magnitude, some pointing the other way and some empty.
    {
        std::vector<QRectF> rects;
        for (int i = 0; i < 150; ++i) {
            const double size = std::pow(10.0, uniform(-1, 4));
            const double w = i % 5 == 0 ? -size : size;
            const double h = i % 7 == 0 ? -size * 0.6 : size * 0.6;
            rects.push_back(i % 23 == 0 ? QRectF(uniform(0, 8000), uniform(0, 8000), 0, 0)
                                        : QRectF(uniform(0, 8000), uniform(0, 8000), w, h));
        }
        add("mixed sizes and directions", rects, 10, true);
    }
    // A row of cards under one box as long as the row, and far-off cards.
    {
        std::vector<QRectF> rects = {QRectF(-40, -60, 30000, 400)};
        for (int i = 0; i < 120; ++i)
            rects.push_back(QRectF(i * 250.0, 0, 220, 160));
        for (int i = 0; i < 10; ++i)
            rects.push_back(QRectF(1e7 + i * 100.0, -1e7, 300, 200));
        add("a long box over a row", rects, 1, false);
        add("a long anchored box over a row", rects, 1, true);
    }
    // Wide boxes with cards below them at gaps on either side of the clearance, near the origin
    // and far from it, where a rounded test of the edges could miss a pair or take one in.
    for (const double origin : {0.0, 4e8}) {
        constexpr double clearance = CanvasLayoutUnits::kClearance;
        std::vector<QRectF> rects;
        for (int g = 0; g < 6; ++g)
            rects.push_back(QRectF(origin, origin + g * 2000.0, 30000, 500));
        for (int g = 0; g < 6; ++g) {
            for (int i = 0; i < 30; ++i) {
                const double gap = i % 3 == 0 ? clearance - 0.5 : i % 3 == 1 ? clearance : clearance + 0.5;
                rects.push_back(QRectF(origin + i * 900.0, origin + g * 2000.0 + 500 + gap, 200, 120));
            }
        }
        add("wide boxes over gaps near the clearance at " + std::to_string(origin), rects, 6, false);
    }
    return shapes;
}

TEST(ResolveOverlaps, IndexedSearchMatchesComparingEveryPair)
{
    // The result must be the same, to the bit, as visiting every pair.
    for (const OverlapShape& shape : overlapShapes()) {
        SCOPED_TRACE(shape.name);
        std::vector<QRectF> indexed = shape.rects;
        std::vector<QRectF> everyPair = shape.rects;
        const UnitMoves a = CanvasLayoutUnits::resolveOverlaps(indexed, shape.clusters, shape.anchored);
        const UnitMoves b = CanvasLayoutUnits::resolveOverlapsByEveryPair(everyPair, shape.clusters, shape.anchored);
        EXPECT_FALSE(b.empty());
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [index, move] : b) {
            ASSERT_TRUE(a.count(index)) << "unit " << index;
            ASSERT_EQ(a.at(index).x(), move.x()) << "unit " << index;
            ASSERT_EQ(a.at(index).y(), move.y()) << "unit " << index;
        }
        for (std::size_t i = 0; i < indexed.size(); ++i) {
            ASSERT_EQ(indexed[i].x(), everyPair[i].x()) << "unit " << i;
            ASSERT_EQ(indexed[i].y(), everyPair[i].y()) << "unit " << i;
        }
    }
}

TEST(ResolveOverlaps, SignificantMovesDropTinyDisplacements)
{
    const UnitMoves moves = {{0, {0.01, -0.01}}, {1, {0.02, 0}}, {2, {0, -0.011}}, {3, {0, 0}}};
    const UnitMoves kept = CanvasLayoutUnits::significant(moves);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.count(1));
    EXPECT_TRUE(kept.count(2));
}

}  // namespace
}  // namespace tivorel
