#include "window/MainWindow.h"
#include "tests/support/WaitUntil.h"
#include "window/shell/SidebarEdge.h"

#include <QCursor>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A window with plain pieces in its places, as the app's composition fills them.
struct Shell
{
    MainWindow window;
    QWidget* sidebar = new QWidget;
    QWidget* strip = new QWidget;
    QWidget* canvas = new QWidget;
    QWidget* corner = new QWidget;

    Shell()
    {
        window.setSidebar(sidebar);
        window.setTopStrip(strip);
        window.setCanvasArea(canvas);
        corner->setFixedSize(180, 28);
        window.addCanvasOverlay(corner, MainWindow::OverlayPlace::zoomCorner);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget* shell() const { return window.centralWidget(); }

    void resize(int width, int height)
    {
        window.resize(width, height);
        QTRY_COMPARE(shell()->size(), QSize(width, height));
    }
};

TEST(MainWindow, TheCanvasFillsTheWindowAndTheColumnsFloatOverIt)
{
    Shell s;
    for (const QSize size : {QSize(1200, 800), QSize(760, 560)}) {
        s.resize(size.width(), size.height());
        const int w = size.width();
        const int h = size.height();
        EXPECT_EQ(s.canvas->geometry(), QRect(0, 0, w, h)) << w;
        EXPECT_EQ(s.sidebar->geometry(), QRect(0, 0, 170, h)) << w;
        EXPECT_EQ(s.strip->geometry(), QRect(178, 0, w - 178 - 8, 38)) << w;
        // The zoom corner keeps to the paper's bottom-trailing corner.
        EXPECT_EQ(s.corner->geometry(), QRect(w - 8 - 12 - 180, h - 20 - 28, 180, 28)) << w;
        EXPECT_EQ(s.window.chromeInsets(), QMarginsF(178, 38, 8, 8));
    }
    EXPECT_EQ(s.shell()->minimumSize(), QSize(478, 480));
}

TEST(MainWindow, HidingTheSidebarLetsItPeekUntilThePointerHasLeft)
{
    Shell s;
    s.resize(1000, 700);
    QSignalSpy shown(&s.window, &MainWindow::sidebarShownChanged);
    QSignalSpy insets(&s.window, &MainWindow::chromeInsetsChanged);

    s.window.setSidebarShown(false);
    EXPECT_EQ(shown.count(), 1);
    // The canvas's margins follow at once; the column stays out as a peek.
    ASSERT_EQ(insets.count(), 1);
    EXPECT_EQ(insets.last().first().value<QMarginsF>(), QMarginsF(8, 38, 8, 8));
    EXPECT_TRUE(s.window.sidebarPeeking());
    EXPECT_TRUE(s.sidebar->isVisible());
    EXPECT_EQ(s.strip->x(), 178);

    s.window.setSidebarPeeking(false);
    // It slides away: on screen until it has gone, the strip following it.
    EXPECT_TRUE(s.sidebar->isVisible());
    EXPECT_EQ(s.shell()->minimumSize(), QSize(470, 480));
    EXPECT_TRUE(test::waitUntil([&] { return !s.sidebar->isVisible(); }));
    EXPECT_TRUE(test::waitUntil([&] { return s.strip->geometry() == QRect(120, 0, 1000 - 120 - 8, 38); }))
        << s.strip->x();

    // A click on the grip at the left edge shows it for good.
    auto* grip = s.shell()->findChild<SidebarGrip*>();
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible());
    QTest::mouseClick(grip, Qt::LeftButton, {}, QPoint(3, 300));
    EXPECT_TRUE(s.window.sidebarShown());
    EXPECT_FALSE(s.window.sidebarPeeking());
    EXPECT_TRUE(s.sidebar->isVisible());
    EXPECT_FALSE(grip->isVisible());
    EXPECT_EQ(shown.count(), 2);
}

TEST(MainWindow, APeekInFocusModeAnnouncesHowFarThePageMovesAside)
{
    Shell s;
    s.resize(1000, 700);
    s.window.setSidebarShown(false);
    s.window.setSidebarPeeking(false);
    QSignalSpy shifts(&s.window, &MainWindow::focusPeekShift);
    const auto last = [&] { return std::pair(shifts.last().at(0).toDouble(), shifts.last().at(1).toDouble()); };
    // Outside focus mode a peek moves nothing, and says so.
    s.window.setSidebarPeeking(true);
    ASSERT_EQ(shifts.count(), 1);
    EXPECT_EQ(last(), std::pair(0.0, 0.0));
    // Focus mode coming on while the sidebar peeks moves the page by the sidebar's width;
    // the peek ending moves it back.
    s.window.setInFocus(true);
    ASSERT_EQ(shifts.count(), 2);
    EXPECT_EQ(last(), std::pair(s.window.sidebarWidth(), 0.0));
    s.window.setSidebarPeeking(false);
    ASSERT_EQ(shifts.count(), 3);
    EXPECT_EQ(last(), std::pair(0.0, 0.0));
}

