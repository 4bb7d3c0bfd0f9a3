#include "store/layout/geometry/CaptureLayout.h"
#include "store/layout/geometry/FreeSpot.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

void expectPoint(QPointF actual, double x, double y)
{
    EXPECT_EQ(actual.x(), x);
    EXPECT_EQ(actual.y(), y);
}

struct SpotCase
{
    const char* name;
    std::vector<QRectF> obstacles;
    QSizeF size;
    QPointF centre;
    std::optional<QRectF> within;
    QPointF expected;
};

TEST(FreeSpot, FindsTheNearestClearSpot)
{
    const std::vector<SpotCase> cases = {
        {"an empty canvas gives the centred spot, even outside the area", {}, {200, 100}, {500, 300},
         QRectF(0, 0, 10, 10), {400, 250}},
        {"a clear centred spot is kept", {QRectF(0, 0, 100, 100)}, {200, 100}, {500, 300}, std::nullopt,
         {400, 250}},
        {"rings 1 and 2 are blocked; ring 3 straight below is the first clear one",
         {QRectF(200, 150, 300, 200)}, {200, 100}, {500, 300}, std::nullopt, {400, 394}},
        {"a gap of exactly 32 is clear",
         {QRectF(0, 0, 368, 100)}, {100, 100}, {450, 50}, std::nullopt, {400, 0}},
        {"a gap of 31.9 is not: the card goes right",
         {QRectF(0, 0, 368.1, 100)}, {100, 100}, {450, 50}, std::nullopt, {448, 0}},
        {"the area rules out the spots below; ring 3's right candidate is the first clear one in it",
         {QRectF(200, 150, 300, 200)}, {200, 100}, {500, 300}, QRectF(0, 0, 800, 400), {544, 250}},
        {"touching the area's edges is allowed",
         {QRectF(0, 0, 10, 10)}, {100, 100}, {100, 100}, QRectF(50, 50, 100, 100), {50, 50}},
        {"with every ring blocked the card goes 64 right of the rightmost obstacle, outside the area",
         {QRectF(-2000, -2000, 4000, 4000), QRectF(5000, 0, 10, 10)}, {100, 100}, {0, 0},
         QRectF(-3000, -3000, 6000, 6000), {5074, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(FreeSpot::find(c.obstacles, c.size.width(), c.size.height(), c.centre, c.within),
                    c.expected.x(), c.expected.y());
    }
}

TEST(FreeSpot, TriesTheRingCandidatesInTheirOrder)
{
    // A card on the centred spot blocks rings 1 and 2; each further obstacle blocks the next
    // candidate of ring 3 in turn: below, above, right, left, then below right is taken.
    const QPointF centre(50, 50);  // a 100 x 100 card centred here starts at (0, 0)
    std::vector<QRectF> obstacles = {QRectF(0, 0, 100, 100)};
    const std::vector<std::pair<QRectF, QPointF>> steps = {
        {QRectF(0, 244, 100, 10), {0, -144}},
        {QRectF(0, -154, 100, 10), {144, 0}},
        {QRectF(244, 0, 10, 100), {-144, 0}},
        {QRectF(-154, 0, 10, 100), {144, 144}},
    };
    expectPoint(FreeSpot::find(obstacles, 100, 100, centre, std::nullopt), 0, 144);
    for (const auto& [obstacle, expected] : steps) {
        obstacles.push_back(obstacle);
        expectPoint(FreeSpot::find(obstacles, 100, 100, centre, std::nullopt), expected.x(), expected.y());
    }
}

TEST(VisibleBounds, CentresTheViewportSizeOrTheDefault)
{
    const QRectF fallback = FreeSpot::visibleBounds({100, 200}, std::nullopt);
    EXPECT_EQ(fallback.x(), -540);
    EXPECT_EQ(fallback.y(), -200);
    EXPECT_EQ(fallback.width(), 1280);
    EXPECT_EQ(fallback.height(), 800);
    const QRectF known = FreeSpot::visibleBounds({100, 200}, QSizeF(300, 100));
    EXPECT_EQ(known, QRectF(-50, 150, 300, 100));
}

TEST(RoomFor, PlacesTheBlockBelowWhatTheCanvasHolds)
{
    expectPoint(FreeSpot::roomFor({QRectF(10, 10, 50, 50)}, {}), 0, 0);
    // Others span x from 100 and reach down to y 400; the block's top-left is (300, 20).
    expectPoint(FreeSpot::roomFor({QRectF(300, 20, 50, 50), QRectF(320, 60, 50, 50)},
                                  {QRectF(100, 0, 10, 10), QRectF(150, 300, 10, 100)}),
                -200, 428);
    // No arriving cards count their corner as (0, 0).
    expectPoint(FreeSpot::roomFor({}, {QRectF(100, 0, 10, 10)}), 100, 58);
}

struct SlotCase
{
    const char* name;
    QRectF anchor;
    std::vector<QRectF> taken;
    QSizeF size;
    QPointF expected;
};

TEST(CaptureLayout, PlacesACapturedCardBesideItsSource)
{
    const QRectF source(100, 100, 280, 200);
    const std::vector<SlotCase> cases = {
        {"an otherwise empty canvas", source, {}, {320, 190}, {398, 100}},
        {"only the source itself is taken: the first column is free from its top", source, {source},
         {320, 190}, {398, 100}},
        {"a card in the first column sends it to the second", source, {QRectF(398, 80, 280, 150)},
         {320, 190}, {736, 100}},
        {"an obstacle wholly above the source's top leaves the column free", source,
         {QRectF(398, 0, 280, 99)}, {320, 190}, {398, 100}},
        {"narrow cards use columns 318 apart", source,
         {QRectF(398, 100, 100, 400), QRectF(716, 100, 100, 300)}, {100, 50}, {1034, 100}},
        {"all columns taken: the least filled one, then settled below what it covers", source,
         {QRectF(398, 100, 1200, 100)}, {320, 190}, {398, 218}},
        {"the least filled column wins", source,
         {QRectF(398, 100, 100, 400), QRectF(736, 100, 100, 200), QRectF(1074, 100, 100, 300)}, {320, 190},
         {736, 318}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(CaptureLayout::slot(c.anchor, c.taken, c.size), c.expected.x(), c.expected.y());
    }
}

TEST(CaptureLayout, SettlingMovesDownPastEveryCoveredCard)
{
    // Cards that end half a point left of or start half a point right of the column do not
    // count for its top, but lie inside the card rectangle grown by 1: settling moves the card
    // below each of them in turn.
    const QRectF source(0, 0, 100, 100);
    const QRectF leftOfColumn(50, 20, 67.5, 10);
    const QRectF rightOfColumn(418.5, 60, 10, 10);
    expectPoint(CaptureLayout::slot(source, {leftOfColumn}, {300, 50}), 118, 48);
    expectPoint(CaptureLayout::slot(source, {leftOfColumn, rightOfColumn}, {300, 50}), 118, 88);

    // A ladder of such cards: settling stops after 200 moves and returns the spot untested.
    std::vector<QRectF> ladder;
    for (int k = 0; k < 250; ++k)
        ladder.push_back(QRectF(50, 20 + 28.0 * k, 67.5, 10));
    expectPoint(CaptureLayout::slot(source, ladder, {300, 50}), 118, 20 + 28.0 * 200);
}

TEST(CaptureLayout, IntersectionIsStrict)
{
    EXPECT_FALSE(CaptureLayout::intersects(QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)));
    EXPECT_FALSE(CaptureLayout::intersects(QRectF(0, 0, 10, 10), QRectF(0, 10, 10, 10)));
    EXPECT_TRUE(CaptureLayout::intersects(QRectF(0, 0, 10, 10), QRectF(9.5, 9.5, 10, 10)));
}

}  // namespace
}  // namespace tivorel
