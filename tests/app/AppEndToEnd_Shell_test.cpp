#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/core/AppNotice.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/shell/AgentTourBar.h"
#include "window/shell/ShellGeometry.h"
#include "window/shell/CanvasHints.h"
#include "window/shell/RecentlyDeletedHeader.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/ToastCapsule.h"
#include "window/shell/ZoomCorner.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library: the shell around the canvas.
class AppEndToEndShell : public ::testing::Test
{
public:
    void SetUp() override { open(); }

    void TearDown() override { close(); }

    void open()
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    }

    void close()
    {
        if (!app)
            return;
        app->store().flushPersistence();
        app.reset();
    }

    MainWindow& window() const { return app->window(); }
    VelmStore& store() const { return app->store(); }
    QWidget* shell() const { return window().centralWidget(); }
    NativeCanvasScrollView* scroll() const { return app->canvas().scrollView(); }

    void resizeShell(int width, int height)
    {
        window().resize(width, height + (window().height() - shell()->height()));
        ASSERT_TRUE(test::waitUntil([&] { return shell()->width() == width; }));
    }

    template <typename T>
    T* piece(const QString& name = {}) const
    {
        return name.isEmpty() ? window().findChild<T*>() : window().findChild<T*>(name);
    }

    // A new, empty canvas on screen.
    QUuid showNewCanvas()
    {
        const QList<VelmBoard> before = store().boards();
        store().boardOps().creation().addBoard(std::nullopt);
        for (const VelmBoard& board : store().boards())
            if (!before.contains(board)) {
                store().boardOps().selection().selectBoard(board.id);
                return board.id;
            }
        return {};
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

// Where the sidebar, the top strip and the canvas sit, and the margins the canvas keeps for
// them, at two window sizes and with the sidebar shown and hidden.
TEST_F(AppEndToEndShell, TheCanvasFillsTheWindowAndKeepsClearOfTheColumnsAtAnySize)
{
    struct Case
    {
        QSize size;
        bool sidebar;
    };
    const Case cases[] = {{QSize(1200, 800), true}, {QSize(820, 560), true}, {QSize(1200, 800), false}, {QSize(820, 560), false}};
    for (const Case& c : cases) {
        window().setSidebarShown(c.sidebar);
        window().setSidebarPeeking(false);
        resizeShell(c.size.width(), c.size.height());
        const int w = c.size.width();
        const int h = c.size.height();
        // The sidebar takes room once there is one in its place.
        const bool sidebarOut = c.sidebar && window().sidebar();
        const int left = sidebarOut ? int(window().sidebarWidth()) + 8 : 8;
        SCOPED_TRACE(std::to_string(w) + (c.sidebar ? " with the sidebar" : " without"));
        EXPECT_EQ(app->canvas().geometry(), QRect(0, 0, w, h));
        EXPECT_TRUE(test::waitUntil([&] { return scroll()->chromeInsets() == QMarginsF(left, 38, 8, 8); }))
            << scroll()->chromeInsets().left();
        EXPECT_EQ(store().preferences().showsSidebar(), c.sidebar);
        // A column that came or went slides into place.
        if (QWidget* sidebar = window().sidebar()) {
            EXPECT_TRUE(test::waitUntil([&] { return sidebar->isVisible() == c.sidebar; }));
            if (c.sidebar)
                EXPECT_TRUE(test::waitUntil(
                    [&] { return sidebar->geometry() == QRect(0, 0, int(window().sidebarWidth()), h); }));
        }
        if (QWidget* strip = window().topStrip()) {
            const QRect placed(sidebarOut ? left : 120, 0, w - (sidebarOut ? left : 120) - 8, 38);
            EXPECT_TRUE(test::waitUntil([&] { return strip->geometry() == placed; })) << strip->x();
        }
        // The zoom corner sits on the paper, in its bottom-trailing corner.
        auto* corner = piece<ZoomCorner>();
        ASSERT_NE(corner, nullptr);
        EXPECT_TRUE(corner->isVisible());
        EXPECT_EQ(corner->geometry().right() + 1, w - 8 - 12);
        EXPECT_EQ(corner->geometry().bottom() + 1, h - 20);
    }
    // The sidebar's switch and width outlive the window.
    window().setSidebarShown(true);
    EXPECT_TRUE(store().preferences().showsSidebar());
}

TEST_F(AppEndToEndShell, TheZoomCornerZoomsTheCanvasAndShowsItsZoom)
{
    resizeShell(1200, 800);
    auto* corner = piece<ZoomCorner>();
    ASSERT_NE(corner, nullptr);
    auto* level = corner->findChild<QToolButton*>(QStringLiteral("zoomCornerLevel"));
    const double before = scroll()->magnification();
    QTest::mouseClick(corner->findChild<QToolButton*>(QStringLiteral("zoomCornerIn")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(scroll()->magnification() - (before + 0.1)) < 0.001; }))
        << scroll()->magnification();
    EXPECT_TRUE(test::waitUntil([&] { return level->text() == ZoomCorner::zoomText(before + 0.1); }))
        << level->text().toStdString();

    // Actual size from the level's menu.
    QMenu* menu = corner->findChild<QMenu*>(QStringLiteral("zoomCornerMenu"));
    emit menu->aboutToShow();
    menu->actions().at(0)->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(scroll()->magnification() - 1.0) < 0.001; }));
    EXPECT_TRUE(test::waitUntil([&] { return level->text() == QStringLiteral("100%"); }));

    // The map switch turns the canvas map on and off, and the choice is kept.
    const bool mapShown = store().preferences().showsCanvasMinimap();
    QTest::mouseClick(corner->findChild<QToolButton*>(QStringLiteral("zoomCornerMap")), Qt::LeftButton);
    EXPECT_EQ(store().preferences().showsCanvasMinimap(), !mapShown);
}