TEST(MainWindow, TheSidebarsEdgeResizesWithinItsRangeAndResets)
{
    Shell s;
    s.resize(1200, 700);
    auto* edge = s.shell()->findChild<SidebarEdgeHandle*>();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->geometry(), QRect(170, 0, 8, 700));
    QSignalSpy widths(&s.window, &MainWindow::sidebarWidthChanged);

    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(4, 300));
    QTest::mouseMove(edge, QPoint(4 + 60, 300));
    EXPECT_EQ(s.window.sidebarWidth(), 230);
    EXPECT_EQ(s.sidebar->width(), 230);
    EXPECT_EQ(s.strip->x(), 238);
    // Far past the most: it stops at 420.
    QTest::mouseMove(edge, QPoint(4 + 600, 300));
    EXPECT_EQ(s.window.sidebarWidth(), 420);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(4 + 600, 300));
    ASSERT_FALSE(widths.isEmpty());
    EXPECT_EQ(widths.last().first().toDouble(), 420);

    QTest::mouseDClick(s.shell()->findChild<SidebarEdgeHandle*>(), Qt::LeftButton, {}, QPoint(4, 300));
    EXPECT_EQ(s.window.sidebarWidth(), 200);
    // The column glides back to it, its edge along with it.
    EXPECT_TRUE(test::waitUntil([&] { return s.sidebar->width() == 200 && edge->x() == 200; })) << s.sidebar->width();
}

TEST(MainWindow, AnOverlayThatHidesTakesNoRoomAndComesBackInPlace)
{
    Shell s;
    s.resize(1000, 700);
    auto* notice = new QWidget;
    notice->setMinimumSize(300, 40);
    s.window.addCanvasOverlay(notice, MainWindow::OverlayPlace::topNotice);
    // Centred on the paper, under its top.
    const double paperCentre = 178 + (1000 - 178 - 8) / 2.0;
    EXPECT_EQ(notice->geometry(), QRect(int(paperCentre - 150), 38 + 56, 300, 40));
    notice->hide();
    s.window.setSidebarShown(false);
    s.window.setSidebarPeeking(false);
    notice->show();
    QTRY_COMPARE(notice->x(), int(8 + (1000 - 16) / 2.0 - 150));
}

}  // namespace
}  // namespace tivorel

namespace tivorel {
namespace {

// Until a sidebar is put in its place, switching it on takes no room from the paper.
TEST(MainWindow, AnEmptySidebarPlaceTakesNoRoom)
{
    MainWindow window;
    auto* strip = new QWidget;
    window.setTopStrip(strip);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.sidebarShown());
    EXPECT_EQ(window.chromeInsets(), QMarginsF(8, 38, 8, 8));
    EXPECT_EQ(strip->x(), 120);
    QSignalSpy insets(&window, &MainWindow::chromeInsetsChanged);
    window.setSidebar(new QWidget);
    ASSERT_EQ(insets.count(), 1);
    EXPECT_EQ(window.chromeInsets(), QMarginsF(178, 38, 8, 8));
    EXPECT_EQ(strip->x(), 178);
}

}  // namespace
}  // namespace tivorel

