#include "tests/support/WaitUntil.h"
#include "window/shell/CanvasHints.h"
#include "window/shell/CanvasTimelineColumn.h"
#include "window/shell/GroupingActivity.h"
#include "window/shell/PieceAppearance.h"
#include "window/shell/ShellMotion.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/TimelineHints.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

constexpr Timestamp kPieceMotionDay = 86400;

QList<TimelineDay> threeDaysNewestFirst()
{
    return {{3 * kPieceMotionDay, {QUuid::createUuid()}},
            {2 * kPieceMotionDay, {QUuid::createUuid(), QUuid::createUuid()}},
            {1 * kPieceMotionDay, {QUuid::createUuid()}}};
}

// A piece fades in from nothing, fades out before it is hidden, and turns back from where it
// is when asked to show again on its way out.
TEST(PieceAppearance, FadesInAndOutAndTurnsBackMidway)
{
    QWidget parent;
    parent.resize(200, 200);
    auto* piece = new QWidget(&parent);
    piece->hide();
    auto* appearance = new PieceAppearance(piece);
    parent.show();

    appearance->setShown(true);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_LT(appearance->presence(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return appearance->presence() == 1; }));

    appearance->setShown(false);
    EXPECT_TRUE(piece->isVisible()) << "still fading";
    EXPECT_FALSE(appearance->shown());
    ASSERT_TRUE(test::waitUntil([&] { return appearance->presence() < 1; }));
    appearance->setShown(true);
    EXPECT_TRUE(appearance->shown());
    ASSERT_TRUE(test::waitUntil([&] { return appearance->presence() == 1; }));
    EXPECT_TRUE(piece->isVisible()) << "turned back without being hidden";

    appearance->setShown(false);
    EXPECT_TRUE(test::waitUntil([&] { return piece->isHidden(); }));
    EXPECT_EQ(appearance->presence(), 0);
}

TEST(PieceAppearance, ComesAndGoesAtOnceWithLessMotion)
{
    QWidget parent;
    auto* piece = new QWidget(&parent);
    piece->hide();
    auto* appearance = new PieceAppearance(piece, 30);
    appearance->setReducesMotion(true);
    parent.show();
    appearance->setShown(true);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(appearance->presence(), 1);
    appearance->setShown(false);
    EXPECT_TRUE(piece->isHidden());
}

// The grouping capsule rises from below the window's edge as it fades in; once cleared it
// no longer reports a text while it goes.
TEST(GroupingActivity, SlidesUpFromTheBottomEdgeAndBackDown)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* activity = new GroupingActivity(&parent);
    parent.show();
    activity->setActivity(QStringLiteral("reading"));
    auto* effect = qobject_cast<FadeAndShiftEffect*>(activity->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(activity->isVisible());
    EXPECT_GT(effect->shift(), activity->height()) << "starts below its place, past the gap to the edge";
    ASSERT_TRUE(test::waitUntil([&] { return effect->shift() == 0 && effect->opacity() == 1; }));
    activity->setActivity(std::nullopt);
    EXPECT_TRUE(activity->text().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return effect->shift() > 0; }));
    EXPECT_TRUE(test::waitUntil([&] { return activity->isHidden(); }));
}

// The off-screen hints and the empty-canvas hint fade rather than blink.
TEST(PieceAppearance, HintsFadeOut)
{
    QWidget parent;
    auto* empty = new EmptyCanvasHint(&parent);
    TimelineHints hints;
    TimelineOffscreenHint* left = hints.hints().first();
    left->setParent(&parent);
    parent.show();
    empty->setShown(true);
    hints.present({{TimelineOffscreen::Side::left, 2, QUuid::createUuid()}});
    ASSERT_TRUE(test::waitUntil([&] { return empty->isVisible() && left->isVisible(); }));
    empty->setShown(false);
    hints.present({});
    EXPECT_FALSE(empty->presented());
    EXPECT_FALSE(left->presented());
    EXPECT_TRUE(left->nearest().isNull()) << "a press while it fades brings nothing";
    EXPECT_TRUE(test::waitUntil([&] { return empty->isHidden() && left->isHidden(); }));
}

// Shown, the bars grow in from the newest; hidden, they collapse and the column takes no press.
TEST(CanvasTimelineColumn, BarsGrowInAndCollapseAndTakeThePointerOnlyWhileShown)
{
    CanvasTimelineColumn column;
    column.resize(column.sizeHint());
    column.setDays(threeDaysNewestFirst());
    int presses = 0;
    column.onSelect = [&](const DateSpan&) { ++presses; };
    column.show();
    EXPECT_EQ(column.barShareOfRow(2), 0);
    const QPoint newestRow(10, CanvasTimelineColumn::captionRoom + 2 * CanvasTimelineColumn::pitch + 7);
    QTest::mouseClick(&column, Qt::LeftButton, {}, newestRow);
    EXPECT_EQ(presses, 0);

    column.setShown(true);
    EXPECT_TRUE(column.isMoving());
    ASSERT_TRUE(test::waitUntil([&] { return !column.isMoving(); }));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(column.barShareOfRow(row), 1) << row;
    QTest::mouseClick(&column, Qt::LeftButton, {}, newestRow);
    EXPECT_EQ(presses, 1);

    column.setShown(false);
    EXPECT_GT(column.barShareOfRow(0), 0) << "collapsing, not gone at once";
    ASSERT_TRUE(test::waitUntil([&] { return !column.isMoving(); }));
    EXPECT_EQ(column.barShareOfRow(0), 0);
    QTest::mouseClick(&column, Qt::LeftButton, {}, newestRow);
    EXPECT_EQ(presses, 1);

    column.setReducesMotion(true);
    column.setShown(true);
    EXPECT_FALSE(column.isMoving());
    EXPECT_EQ(column.barShareOfRow(0), 1);
}

// The column stays while its bars collapse and goes only if the days are still hidden then;
// the corner's frame reaches beyond its controls so the pointer finds it easily.
TEST(TimelineCorner, TheColumnGoesOnlyAfterItsBarsCollapse)
{
    TimelineCorner corner;
    corner.onSelect = [&corner](const std::optional<DateSpan>& span) { corner.setSelection(span); };
    corner.setDays(threeDaysNewestFirst());
    corner.setCounts(4, 4);
    corner.show();
    CanvasTimelineColumn* column = corner.column();

    corner.readoutPressed();
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(column->shown());
    corner.readoutPressed();
    EXPECT_FALSE(column->shown());
    EXPECT_TRUE(column->isVisible()) << "kept while the bars collapse";
    ASSERT_TRUE(test::waitUntil([&] { return column->isHidden(); }));

    // Pinned again before the wait is up: the column stays.
    corner.readoutPressed();
    corner.readoutPressed();
    corner.readoutPressed();
    QTest::qWait(ShellMotion::timelineUnmountMs + 100);
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(column->shown());

    auto* readout = corner.findChild<QPushButton*>(QStringLiteral("cardCount"));
    ASSERT_NE(readout, nullptr);
    const QRect inCorner = readout->geometry();
    EXPECT_EQ(inCorner.left(), TimelineCorner::pointerReach);
    EXPECT_EQ(corner.height() - inCorner.bottom() - 1, TimelineCorner::pointerReach);
}

}  // namespace
}  // namespace tivorel