TEST_F(AppEndToEndShell, AToastFloatsOverTheCanvasAndLeavesByItself)
{
    resizeShell(1200, 800);
    auto* capsule = piece<ToastCapsule>();
    ASSERT_NE(capsule, nullptr);
    Toast toast;
    toast.text = QStringLiteral("Something happened");
    store().setToast(toast);
    ASSERT_TRUE(test::waitUntil([&] { return capsule->isVisible(); }));
    EXPECT_EQ(capsule->findChild<QLabel*>(QStringLiteral("toastMessage"))->text(), toast.text);
    // On the paper, over the zoom corner, above everything else.
    EXPECT_LE(capsule->geometry().right() + 1, 1200 - 8);
    EXPECT_LT(capsule->geometry().bottom(), piece<ZoomCorner>()->geometry().top());
    EXPECT_TRUE(test::waitUntil([&] { return !store().toast(); }, 8000));
    EXPECT_FALSE(capsule->isVisible());

    // A toast that reveals a card: its button does so and takes the toast away at once.
    const VelmCard card = store().cards().first();
    Toast reveal;
    reveal.text = QStringLiteral("Moved");
    reveal.actionTitle = QStringLiteral("Look");
    reveal.cardID = card.id;
    store().setToast(reveal);
    auto* action = capsule->findChild<QPushButton*>(QStringLiteral("toastAction"));
    ASSERT_TRUE(test::waitUntil([&] { return (action = capsule->findChild<QPushButton*>(QStringLiteral("toastAction"))); }));
    ASSERT_TRUE(test::waitUntil([&] { return action->isVisible(); }));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_FALSE(store().toast().has_value());
    EXPECT_EQ(store().activeBoardID(), card.boardID);
}

