#include "window/shell/ShellMotion.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A column's slide starts slowly and lands softly; with less motion asked for it is short and
// sets off at once. A width put back glides quicker.
TEST(ShellMotion, ColumnsSlideSlowlyAtFirstUnlessLessMotionIsAskedFor)
{
    const Motion full = ShellMotion::columns(false);
    EXPECT_EQ(full.durationMs, 280);
    EXPECT_LT(full.curve.valueForProgress(0.2), 0.1);
    EXPECT_GT(full.curve.valueForProgress(0.8), 0.95);
    const Motion reduced = ShellMotion::columns(true);
    EXPECT_EQ(reduced.durationMs, 100);
    EXPECT_GT(reduced.curve.valueForProgress(0.2), 0.25);
    // A width put back glides on a quicker curve that sets off at once.
    const Motion reset = ShellMotion::widthReset(false);
    EXPECT_EQ(reset.durationMs, 220);
    EXPECT_GT(reset.curve.valueForProgress(0.2), 0.5);
    EXPECT_EQ(ShellMotion::widthReset(true).durationMs, 100);
    for (const Motion& m : {full, reduced, reset}) {
        EXPECT_DOUBLE_EQ(m.curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(m.curve.valueForProgress(1), 1);
    }
}

// The timeline's bars unroll from the newest upward within about an eighth of a second, however
// many there are; a single bar or the newest one starts at once.
TEST(ShellMotion, EachBarHigherUpStartsALittleLater)
{
    struct Case
    {
        int index;
        int count;
        int delayMs;
    };
    const Case cases[] = {
        {0, 5, 0},     // the newest bar
        {1, 1, 0},     // a lone bar
        {-1, 4, 0},    // no bar before the newest
        {1, 2, 40},    // few bars: 40 ms apart
        {3, 4, 120},
        {2, 7, 40},    // six gaps share 120 ms
        {20, 21, 120}, // a full column still ends by 120 ms
        {30, 21, 120}, // an index past the count waits no longer than the last bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellMotion::barGrowDelayMs(c.index, c.count), c.delayMs) << c.index << " of " << c.count;
}

TEST(ShellMotion, BarsGrowAfterTheirDelayAndCollapseTogether)
{
    struct Case
    {
        const char* name;
        double ms;
        int index;
        bool shown;
        bool reduced;
        double lowest;
        double highest;
    };
    const Case cases[] = {
        {"a later bar waits its turn", 100, 3, true, false, 0, 0},
        {"and has grown once its time is up", 120 + 180, 3, true, false, 1, 1},
        {"the newest sets off quickly", 90, 0, true, false, 0.8, 0.999},
        {"collapsing starts from full", 0, 3, false, false, 1, 1},
        {"every bar collapses on the same clock", 70, 3, false, false, 0.001, 0.2},
        {"and is gone after 0.14 s", 140, 0, false, false, 0, 0},
        {"less motion: grown at once", 0, 3, true, true, 1, 1},
        {"less motion: gone at once", 0, 3, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        const double share = ShellMotion::barShare(c.ms, c.index, 4, c.shown, c.reduced);
        EXPECT_GE(share, c.lowest) << c.name;
        EXPECT_LE(share, c.highest) << c.name;
    }
}

// Hints and capsules over the paper come and go on a short curve that lands softly, or at once.
TEST(ShellMotion, PiecesComeQuicklyOrAtOnce)
{
    const Motion full = ShellMotion::pieces(false);
    EXPECT_EQ(full.durationMs, 180);
    EXPECT_GT(full.curve.valueForProgress(0.3), 0.8);
    EXPECT_EQ(ShellMotion::pieces(true).durationMs, 0);
}

TEST(ShellMotion, ARectangleMovesAndResizesInStep)
{
    const QRectF from(-170, 0, 170, 700);
    const QRectF to(0, 0, 200, 700);
    EXPECT_EQ(ShellMotion::between(from, to, 0), from);
    EXPECT_EQ(ShellMotion::between(from, to, 1), to);
    EXPECT_EQ(ShellMotion::between(from, to, 0.5), QRectF(-85, 0, 185, 700));
}

}  // namespace
}  // namespace tivorel
