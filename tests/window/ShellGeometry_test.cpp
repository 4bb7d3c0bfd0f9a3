#include "window/shell/ShellGeometry.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

ShellState shell(double windowWidth, bool sidebar, bool peeking = false)
{
    ShellState s;
    s.windowWidth = windowWidth;
    s.sidebarWidth = 170;
    s.showsSidebar = sidebar;
    s.sidebarPeeking = peeking;
    return s;
}

TEST(ShellGeometry, TheSidePanelFollowsTheWindowUntilAWidthIsStored)
{
    struct Case
    {
        double window;
        double stored;
        double expected;
    };
    const Case cases[] = {
        {1000, 0, 300},  // 30 %
        {700, 0, 240},   // not 210: the least
        {1400, 0, 380},  // not 420: the most
        {0, 0, 380},     // not measured yet
        {1001.7, 0, 301},  // rounded to a whole point
        {700, 333, 333},   // stored: used as it is
        {2000, 600, 600},
        {1000, -5, 300},   // below zero counts as none
    };
    for (const Case& c : cases) {
        ShellState s;
        s.windowWidth = c.window;
        s.storedInsightPanelWidth = c.stored;
        EXPECT_DOUBLE_EQ(ShellGeometry::insightPanelWidth(s), c.expected) << c.window << " / " << c.stored;
    }
}