// Deleting a card says where it went; the line opens Recently Deleted, whose bar brings the
// card back to where it was.
TEST_F(AppEndToEndShell, ADeletedCardCanBeFoundAndPutBack)
{
    resizeShell(1200, 800);
    const VelmCard card = store().cards().first();
    store().boardOps().selection().selectBoard(card.boardID);
    store().library().deleting().deleteCard(card.id);

    auto* line = piece<MovedToBinLine>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return line->isVisible(); }));
    EXPECT_EQ(line->text(), L(QStringLiteral("已移到「最近删除」")));
    QTest::mouseClick(line->findChild<QPushButton*>(QStringLiteral("movedToBinOpen")), Qt::LeftButton);
    ASSERT_TRUE(store().activeCanvas().isViewingRecentlyDeleted());
    EXPECT_FALSE(store().movedToBin().has_value());
    EXPECT_FALSE(line->isVisible());

    auto* header = piece<RecentlyDeletedHeader>();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return header->isVisible(); }));
    EXPECT_EQ(header->shown().total, 1);
    // The header sits across the top of the paper, and the canvas keeps its cards below it.
    EXPECT_EQ(header->y(), 38);
    EXPECT_TRUE(test::waitUntil([&] { return scroll()->topReserve() == std::max(50, header->height()) + 10; }))
        << scroll()->topReserve() << " for " << header->height();

    // The guide is put away for good with its close button.
    auto* note = header->findChild<QWidget*>(QStringLiteral("recentlyDeletedNote"));
    ASSERT_TRUE(note->isVisible());
    QTest::mouseClick(header->findChild<QToolButton*>(QStringLiteral("recentlyDeletedNoteClose")), Qt::LeftButton);
    EXPECT_TRUE(store().preferences().recentlyDeletedNoteDismissed());
    EXPECT_FALSE(note->isVisible());
    // The shorter header lets the cards start higher.
    EXPECT_TRUE(test::waitUntil([&] { return scroll()->topReserve() == std::max(50, header->height()) + 10; }))
        << scroll()->topReserve() << " for " << header->height();

    // Selecting the card turns the bar to the selection; "Restore" puts it back.
    store().setMultiSelection({card.id});
    auto* restore = header->findChild<QPushButton*>(QStringLiteral("recentlyDeletedRestore"));
    ASSERT_TRUE(test::waitUntil([&] { return restore->isVisible(); }));
    QTest::mouseClick(restore, Qt::LeftButton);
    const auto back = [&] {
        for (const VelmCard& c : store().cards())
            if (c.id == card.id)
                return c.boardID == card.boardID;
        return false;
    };
    EXPECT_TRUE(test::waitUntil(back));
    EXPECT_TRUE(store().multiSelection().isEmpty());

    // Elsewhere the header is gone and the canvas keeps room for its pill again.
    store().boardOps().selection().selectBoard(card.boardID);
    EXPECT_TRUE(test::waitUntil([&] { return !header->isVisible() && scroll()->topReserve() == 44; }));
}

TEST_F(AppEndToEndShell, AnEmptyCanvasSaysHowItsFirstCardGetsThere)
{
    resizeShell(1200, 800);
    auto* hint = piece<EmptyCanvasHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    showNewCanvas();
    ASSERT_TRUE(test::waitUntil([&] { return hint->isVisible(); }));
    // In the middle of the paper, and clicks go through it to the canvas.
    const QPoint centre = hint->geometry().center();
    const double left = window().chromeInsets().left();
    EXPECT_NEAR(centre.x(), left + (1200 - left - 8) / 2, 2);
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A search hides it.
    store().setQuery(QStringLiteral(" "));
    EXPECT_TRUE(test::waitUntil([&] { return !hint->isVisible(); }));
    store().setQuery(QString());
    EXPECT_TRUE(test::waitUntil([&] { return hint->isVisible(); }));
    auto* corner = piece<TimelineCorner>();
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->readout().isEmpty());
    store().addText(QPointF(100, 100));
    EXPECT_TRUE(test::waitUntil([&] { return !hint->isVisible(); }));
    // The corner counts the card, at the paper's bottom-leading corner.
    EXPECT_TRUE(test::waitUntil([&] { return corner->readout() == L(QStringLiteral("%d 张"), 1); }))
        << corner->readout().toStdString();
    // Its frame reaches a little beyond the count, which stands 12 inside the paper.
    EXPECT_EQ(corner->x() + TimelineCorner::pointerReach, int(window().chromeInsets().left()) + 12);
}

TEST_F(AppEndToEndShell, AnEmptiedLibraryIsSaidOnTheCanvas)
{
    resizeShell(1200, 800);
    auto* notice = piece<CanvasNoticeCapsule>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    store().setLibraryLooksEmptied(true);
    ASSERT_TRUE(test::waitUntil([&] { return notice->isVisible(); }));
    ASSERT_EQ(notice->lines().size(), 1);
    EXPECT_TRUE(notice->lines().first().startsWith(L(QStringLiteral(
        "文件库的文件夹空了或不见了，卡片都还在，Tivorel 先不写任何东西。如果你刚关掉了 iCloud 的「桌面与文稿」，文件还在 iCloud 云盘里。"))));
    EXPECT_EQ(notice->y(), 38 + 56);
    store().setLibraryLooksEmptied(false);
    EXPECT_TRUE(test::waitUntil([&] { return !notice->isVisible(); }));
}

