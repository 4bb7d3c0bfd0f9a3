#include "tests/support/WaitUntil.h"
#include "window/shell/CanvasHints.h"
#include "window/shell/CanvasTimelineColumn.h"
#include "window/shell/GroupingActivity.h"
#include "window/shell/PieceAppearance.h"
#include "window/shell/ShellMotion.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/TimelineHints.h"

#include <QApplication>
#include <QMouseEvent>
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
    const QPoint newestRow(10, 2 * CanvasTimelineColumn::pitch + 7);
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

void pointerAt(CanvasTimelineColumn& column, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, column.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&column, &move);
}

void pointerLeaves(CanvasTimelineColumn& column)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&column, &leave);
}

// With motion each change is under way, not done at once, and settles where it belongs; with
// less motion it is done at once. Either way the end is the same.
struct MotionCase
{
    const char* name;
    bool reducesMotion;
};
const MotionCase kMotionCases[] = {{"animated", false}, {"reduced motion", true}};

// The bar under the pointer lengthens by 3, a pinned bar by 4 and no further under the
// pointer, and each goes back to its resting length when neither holds.
TEST(CanvasTimelineColumn, BarsLengthenUnderThePointerAndWhenPinnedAndGoBack)
{
    for (const MotionCase& c : kMotionCases) {
        SCOPED_TRACE(c.name);
        CanvasTimelineColumn column;
        column.setReducesMotion(c.reducesMotion);
        column.setDays(threeDaysNewestFirst());
        column.resize(column.sizeHint());
        column.show();
        column.setShown(true);
        ASSERT_TRUE(test::waitUntil([&] { return !column.isMoving(); }));
        const auto settlesAt = [&](int row, double growth, double before) {
            if (c.reducesMotion) {
                EXPECT_EQ(column.barGrowthOfRow(row), growth) << "row " << row << " at once";
                return;
            }
            EXPECT_EQ(column.barGrowthOfRow(row), before) << "row " << row << " moves, not jumps";
            EXPECT_TRUE(test::waitUntil([&] { return column.barGrowthOfRow(row) == growth; })) << "row " << row;
        };
        const auto rowPoint = [](int row) { return QPoint(10, row * CanvasTimelineColumn::pitch + 7); };

        pointerAt(column, rowPoint(0));
        settlesAt(0, 3, 0);
        column.setSelection(DateSpan{1 * kPieceMotionDay, 1 * kPieceMotionDay});
        settlesAt(0, 4, 3);
        pointerAt(column, rowPoint(1));
        settlesAt(1, 3, 0);
        EXPECT_EQ(column.barGrowthOfRow(0), 4) << "a pinned bar keeps its length";
        pointerLeaves(column);
        settlesAt(1, 0, 3);
        column.setSelection(std::nullopt);
        settlesAt(0, 0, 4);
        EXPECT_EQ(column.barGrowthOfRow(2), 0);
    }
}

// The caption stands beside the newest row it names; naming another row it glides there and
// its capsule takes the new text's size.
TEST(CanvasTimelineColumn, CaptionGlidesToTheNewestNamedRowAndTakesTheSizeOfItsText)
{
    // A fresh column pinned to a span shows the caption where it ends up.
    const auto settledCaption = [](const DateSpan& span) {
        CanvasTimelineColumn column;
        column.captionFor = [](const DateSpan&, int count) { return QString(count * 6, u'x'); };
        column.setReducesMotion(true);
        column.setDays(threeDaysNewestFirst());
        column.setSelection(span);
        return column.captionRect();
    };
    const DateSpan oldest{1 * kPieceMotionDay, 1 * kPieceMotionDay};
    const DateSpan middle{2 * kPieceMotionDay, 2 * kPieceMotionDay};
    const DateSpan lastTwo{2 * kPieceMotionDay, 3 * kPieceMotionDay};
    const QRectF atOldest = settledCaption(oldest);
    ASSERT_FALSE(atOldest.isEmpty());
    EXPECT_EQ(atOldest.top(), 0);
    EXPECT_EQ(atOldest.left(), CanvasTimelineColumn::captionLeft);
    const QRectF atMiddle = settledCaption(middle);
    EXPECT_EQ(atMiddle.top(), CanvasTimelineColumn::pitch - 2);
    EXPECT_GT(atMiddle.width(), atOldest.width()) << "two cards name a longer text here";
    // Beside the newest row of the span, kept within the column's rows.
    const QRectF atLastTwo = settledCaption(lastTwo);
    EXPECT_EQ(atLastTwo.top(), 3 * CanvasTimelineColumn::pitch - 22);

    for (const MotionCase& c : kMotionCases) {
        SCOPED_TRACE(c.name);
        CanvasTimelineColumn column;
        column.captionFor = [](const DateSpan&, int count) { return QString(count * 6, u'x'); };
        column.setReducesMotion(c.reducesMotion);
        column.setDays(threeDaysNewestFirst());
        column.show();
        column.setSelection(oldest);
        EXPECT_EQ(column.captionRect(), atOldest) << "a caption that comes stands at once";
        column.setSelection(middle);
        if (c.reducesMotion) {
            EXPECT_FALSE(column.captionIsMoving());
        } else {
            EXPECT_TRUE(column.captionIsMoving());
            EXPECT_EQ(column.captionRect(), atOldest) << "on its way, not jumped";
            ASSERT_TRUE(test::waitUntil([&] { return !column.captionIsMoving(); }));
        }
        EXPECT_EQ(column.captionRect(), atMiddle);
        EXPECT_GE(column.sizeHint().width(), int(atMiddle.right())) << "the column makes room for it";
        column.setSelection(std::nullopt);
        EXPECT_TRUE(column.captionRect().isEmpty());
    }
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
