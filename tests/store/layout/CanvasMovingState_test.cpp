#include "store/layout/CanvasMovingState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct Change
{
    double x;
    double y;
    double magnification;
    Timestamp now;
};

struct MovingCase
{
    const char* name;
    std::vector<Change> changes;
    bool moving;
};

TEST(CanvasMovingState, StartsMovingOnABurstOfSixWithinAQuarterSecond)
{
    const std::vector<MovingCase> cases = {
        {"the first report only records the viewport", {{0, 0, 1, 0}}, false},
        {"a change of exactly 0.25 is ignored",
         {{0, 0, 1, 0}, {0.25, 0, 1, 0}, {0.5, 0, 1, 0.01}}, false},
        {"a single change scoring 6 starts at once", {{0, 0, 1, 0}, {6, 0, 1, 0}}, true},
        {"scores are in screen points: 3 canvas points at magnification 2", {{0, 0, 2, 0}, {3, 0, 2, 0}}, true},
        {"a burst summing to exactly 6", {{0, 0, 1, 0}, {3, 0, 1, 0}, {6, 0, 1, 0.1}}, true},
        {"a change exactly 0.25 s after the burst began still joins it",
         {{0, 0, 1, 0}, {3, 0, 1, 10}, {6, 0, 1, 10.25}}, true},
        {"a change later than 0.25 s begins a new burst",
         {{0, 0, 1, 0}, {3, 0, 1, 10}, {6, 0, 1, 10.26}}, false},
        {"a zoom change within rounding adds nothing", {{0, 0, 1, 0}, {0, 0, 1.0004, 0}}, false},
        {"zooming from 0.01 to 0.02 scores 8 and starts at once", {{0, 0, 0.01, 0}, {0, 0, 0.02, 0}}, true},
        {"slow drift never adds up",
         {{0, 0, 1, 0}, {0.2, 0, 1, 0.01}, {0.4, 0, 1, 0.02}, {0.6, 0, 1, 0.03}, {0.8, 0, 1, 0.04},
          {1.0, 0, 1, 0.05}, {1.2, 0, 1, 0.06}, {1.4, 0, 1, 0.07}, {1.6, 0, 1, 0.08}, {1.8, 0, 1, 0.09},
          {2.0, 0, 1, 0.1}, {2.2, 0, 1, 0.11}, {2.4, 0, 1, 0.12}, {2.6, 0, 1, 0.13}, {2.8, 0, 1, 0.14},
          {3.0, 0, 1, 0.15}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasMovingState state;
        for (const Change& change : c.changes)
            state.noteViewport(change.x, change.y, change.magnification, change.now);
        EXPECT_EQ(state.isMoving(), c.moving);
    }
}

TEST(CanvasMovingState, BurstIsClearedWhenAMovementStarts)
{
    CanvasMovingState state;
    state.noteViewport(0, 0, 1, 0);
    state.noteViewport(4, 0, 1, 0);
    EXPECT_EQ(state.travelled(), 4);
    EXPECT_EQ(state.firstTravel(), 0);
    state.noteViewport(8, 0, 1, 0.1);
    EXPECT_TRUE(state.isMoving());
    EXPECT_EQ(state.travelled(), 0);
    EXPECT_FALSE(state.firstTravel());
    // While moving, the burst fields are left alone.
    state.noteViewport(20, 0, 1, 0.2);
    EXPECT_EQ(state.travelled(), 0);
    EXPECT_FALSE(state.firstTravel());
}

TEST(CanvasMovingState, PublishesOnceAtStartAndOnceAtRest)
{
    CanvasMovingState state;
    QSignalSpy spy(&state, &CanvasMovingState::isMovingChanged);
    state.noteViewport(0, 0, 1, 0);
    state.noteViewport(10, 0, 1, 0);
    state.noteViewport(20, 0, 1, 0.05);
    state.noteMoved();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());

    // A counted change while moving pushes the end 0.6 s past itself.
    QTest::qWait(300);
    ASSERT_EQ(spy.count(), 1);
    state.noteViewport(30, 0, 1, 0.4);
    QElapsedTimer sinceLastChange;
    sinceLastChange.start();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_GE(sinceLastChange.elapsed(), CanvasMovingState::kRestMilliseconds - 50);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_FALSE(state.isMoving());
}

}  // namespace
}  // namespace tivorel
