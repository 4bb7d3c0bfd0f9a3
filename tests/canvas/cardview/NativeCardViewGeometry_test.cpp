#include "canvas/cardview/logic/CardChrome.h"
#include "canvas/cardview/logic/CardLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tivorel {
namespace {

TEST(NativeCardViewLayout, ContentAreaAndHeaderByKindAndState)
{
    struct Case {
        const char* name;
        CardLayoutInput input;
        double header;
        QRectF content;
        double grip;
    };
    auto in = [](CardKind kind, auto&& tweak) {
        CardLayoutInput i;
        i.kind = kind;
        i.width = 300;
        i.height = 200;
        tweak(i);
        return i;
    };
    const Case cases[] = {
        {"text, labels hidden", in(CardKind::text, [](auto& i) { i.labelsHidden = true; }), 34, {16, 34, 268, 126}, 34},
        {"text, labels shown", in(CardKind::text, [](auto&) {}), 48, {16, 48, 268, 112}, 48},
        {"text renaming keeps 48", in(CardKind::text, [](auto& i) { i.labelsHidden = true; i.isRenaming = true; }), 48, {16, 48, 268, 112}, 48},
        {"text static face has no grip", in(CardKind::text, [](auto& i) { i.labelsHidden = true; i.showsStaticTextFace = true; }), 34, {16, 34, 268, 126}, 0},
        {"blank link", in(CardKind::link, [](auto&) {}), 48, {16, 48, 268, 112}, 12},
        {"link with address", in(CardKind::link, [](auto& i) { i.hasAddress = true; }), 48, {16, 82, 268, 78}, 48},
        {"link with open preview gets the tall bar", in(CardKind::link, [](auto& i) { i.hasAddress = true; i.previewIsOpen = true; }), 48, {16, 88, 268, 72}, 48},
        {"link page fills the card", in(CardKind::link, [](auto& i) { i.hasAddress = true; i.linkFillsCard = true; }), 34, {0, 0, 300, 200}, 34},
        {"image", in(CardKind::image, [](auto&) {}), 48, {16, 48, 268, 112}, 0},
        {"file cover layout", in(CardKind::file, [](auto& i) { i.labelsHidden = true; }), 34, {16, 16, 268, 168}, 34},
        {"file being renamed is never cover", in(CardKind::file, [](auto& i) { i.labelsHidden = true; i.isRenaming = true; }), 48, {16, 48, 268, 112}, 48},
        {"tiny card keeps minimum content", {CardKind::text, 24, 24}, 48, {16, 48, 10, 30}, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardLayout layout = layoutCard(c.input);
        EXPECT_EQ(layout.headerHeight, c.header);
        EXPECT_EQ(layout.contentArea, c.content);
        EXPECT_EQ(layout.grip.height(), c.grip);
        EXPECT_EQ(layout.activationOverlay.top(), c.grip);
    }
}

TEST(NativeCardViewLayout, AgentBarAllowanceStartsAt120Points)
{
    CardLayoutInput in;
    in.width = 300;
    in.agentPending = true;
    in.height = 119;
    EXPECT_EQ(layoutCard(in).agentAllowance, 0);
    in.height = 120;
    EXPECT_EQ(layoutCard(in).agentAllowance, 40);
}

TEST(NativeCardViewLayout, FileCoverFaceEndsAboveTheBottomLabels)
{
    CardLayoutInput in;
    in.kind = CardKind::file;
    in.width = 300;
    in.height = 200;
    in.labelsHidden = true;
    EXPECT_EQ(layoutCard(in).fileFace, QRectF(16, 16, 268, 145));
    in.labelsHidden = false;
    EXPECT_EQ(layoutCard(in).fileFace, QRectF(20, 48, 260, 112));
}

TEST(NativeCardViewLayout, ResizeHandlesKeepScreenSizeUpToAThirdOfTheCard)
{
    struct Case { double scale, w, h, side; };
    const Case cases[] = {
        {1, 300, 200, 24}, {2, 300, 200, 12}, {0.5, 300, 200, 48},
        {1, 24, 24, 8},            // a third of 24
        {0.05, 300, 900, 100},     // floor 0.1 gives 240, capped at a third of 300
        {0, 3000, 3000, 240},      // a provider answering 0 counts as 0.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_DOUBLE_EQ(resizeHandleSide(c.scale, c.w, c.h), c.side);
    }
    CardLayoutInput in;
    in.width = 300;
    in.height = 200;
    const CardLayout layout = layoutCard(in);
    EXPECT_EQ(layout.resizeHandles[3], QRectF(276, 176, 24, 24));
    in.isExpanded = true;
    EXPECT_TRUE(layoutCard(in).handlesHidden);
}

TEST(NativeCardViewChrome, HeaderRowOf300PointCard)
{
    const CardHeaderRow row = placeHeaderRow(300, 48, false, 14);
    EXPECT_EQ(row.moreButton.left(), 244);
    EXPECT_EQ(row.expandButton.left(), 216);
    EXPECT_EQ(row.colorSwatch.left(), 188);
    EXPECT_EQ(row.chromePad.left(), 172);
    EXPECT_EQ(row.chromePad.right(), 300);
    EXPECT_EQ(row.typeLabel.left(), 24);
    EXPECT_EQ(row.typeLabel.width(), 176);
    EXPECT_EQ(placeHeaderRow(300, 34, false, 14).top, 7);
    EXPECT_EQ(placeHeaderRow(300, 48, true, 14).typeLabel.left(), 14);
}

TEST(NativeCardViewChrome, BottomRowAndSyncLabel)
{
    // The date never takes more than half the width minus 28.
    EXPECT_EQ(placeBottomRow(200, 150, false, 500).dateLabel.width(), 72);
    EXPECT_EQ(placeBottomRow(300, 200, true, 50).dateLabel.width(), 0);
    EXPECT_EQ(placeBottomRow(300, 200, false, 39.2).dateLabel, QRectF(230, 169, 42, 18));
    // A very long date pushes the sync label no closer than 16 to the left edge.
    EXPECT_EQ(placeSyncLabel(300, 200, 1000, 40).left(), 16);
    EXPECT_EQ(placeSyncLabel(300, 200, 40, 40), QRectF(192, 169, 42, 18));
}

TEST(NativeCardViewChrome, SelectionRingKeepsTwoScreenPoints)
{
    EXPECT_DOUBLE_EQ(selectionOutline(4), 0.5);
    EXPECT_DOUBLE_EQ(selectionOutline(1), 2);
    EXPECT_DOUBLE_EQ(selectionOutline(0.05), 20);
}

TEST(NativeCardViewChrome, GlanceHasAHysteresisBand)
{
    struct Step { double scale; bool glancing; };
    const Step zoom[] = {{0.2, false}, {0.1001, true}, {0.11, true}, {0.1199, true}, {0.12, false}, {0.11, false}, {0.1, true}};
    bool glancing = false;
    for (const Step& step : zoom) {
        glancing = nextGlancing(true, glancing, step.scale);
        EXPECT_EQ(glancing, step.glancing) << step.scale;
    }
    EXPECT_FALSE(nextGlancing(false, true, 0.05)) << "a card that may not glance drops its glance";
}

TEST(NativeCardViewChrome, CircleMarksCloseUpToTheRightEdge)
{
    CircleMarksInput in;
    in.width = 300;
    in.kind = CardKind::text;
    in.offersColor = true;
    CircleMarks marks = layoutCircleMarks(in);
    EXPECT_EQ(marks.more.frame.left(), 300 - 7 - 9 - 12);
    EXPECT_EQ(marks.fill.frame.left(), 300 - 7 - 9 - 23 - 12);
    EXPECT_EQ(marks.third.role, CircleMarkRole::colour);
    EXPECT_TRUE(marks.third.shown);

    in.restoring = true;  // more and third hide; the fill mark becomes unfill and moves right
    marks = layoutCircleMarks(in);
    EXPECT_FALSE(marks.more.shown);
    EXPECT_FALSE(marks.third.shown);
    EXPECT_EQ(marks.fill.role, CircleMarkRole::unfill);
    EXPECT_EQ(marks.fill.frame.left(), 300 - 7 - 9 - 12);

    in = CircleMarksInput{.kind = CardKind::file, .fileHasReadableFace = false, .width = 300};
    EXPECT_FALSE(layoutCircleMarks(in).fill.shown) << "a file without readable text has no fill mark";
    in = CircleMarksInput{.kind = CardKind::link, .isPortal = true, .width = 300};
    marks = layoutCircleMarks(in);
    EXPECT_FALSE(marks.more.shown || marks.fill.shown || marks.third.shown);
}

TEST(NativeCardViewMoving, PixelGridRounding)
{
    struct Case { double dpr, scale, in, out; };
    const Case cases[] = {
        {2, 0.5, 10.3, 10},      // k = 1: whole points
        {2, 2, 10.3, 10.25},     // k = 4: quarter points
        {2, 0.5, 10.5, 11},      // halves away from zero
        {2, 0.5, -10.5, -11},
        {0.5, 0.2, 7.4, 7},      // k never below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(roundToPixelGrid(c.in, pixelGridFactor(c.dpr, c.scale)), c.out);
    }
}

TEST(NativeCardViewMoving, ResizeKeepsOppositeCornerAndMinimum)
{
    const QRectF base(100, 100, 300, 200);
    struct Case {
        const char* name;
        CardResizeCorner corner;
        QSizeF delta;
        double scale;
        QSizeF minimum;
        QRectF expected;
    };
    const Case cases[] = {
        {"bottom right grows", CardResizeCorner::bottomRight, {20, 10}, 1, {180, 112}, {100, 100, 320, 210}},
        {"delta divided by zoom", CardResizeCorner::bottomRight, {20, 10}, 2, {180, 112}, {100, 100, 310, 205}},
        {"top left shrinks to minimum", CardResizeCorner::topLeft, {1000, 1000}, 1, {180, 112}, {220, 188, 180, 112}},
        {"picture minimum", CardResizeCorner::topLeft, {1000, 1000}, 1, {96, 96}, {304, 204, 96, 96}},
        {"top right", CardResizeCorner::topRight, {10, -10}, 1, {180, 112}, {100, 90, 310, 210}},
        {"bottom left", CardResizeCorner::bottomLeft, {-10, 10}, 1, {180, 112}, {90, 100, 310, 210}},
        {"not a number", CardResizeCorner::bottomRight, {std::nan(""), 0}, 1, {180, 112}, {100, 100, 180, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resizedFrame(base, c.corner, c.delta, c.scale, c.minimum), c.expected);
    }
    EXPECT_EQ(minimumCardSize(CardKind::image), QSizeF(96, 96));
    EXPECT_EQ(minimumCardSize(CardKind::text), QSizeF(180, 112));
}

}  // namespace
}  // namespace tivorel
