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