// The window's size and the canvas on screen come back at the next start, and so do the
// sidebar's switch and width.
TEST_F(AppEndToEndShell, TheWindowComesBackAsItWasLeft)
{
    resizeShell(900, 640);
    const QUuid canvas = showNewCanvas();
    ASSERT_FALSE(canvas.isNull());
    window().setSidebarWidth(240);
    window().setSidebarShown(false);
    window().setStoredInsightPanelWidth(333);
    window().setInsightPanelShown(true);
    close();

    open();
    EXPECT_TRUE(test::waitUntil([&] { return shell()->width() == 900; })) << shell()->width();
    EXPECT_EQ(store().activeBoardID(), std::optional<QUuid>(canvas));
    EXPECT_EQ(window().sidebarWidth(), 240);
    EXPECT_FALSE(window().sidebarShown());
    EXPECT_FALSE(window().sidebarPeeking());
    EXPECT_EQ(window().storedInsightPanelWidth(), 333);
    EXPECT_TRUE(window().insightPanelShown());
    EXPECT_FALSE(window().insightPanelPeeking());
}

// What the store has to say comes up as an alert over the window, and answering it clears it.
TEST_F(AppEndToEndShell, ANoticeIsAnAlertOverTheWindow)
{
    store().setNotice(AppNotice::make(L(QStringLiteral("搜索")), L(QStringLiteral("还没设置 AI"))));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        alert = window().findChild<QMessageBox*>(QStringLiteral("noticeAlert"));
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->text(), L(QStringLiteral("搜索")));
    EXPECT_EQ(alert->informativeText(), L(QStringLiteral("还没设置 AI")));
    QPushButton* ok = alert->findChild<QPushButton*>(QStringLiteral("noticeOK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(store().notice());
    EXPECT_TRUE(test::waitUntil([&] {
        auto* left = window().findChild<QMessageBox*>(QStringLiteral("noticeAlert"));
        return !left || !left->isVisible();
    }));
}

// A group waiting to become a canvas is asked about on the window; ticking "Dismiss" and
// cancelling leaves the group where it is and stops the asking for the next start too.
TEST_F(AppEndToEndShell, TurningAGroupIntoACanvasIsAskedFirst)
{
    AISuggestedCluster group;
    group.name = QStringLiteral("Trip");
    store().setClusterPendingArchive(group);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        alert = window().findChild<QMessageBox*>(QStringLiteral("archiveAlert"));
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->text(), L(QStringLiteral("把这组变成画布？")));
    EXPECT_EQ(alert->informativeText(), L(QStringLiteral("会新建画布「%@」和同名文件夹，不会移动任何文件。"), QStringLiteral("Trip")));
    alert->checkBox()->setChecked(true);
    QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("archiveCancel")), Qt::LeftButton);
    EXPECT_FALSE(store().clusterPendingArchive());
    EXPECT_FALSE(store().preferences().confirmsArchive());
    close();
    open();
    EXPECT_FALSE(store().preferences().confirmsArchive());
}

// A tour through cards left for review shows its bar at the bottom of the paper; the step
// moves on to the next card and stops at the last, the arrows step too, and closing ends it.
TEST_F(AppEndToEndShell, TheReviewTourStepsThroughItsCardsAndEnds)
{
    auto* bar = piece<AgentTourBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // What the tour walks through is the agent's business; the bar only counts and steps.
    store().setAgentTour({QUuid::createUuid(), QUuid::createUuid()});
    store().setAgentTourIndex(0);
    ASSERT_TRUE(test::waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->stepText(), L(QStringLiteral("%d / %d · 下一张 →"), 1, 2));
    // Centred over the bottom of the paper.
    const QRectF paper = ShellGeometry::paperRect(window().shellState(), QSizeF(shell()->size()));
    EXPECT_NEAR(bar->geometry().center().x(), paper.center().x(), 1);
    EXPECT_EQ(bar->geometry().bottom() + 1, shell()->height() - 8 - 16);

    auto* step = bar->findChild<QPushButton*>(QStringLiteral("agentTourStep"));
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_EQ(store().agentTourIndex(), 1);
    EXPECT_EQ(bar->stepText(), L(QStringLiteral("%d / %d · 下一张 →"), 2, 2));
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_EQ(store().agentTourIndex(), 1);
    QTest::keyClick(&window(), Qt::Key_Left);
    EXPECT_EQ(store().agentTourIndex(), 0);

    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("agentTourClose")), Qt::LeftButton);
    EXPECT_TRUE(store().agentTour().isEmpty());
    EXPECT_EQ(store().agentTourIndex(), 0);
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace tivorel
