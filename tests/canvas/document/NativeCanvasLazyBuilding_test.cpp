#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/document/NativeCanvasLazyBuilding.h"
#include "canvas/document/NativeCanvasWaitingCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

namespace lazy = NativeCanvasLazyBuilding;
using test::makeCard;

// A viewport of 1000 × 800 document points whose top left is canvas point (0, 0).
const QRectF kViewport(NativeCanvasGeometry::origin, NativeCanvasGeometry::origin, 1000, 800);

QList<VelmCard> cardsFarAway(int n)
{
    QList<VelmCard> cards;
    for (int i = 0; i < n; ++i)
        cards.append(makeCard(20000 + i * 300, 20000));
    return cards;
}

TEST(NativeCanvasLazyBuilding, OpeningBuildsThreeNearestThenAnythingForSixteenMilliseconds)
{
    // Every clock read advances 5 ms, so the 16 ms budget runs out after a few cards.
    double now = 0;
    auto elapsed = [&] { return now += 0.005; };
    QList<VelmCard> built, waiting;
    const QList<VelmCard> cards = cardsFarAway(10);
    lazy::openWithWhatFits(cards, kViewport, elapsed, [&](const VelmCard& c) { built.append(c); },
                           [&](const VelmCard& c) { waiting.append(c); });
    // Reads at 5, 10, 15 (first three free), 20 ms: the fourth read is past 16 ms and far away.
    ASSERT_EQ(built.size(), 3);
    EXPECT_EQ(built[0].id, cards[0].id);  // nearest first
    EXPECT_EQ(waiting.size(), 7);
}

TEST(NativeCanvasLazyBuilding, OpeningKeepsBuildingCardsInViewUntilThirtyMilliseconds)
{
    double now = 0;
    auto elapsed = [&] { return now += 0.005; };
    QList<VelmCard> cards;
    for (int i = 0; i < 10; ++i)
        cards.append(makeCard(i * 10, 0));  // all in view
    int built = 0, waited = 0;
    lazy::openWithWhatFits(cards, kViewport, elapsed, [&](const VelmCard&) { ++built; },
                           [&](const VelmCard&) { ++waited; });
    // Reads at 5…25 ms build; 30 ms is no longer below the in-view budget.
    EXPECT_EQ(built, 5);
    EXPECT_EQ(waited, 5);
}

TEST(NativeCanvasLazyBuilding, TwoCardsAreBothBuiltWhateverTheTime)
{
    auto slow = [] { return 10.0; };
    int built = 0;
    lazy::openWithWhatFits(cardsFarAway(2), kViewport, slow, [&](const VelmCard&) { ++built; }, [](const VelmCard&) {});
    EXPECT_EQ(built, 2);
}

TEST(NativeCanvasLazyBuilding, NearestFirstUsesTheTopLeftCornerAndIsStable)
{
    VelmCard bigNear = makeCard(100, 0, 5000, 5000);
    VelmCard a = makeCard(0, 50), b = makeCard(50, 0);  // both 50 away
    const auto sorted = lazy::nearestFirst({bigNear, a, b}, QPointF(0, 0));
    EXPECT_EQ(sorted[0].id, a.id);
    EXPECT_EQ(sorted[1].id, b.id);
    EXPECT_EQ(sorted[2].id, bigNear.id);
}

TEST(NativeCanvasLazyBuilding, SmallCanvasBuildsEveryWaitingCardWherever)
{
    const QList<VelmCard> waiting = cardsFarAway(50);
    bool released = false;
    // 100 live + 50 waiting = 150: still small.
    const auto chosen = lazy::cardsToBuildNow(waiting, 100, kViewport, [&](int) {
        released = true;
        return 100;
    });
    EXPECT_EQ(chosen.size(), 50);
    EXPECT_FALSE(released);
    // One more makes it large: far cards outside the selection area are no longer built.
    EXPECT_TRUE(lazy::cardsToBuildNow(waiting, 101, kViewport, [](int n) { return 101; }).isEmpty());
}

TEST(NativeCanvasLazyBuilding, LargeCanvasFillsOnlyUpToTheLiveCapNearestFirst)
{
    QList<VelmCard> waiting = cardsFarAway(100);
    for (int i = 0; i < 30; ++i)
        waiting.append(makeCard(900 - i * 10, 100));  // inside the viewport, nearer as i grows
    int askedToRelease = -1;
    const auto chosen = lazy::cardsToBuildNow(waiting, 110, kViewport, [&](int n) {
        askedToRelease = n;
        return 110;
    });
    EXPECT_EQ(askedToRelease, 30);
    ASSERT_EQ(chosen.size(), 10);  // room = 120 - 110
    EXPECT_EQ(chosen[0].id, waiting.last().id);
    // With the cap reached nothing is built.
    EXPECT_TRUE(lazy::cardsToBuildNow(waiting, 120, kViewport, [](int) { return 120; }).isEmpty());
}

