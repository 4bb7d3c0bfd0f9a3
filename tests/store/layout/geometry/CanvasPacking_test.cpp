#include "store/layout/geometry/CanvasPacking.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tivorel {
namespace {

using CanvasPacking::Box;
using CanvasPacking::Placement;

struct PackCase
{
    const char* name;
    std::vector<Box> boxes;
    double width;
    double gap;
    QPointF origin;
    std::vector<Placement> expected;
};

TEST(CanvasPacking, PlacesBoxesAtTheLowestLeftmostSpot)
{
    const std::vector<PackCase> cases = {
        {"nothing to place", {}, 250, 10, {0, 0}, {}},
        {"third box drops below the merged stretch of the first two",
         {{100, 50}, {100, 50}, {100, 50}}, 250, 10, {0, 0},
         {{0, 0}, {110, 0}, {0, 60}}},
        {"origin is added to every placement",
         {{100, 50}, {100, 50}}, 250, 10, {40, 74},
         {{40, 74}, {150, 74}}},
        {"a band below 1 packs into width 1 and stacks the boxes",
         {{10, 20}, {5, 30}, {0, 40}}, 0.2, 2, {0, 0},
         {{0, 0}, {0, 22}, {0, 54}}},
        {"a box wider than the band claims it whole and sits at its highest top",
         {{50, 10}, {200, 20}, {10, 10}}, 150, 10, {0, 0},
         {{0, 0}, {0, 20}, {0, 50}}},
        {"a lower spot further right beats a higher one on the left",
         {{100, 80}, {100, 20}, {60, 10}}, 300, 0, {0, 0},
         {{0, 0}, {100, 0}, {200, 0}}},
        {"a box fills the rest of the band within the tolerance",
         {{100, 10}, {100.0005, 10}}, 200, 0, {0, 0},
         {{0, 0}, {100, 0}}},
        {"a box too wide for the rest of the band by more than the tolerance goes below",
         {{100, 10}, {100.002, 10}}, 200, 0, {0, 0},
         {{0, 0}, {0, 10}}},
        {"a run may span several segments and rests on the highest of them",
         {{50, 30}, {50, 10}, {50, 20}, {100, 5}}, 150, 0, {0, 0},
         {{0, 0}, {50, 0}, {100, 0}, {50, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasPacking::pack(c.boxes, c.width, c.gap, c.origin), c.expected);
    }
}

TEST(CanvasPacking, TopsWithinTheToleranceResolveToTheLeftSpot)
{
    // The first two boxes leave two stretches whose tops differ by 0.0005: the third box takes
    // the left one even though the right one is a hair lower.
    const auto placements = CanvasPacking::pack({{100, 10.0005}, {100, 10}, {100, 1}}, 200, 0, {0, 0});
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[2], (Placement{0, 10.0005}));

    // With a difference beyond the tolerance the lower one wins.
    const auto wider = CanvasPacking::pack({{100, 10.002}, {100, 10}, {100, 1}}, 200, 0, {0, 0});
    EXPECT_EQ(wider[2], (Placement{100, 10}));
}

TEST(CanvasPacking, KeepsBoxesApartAndInsideTheBand)
{
    // Many boxes of mixed sizes: no two placed rectangles, grown by the gap, may overlap, and
    // no box (narrower than the band) may cross the band's right edge.
    std::vector<Box> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back({40.0 + (i * 37) % 160, 30.0 + (i * 53) % 120});
    const double width = 900;
    const double gap = 18;
    const auto placed = CanvasPacking::pack(boxes, width, gap, {0, 0});
    ASSERT_EQ(placed.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(placed[i].x + boxes[i].width + gap, width + 0.001) << i;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const bool apart = placed[i].x + boxes[i].width + gap <= placed[j].x + 0.001
                || placed[j].x + boxes[j].width + gap <= placed[i].x + 0.001
                || placed[i].y + boxes[i].height + gap <= placed[j].y + 0.001
                || placed[j].y + boxes[j].height + gap <= placed[i].y + 0.001;
            ASSERT_TRUE(apart) << i << " and " << j << " overlap";
        }
    }
}

PackItem item(int n, double width, double height, Timestamp createdAt)
{
    return {QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), width, height, createdAt};
}

TEST(PackedLayout, LaysCardsOutAsARoughlySquareBlock)
{
    EXPECT_TRUE(packedLayout({}, 10, 10).empty());

    // Four cards 280 wide: two per row, 18 points apart.
    std::vector<PackItem> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(item(i, 280, 100, i));
    const std::vector<PackedPlace> fourPlaced = packedLayout(four, 10, 20);
    const std::vector<PackedPlace> fourExpected = {{four[0].id, 10, 20},
                                                   {four[1].id, 308, 20},
                                                   {four[2].id, 10, 138},
                                                   {four[3].id, 308, 138}};
    EXPECT_EQ(fourPlaced, fourExpected);

    // Five cards: columns 3, three in the first row.
    std::vector<PackItem> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(item(i, 280, 100, i));
    const auto fivePlaced = packedLayout(five, 0, 0);
    EXPECT_EQ(fivePlaced[2].x, 596);
    EXPECT_EQ(fivePlaced[2].y, 0);
    EXPECT_EQ(fivePlaced[3].x, 0);
    EXPECT_EQ(fivePlaced[3].y, 118);
}

TEST(PackedLayout, OrdersOldestFirstAndKeepsTiesInInputOrder)
{
    const std::vector<PackItem> cards = {item(1, 100, 50, 30), item(2, 100, 50, 10), item(3, 100, 50, 10),
                                         item(4, 100, 50, 20)};
    const auto placed = packedLayout(cards, 0, 0);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].id, cards[1].id);
    EXPECT_EQ(placed[1].id, cards[2].id);
    EXPECT_EQ(placed[2].id, cards[3].id);
    EXPECT_EQ(placed[3].id, cards[0].id);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[1].x, 118);
}

TEST(PackedLayout, AMuchWiderCardSetsTheBand)
{
    const std::vector<PackItem> cards = {item(1, 2000, 50, 0), item(2, 100, 50, 1), item(3, 100, 50, 2),
                                         item(4, 100, 50, 3)};
    // average 575, columns 2, target 1168 < 2000: band 2000, packing width 2018. The wide card
    // claims 2018 (the whole band), the others go below it side by side.
    const auto placed = packedLayout(cards, 0, 0);
    EXPECT_EQ(placed[1].x, 0);
    EXPECT_EQ(placed[1].y, 68);
    EXPECT_EQ(placed[2].x, 118);
    EXPECT_EQ(placed[2].y, 68);
    EXPECT_EQ(placed[3].x, 236);
}

}  // namespace
}  // namespace tivorel