TEST(ShellGeometry, APeekingColumnMovesThePaperButNotTheCanvasInsets)
{
    struct Case
    {
        const char* name;
        ShellState state;
        QMarginsF chrome;
        QMarginsF effective;
    };
    ShellState panelPeeks = shell(1000, false);
    panelPeeks.insightPanelPeeking = true;
    ShellState panelShown = shell(1000, true);
    panelShown.showsInsightPanel = true;
    const Case cases[] = {
        {"sidebar shown", shell(1000, true), QMarginsF(178, 38, 8, 8), QMarginsF(178, 38, 8, 8)},
        {"sidebar hidden", shell(1000, false), QMarginsF(8, 38, 8, 8), QMarginsF(8, 38, 8, 8)},
        {"sidebar peeks", shell(1000, false, true), QMarginsF(8, 38, 8, 8), QMarginsF(178, 38, 8, 8)},
        {"panel peeks", panelPeeks, QMarginsF(8, 38, 8, 8), QMarginsF(8, 38, 308, 8)},
        {"both shown", panelShown, QMarginsF(178, 38, 308, 8), QMarginsF(178, 38, 308, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShellGeometry::chromeInsets(c.state), c.chrome) << c.name;
        EXPECT_EQ(ShellGeometry::effectiveChromeInsets(c.state), c.effective) << c.name;
        const QRectF paper = ShellGeometry::paperRect(c.state, QSizeF(1000, 700));
        EXPECT_EQ(paper, QRectF(c.effective.left(), 38, 1000 - c.effective.left() - c.effective.right(), 700 - 38 - 8))
            << c.name;
    }
}

TEST(ShellGeometry, TheWindowsLeastSizeLeavesTheCanvasItsRoom)
{
    EXPECT_EQ(ShellGeometry::minContentWidth(false, false), 470);
    EXPECT_EQ(ShellGeometry::minContentWidth(true, false), 478);
    EXPECT_EQ(ShellGeometry::minContentWidth(false, true), 690);
    EXPECT_EQ(ShellGeometry::minContentWidth(true, true), 698);
    EXPECT_EQ(ShellGeometry::minContentSize(shell(0, true)), QSizeF(478, 480));
}

TEST(ShellGeometry, TheStripBeginsAfterTheSidebarOrClearOfTheWindowsControls)
{
    ShellState full = shell(900, false);
    full.isFullScreen = true;
    ShellState wide = shell(1000, true);
    wide.sidebarWidth = 260;
    EXPECT_EQ(ShellGeometry::toolbarLeading(shell(1000, true)), 178);
    EXPECT_EQ(ShellGeometry::toolbarLeading(wide), 268);
    EXPECT_EQ(ShellGeometry::toolbarLeading(shell(1000, false)), 120);
    EXPECT_EQ(ShellGeometry::toolbarLeading(full), 52);
    EXPECT_EQ(ShellGeometry::toolbarLeading(shell(1000, false, true)), 178);
}

TEST(ShellGeometry, TheCanvasKeepsRoomForTheRecentlyDeletedHeaderOrThePill)
{
    EXPECT_EQ(ShellGeometry::topReserve(true, 30), 60);
    EXPECT_EQ(ShellGeometry::topReserve(true, 80), 90);
    EXPECT_EQ(ShellGeometry::topReserve(true, 0), 60);
    EXPECT_EQ(ShellGeometry::topReserve(false, 80), 44);
}

TEST(ShellGeometry, TheSidebarsEdgeStopsWhereTheCanvasWouldGetTooNarrow)
{
    ShellState withPanel = shell(1000, true);
    withPanel.showsInsightPanel = true;  // 300 wide
    struct Case
    {
        ShellState state;
        double content;
        double wanted;
        double expected;
    };
    const Case cases[] = {
        {shell(1200, true), 1200, 500, 420},   // the most
        {shell(1200, true), 1200, 90, 128},    // the least
        {shell(600, true), 600, 300, 250},     // 350 stay for the canvas
        {shell(400, true), 400, 300, 128},     // less than the least is left: just the least
        {withPanel, 1000, 400, 350},           // the shown panel counts
        {shell(1200, true), 1200, 222, 222},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellGeometry::clampSidebarWidth(c.state, c.content, c.wanted), c.expected)
            << c.content << " / " << c.wanted;
}

// The side panel's edge keeps 350 points for the canvas after where the strip's controls
// begin: a shown sidebar's width, else the room for the window's controls (less in full
// screen); a peeking sidebar does not count.
TEST(ShellGeometry, TheSidePanelsEdgeStopsWhereTheCanvasWouldGetTooNarrow)
{
    ShellState peeking = shell(1200, false);
    peeking.sidebarPeeking = true;
    ShellState full = shell(900, false);
    full.isFullScreen = true;
    struct Case
    {
        const char* name;
        ShellState state;
        double content;
        double expected;
    };
    const Case cases[] = {
        {"a wide window: the most", shell(1400, true), 1400, 560},
        {"beside a shown sidebar", shell(1000, true), 1000, 1000 - 350 - 170},
        {"no sidebar", shell(1000, false), 1000, 1000 - 350 - 120},
        {"a peeking sidebar counts as none", peeking, 900, 900 - 350 - 120},
        {"full screen", full, 900, 900 - 350 - 52},
        {"too narrow: just the least", shell(600, true), 600, 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellGeometry::insightPanelHighest(c.state, c.content), c.expected) << c.name;
}

TEST(ShellGeometry, InFocusModeOnlyAPeekingColumnPushesThePageAside)
{
    struct Case
    {
        const char* name;
        bool inFocus;
        bool showsSidebar;
        bool sidebarPeeking;
        bool showsPanel;
        bool panelPeeking;
        std::pair<double, double> shift;
    };
    // The sidebar is 170 wide; the panel 30 % of a 1000 window, 300.
    const Case cases[] = {
        {"sidebar peeks in focus mode", true, false, true, false, false, {170, 0}},
        {"panel peeks in focus mode", true, false, false, false, true, {0, 300}},
        {"both peek", true, false, true, false, true, {170, 300}},
        {"a shown sidebar takes its own room", true, true, true, false, false, {0, 0}},
        {"outside focus mode", false, false, true, false, true, {0, 0}},
    };
    for (const Case& c : cases) {
        ShellState s = shell(1000, c.showsSidebar, c.sidebarPeeking);
        s.showsInsightPanel = c.showsPanel;
        s.insightPanelPeeking = c.panelPeeking;
        EXPECT_EQ(ShellGeometry::focusPeekShift(s, c.inFocus), c.shift) << c.name;
    }
}

}  // namespace
}  // namespace tivorel