namespace tivorel {
namespace {

// The grip lets the sidebar peek once the pointer rests on it; the peek ends once the pointer
// has left the sidebar and stayed away, and a return in time keeps it.
TEST(MainWindow, APeekFollowsThePointerInAndOut)
{
    MainWindow window;
    auto* sidebar = new QWidget;
    window.setSidebar(sidebar);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setSidebarShown(false);
    window.setSidebarPeeking(false);
    ASSERT_TRUE(test::waitUntil([&] { return !sidebar->isVisible(); }));

    auto* grip = window.findChild<SidebarGrip*>();
    QEnterEvent enter(QPointF(3, 300), QPointF(3, 300), QPointF(3, 300));
    QCoreApplication::sendEvent(grip, &enter);
    ASSERT_TRUE(test::waitUntil([&] { return window.sidebarPeeking(); }));
    EXPECT_TRUE(sidebar->isVisible());
    // The paper makes room; the canvas's own margins stay as they are.
    EXPECT_EQ(window.effectiveChromeInsets().left(), 178);
    EXPECT_EQ(window.chromeInsets().left(), 8);

    // Leaving and coming back within 0.3 s keeps it out (the pointer is over the sidebar, so
    // the check of where the pointer is keeps it too).
    QCursor::setPos(window.centralWidget()->mapToGlobal(QPoint(50, 300)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(sidebar, &leave);
    QEnterEvent back(QPointF(50, 300), QPointF(50, 300), QPointF(50, 300));
    QCoreApplication::sendEvent(sidebar, &back);
    QTest::qWait(400);
    EXPECT_TRUE(window.sidebarPeeking());
    // Leaving for good closes it.
    QCoreApplication::sendEvent(sidebar, &leave);
    EXPECT_TRUE(test::waitUntil([&] { return !window.sidebarPeeking(); }));
    EXPECT_TRUE(test::waitUntil([&] { return !sidebar->isVisible(); }));
}

}  // namespace
}  // namespace tivorel

namespace tivorel {
namespace {

// Showing the sidebar in a window too narrow for it and the canvas widens the window; hiding
// it never shrinks the window.
TEST(MainWindow, ShowingTheSidebarWidensAWindowTooNarrowForIt)
{
    MainWindow window;
    window.setSidebar(new QWidget);
    window.setSidebarShown(false);
    window.setSidebarPeeking(false);
    // Sized before it is shown, so no later report of the window's size can undo a change.
    window.resize(470, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::waitUntil([&] { return window.centralWidget()->width() == 470; }));
    window.setSidebarShown(true);
    EXPECT_TRUE(test::waitUntil([&] { return window.centralWidget()->width() == 478; }))
        << window.centralWidget()->width();
    window.setSidebarShown(false);
    window.setSidebarPeeking(false);
    QTest::qWait(50);
    EXPECT_EQ(window.centralWidget()->width(), 478);
}

}  // namespace
}  // namespace tivorel

namespace tivorel {
namespace {

// The side panel: a window with a sidebar and a panel in their places, the panel hidden.
struct PanelShell
{
    MainWindow window;
    QWidget* sidebar = new QWidget;
    QWidget* panel = new QWidget;
    QWidget* strip = new QWidget;
    QWidget* corner = new QWidget;

    PanelShell()
    {
        window.setSidebar(sidebar);
        window.setInsightPanel(panel);
        window.setTopStrip(strip);
        corner->setFixedSize(180, 28);
        window.addCanvasOverlay(corner, MainWindow::OverlayPlace::zoomCorner);
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(test::waitUntil([&] { return shell()->size() == QSize(1000, 700); }));
    }
    QWidget* shell() const { return window.centralWidget(); }
    SidebarGrip* grip() const { return shell()->findChild<SidebarGrip*>(QStringLiteral("insightPanelGrip")); }
    SidebarEdgeHandle* edge() const
    {
        return shell()->findChild<SidebarEdgeHandle*>(QStringLiteral("insightPanelEdgeHandle"));
    }
};

// Shown, the panel takes its automatic width at the right (30 % of 1000) and the paper, the
// strip and the zoom corner keep clear of it; hidden, only its grip stays at the edge.
TEST(MainWindow, TheSidePanelFloatsAtTheRightAndThePaperKeepsClear)
{
    PanelShell s;
    ASSERT_FALSE(s.window.insightPanelShown());
    EXPECT_FALSE(s.panel->isVisible());
    ASSERT_NE(s.grip(), nullptr);
    EXPECT_TRUE(s.grip()->isVisible());
    EXPECT_EQ(s.grip()->geometry(), QRect(1000 - 8, 0, 8, 700));
    EXPECT_EQ(s.window.chromeInsets(), QMarginsF(178, 38, 8, 8));

    QSignalSpy shown(&s.window, &MainWindow::insightPanelShownChanged);
    QSignalSpy insets(&s.window, &MainWindow::chromeInsetsChanged);
    s.window.setInsightPanelShown(true);
    EXPECT_EQ(shown.count(), 1);
    ASSERT_EQ(insets.count(), 1);
    EXPECT_EQ(insets.last().first().value<QMarginsF>(), QMarginsF(178, 38, 308, 8));
    EXPECT_TRUE(s.panel->isVisible());
    // It slides in from the right edge.
    EXPECT_GT(s.panel->x(), 700);
    EXPECT_TRUE(test::waitUntil([&] { return s.panel->geometry() == QRect(700, 0, 300, 700); })) << s.panel->x();
    EXPECT_FALSE(s.grip()->isVisible());
    EXPECT_EQ(s.edge()->geometry(), QRect(692, 0, 8, 700));
    EXPECT_EQ(s.strip->geometry(), QRect(178, 0, 1000 - 178 - 308, 38));
    EXPECT_EQ(s.corner->x(), 1000 - 308 - 12 - 180);
    EXPECT_EQ(s.shell()->minimumSize(), QSize(698, 480));
}

// Unpinning a shown panel leaves it out as a peek until the pointer has left it; the canvas's
// own margins follow at once, the paper only when the peek ends. A click on the grip pins it.
TEST(MainWindow, UnpinningTheSidePanelLeavesItPeekingUntilThePointerLeaves)
{
    PanelShell s;
    s.window.setInsightPanelShown(true);
    QCursor::setPos(s.shell()->mapToGlobal(QPoint(850, 300)));
    s.window.setInsightPanelShown(false);
    EXPECT_TRUE(s.window.insightPanelPeeking());
    EXPECT_TRUE(s.panel->isVisible());
    EXPECT_EQ(s.window.chromeInsets().right(), 8);
    EXPECT_EQ(s.window.effectiveChromeInsets().right(), 308);

    // Leaving and coming back within 0.3 s keeps it; leaving for good closes it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(s.panel, &leave);
    QEnterEvent back(QPointF(150, 300), QPointF(850, 300), QPointF(850, 300));
    QCoreApplication::sendEvent(s.panel, &back);
    QTest::qWait(400);
    EXPECT_TRUE(s.window.insightPanelPeeking());
    QCursor::setPos(s.shell()->mapToGlobal(QPoint(400, 300)));
    QCoreApplication::sendEvent(s.panel, &leave);
    EXPECT_TRUE(test::waitUntil([&] { return !s.window.insightPanelPeeking(); }));
    EXPECT_TRUE(s.grip()->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return !s.panel->isVisible(); }));