TEST(NativeCanvasLazyBuilding, ReleaseTakesFarthestUnprotectedViewsOutsideTheKeepArea)
{
    QList<lazy::LiveView> live;
    for (int i = 0; i < 120; ++i) {
        // Document frames spread to the right; the first 20 meet the keep area.
        const double x = NativeCanvasGeometry::origin + (i < 20 ? i * 10 : 5000 + i * 100);
        live.append({QUuid::createUuid(), QRectF(x, NativeCanvasGeometry::origin, 100, 100), false});
    }
    live[119].isProtected = true;  // the farthest, but selected
    const QList<QUuid> released = lazy::viewsToRelease(live, 5, kViewport);
    ASSERT_EQ(released.size(), 5);
    EXPECT_EQ(released[0], live[118].id);
    EXPECT_EQ(released[4], live[114].id);
    EXPECT_FALSE(released.contains(live[119].id));

    // Nothing to do while there is room.
    EXPECT_TRUE(lazy::viewsToRelease(live.mid(0, 100), 20, kViewport).isEmpty());
    // Views meeting the keep area (three viewports wide and high) are never taken.
    EXPECT_EQ(lazy::viewsToRelease(live.mid(0, 20), 120, kViewport).size(), 0);
}

TEST(NativeCanvasLazyBuilding, BudgetedRunsStopWhenTimeIsUp)
{
    const QList<VelmCard> cards = cardsFarAway(5);
    double now = 0;
    int steps = 0;
    auto elapsed = [&] { return now; };
    auto step = [&](const VelmCard&) {
        ++steps;
        now += 0.01;
    };
    lazy::runWithinBudget(cards, 0.012, true, elapsed, step);
    EXPECT_EQ(steps, 2);  // 0 ms (free), 10 ms, then 20 ms ≥ 12 ms
    now = 0.5;
    steps = 0;
    lazy::runWithinBudget(cards, 0.012, true, elapsed, step);
    EXPECT_EQ(steps, 1) << "the first card of a pass is always built";
    steps = 0;
    lazy::runWithinBudget(cards, 0.012, false, elapsed, step);
    EXPECT_EQ(steps, 0) << "in-view builds check the budget before the first card";
}

TEST(NativeCanvasWaitingCards, ReplacingKeepsThePlaceAndRetainFilters)
{
    NativeCanvasWaitingCards waiting;
    VelmCard a = makeCard(0, 0), b = makeCard(1, 1);
    waiting.put(a);
    waiting.put(b);
    a.body = QStringLiteral("changed");
    waiting.put(a);
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.cards()[0].body, QStringLiteral("changed"));
    waiting.retainIf([&](const QUuid& id) { return id == b.id; });
    EXPECT_EQ(waiting.cards().size(), 1);
    EXPECT_FALSE(waiting.contains(a.id));
}

// Removing leaves the order of the rest alone, however many go, and a card queued again goes
// to the back once, not twice.
TEST(NativeCanvasWaitingCards, RemovingAndQueuingAgainKeepTheOrder)
{
    NativeCanvasWaitingCards waiting;
    QList<VelmCard> cards;
    for (int i = 0; i < 300; ++i) {
        cards.append(makeCard(i, 0));
        waiting.put(cards.last());
    }
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 0)
            waiting.remove(cards[i].id);
    }
    waiting.remove(QUuid::createUuid());  // not waiting: nothing
    waiting.put(cards[0]);                // still waiting: keeps its place
    waiting.put(cards[1]);                // queued again: goes last
    waiting.remove(cards[3].id);
    waiting.put(cards[3]);

    QList<double> order;
    waiting.forEach([&](const VelmCard& c) { order.append(c.x); });
    QList<double> expected;
    for (int i = 0; i < 300; i += 3) {
        if (i != 3)
            expected.append(i);
    }
    expected << 1 << 3;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(waiting.size(), expected.size());
    EXPECT_EQ(waiting.cards().size(), expected.size());
    EXPECT_EQ(waiting.value(cards[1].id)->x, 1);
    EXPECT_FALSE(waiting.value(cards[2].id));
}

}  // namespace
}  // namespace tivorel