    QTest::mouseClick(s.grip(), Qt::LeftButton, {}, QPoint(3, 300));
    EXPECT_TRUE(s.window.insightPanelShown());
    EXPECT_FALSE(s.window.insightPanelPeeking());
}

// The pointer check closes a peeking panel once the pointer is more than 16 points left of
// it, and leaves it while the pointer is on its edge handle.
TEST(MainWindow, ThePointerCheckClosesTheSidePanelsPeekWhenThePointerIsClearlyAway)
{
    PanelShell s;
    auto* grip = s.grip();
    QEnterEvent enter(QPointF(3, 300), QPointF(995, 300), QPointF(995, 300));
    QCoreApplication::sendEvent(grip, &enter);
    ASSERT_TRUE(test::waitUntil([&] { return s.window.insightPanelPeeking(); }));
    EXPECT_TRUE(s.panel->isVisible());
    // On the handle, 10 points left of the panel: the peek holds over several checks.
    QCursor::setPos(s.shell()->mapToGlobal(QPoint(700 - 10, 300)));
    QTest::qWait(700);
    EXPECT_TRUE(s.window.insightPanelPeeking());
    QCursor::setPos(s.shell()->mapToGlobal(QPoint(700 - 20, 300)));
    EXPECT_TRUE(test::waitUntil([&] { return !s.window.insightPanelPeeking(); }));
}

// Dragging the panel's edge to the left widens it, within 240 and what leaves the canvas 350
// points; the width is stored from then on, and a double click makes it follow the window again.
TEST(MainWindow, TheSidePanelsEdgeResizesLeftwardsAndResetsToAutomatic)
{
    PanelShell s;
    s.window.setInsightPanelShown(true);
    ASSERT_TRUE(test::waitUntil([&] { return s.panel->geometry() == QRect(700, 0, 300, 700); }));
    QSignalSpy widths(&s.window, &MainWindow::insightPanelWidthChanged);
    SidebarEdgeHandle* edge = s.edge();
    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(4, 300));
    QTest::mouseMove(edge, QPoint(4 - 50, 300));
    EXPECT_EQ(s.window.insightPanelWidth(), 350);
    // The panel follows its width on the next layout pass, which a loaded machine may delay.
    EXPECT_TRUE(test::waitUntil([&] { return s.panel->geometry() == QRect(650, 0, 350, 700); }))
        << s.panel->geometry().x() << "," << s.panel->geometry().width();
    // Far to the left: 1000 − 350 − 170 leaves 480 at most.
    QTest::mouseMove(edge, QPoint(4 - 600, 300));
    EXPECT_EQ(s.window.insightPanelWidth(), 480);
    // Far to the right: never below 240.
    QTest::mouseMove(edge, QPoint(4 + 600, 300));
    EXPECT_EQ(s.window.insightPanelWidth(), 240);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(4 + 600, 300));
    ASSERT_FALSE(widths.isEmpty());
    EXPECT_EQ(widths.last().first().toDouble(), 240);
    EXPECT_EQ(s.window.storedInsightPanelWidth(), 240);

    // A stored width stays whatever the window does.
    s.window.resize(1300, 700);
    ASSERT_TRUE(test::waitUntil([&] { return s.shell()->width() == 1300; }));
    EXPECT_EQ(s.panel->width(), 240);

    QTest::mouseDClick(s.edge(), Qt::LeftButton, {}, QPoint(4, 300));
    EXPECT_EQ(s.window.storedInsightPanelWidth(), 0);
    EXPECT_EQ(widths.last().first().toDouble(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return s.panel->geometry() == QRect(1300 - 380, 0, 380, 700); }))
        << s.panel->width();
    EXPECT_EQ(s.edge()->x(), 1300 - 380 - 8);
}

}  // namespace
}  // namespace tivorel
