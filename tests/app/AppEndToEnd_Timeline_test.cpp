// The canvas by the day its cards were made, in the app as it ships: the corner's count opens
// the days, pinned days light their cards, the arrows step and Escape or a click on the empty
// canvas lets go; hints point to pinned cards out of view. Also the grouping activity capsule.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/records/CanvasTimeline.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/shell/CanvasTimelineColumn.h"
#include "window/shell/GroupingActivity.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/TimelineHints.h"
#include "window/topstrip/SearchBox.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class AppEndToEndTimeline : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().resize(1200, 800);
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    VelmStore& store() const { return app->store(); }
    MainWindow& window() const { return app->window(); }

    // A new canvas on screen holding cards made on the days given (days before today), at the
    // places given.
    QList<VelmCard> showCanvasWithCards(const QList<std::tuple<QString, int, QPointF>>& made)
    {
        const QList<VelmBoard> before = store().boards();
        store().boardOps().creation().addBoard(std::nullopt);
        QUuid board;
        for (const VelmBoard& b : store().boards())
            if (!before.contains(b))
                board = b.id;
        store().boardOps().selection().selectBoard(board);
        // The new canvas's name field takes the keyboard; its name is kept as it came.
        const auto renaming = [] {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused->objectName() == QLatin1String("renameField") ? focused : nullptr;
        };
        if (test::waitUntil([&] { return renaming() != nullptr; }))
            QTest::keyClick(renaming(), Qt::Key_Return);
        const QDateTime noon(QDate::currentDate(), QTime(12, 0), QTimeZone::systemTimeZone());
        QList<VelmCard> cards;
        for (const auto& [title, daysAgo, at] : made)
            cards << VelmCard{.kind = CardKind::text, .title = title, .body = title,
                              .createdAt = fromDateTime(noon.addDays(-daysAgo)), .x = at.x(), .y = at.y(),
                              .width = 200, .height = 120, .boardID = board};
        store().setCards(store().cards() + cards);
        NativeCanvasScrollView* view = app->canvas().scrollView();
        view->setFocus();
        EXPECT_TRUE(test::waitUntil([&] { return view->hasFocus(); }));
        return cards;
    }

    Timestamp dayOf(const VelmCard& card) const
    {
        return CanvasTimeline::startOfDay(card.createdAt, QTimeZone::systemTimeZone());
    }

    NativeCardView::SearchStanding standing(const VelmCard& card) const
    {
        NativeCardView* view = app->canvas().document()->cardViews().value(card.id);
        return view ? view->searchStanding() : NativeCardView::SearchStanding::silent;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

TEST_F(AppEndToEndTimeline, TheCountPinsTheNewestDayAndTheArrowsStepThroughDaysWithCards)
{
    using Standing = NativeCardView::SearchStanding;
    const QList<VelmCard> cards = showCanvasWithCards({{QStringLiteral("apple today"), 0, {100, 100}},
                                                       {QStringLiteral("pear today"), 0, {400, 100}},
                                                       {QStringLiteral("apple before"), 3, {100, 300}},
                                                       {QStringLiteral("plum long ago"), 9, {400, 300}}});
    auto* corner = window().findChild<TimelineCorner*>();
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return corner->readout() == L(QStringLiteral("%d 张"), 4); }))
        << corner->readout().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return app->canvas().document()->cardViews().size() == 4; }));
    EXPECT_FALSE(corner->column()->isVisible());

    // Pressing the count pins today and lights its cards.
    QTest::mouseClick(corner->findChild<QPushButton*>(QStringLiteral("cardCount")), Qt::LeftButton);
    ASSERT_EQ(store().timelineSelection(), (DateSpan{dayOf(cards[0]), dayOf(cards[0])}));
    EXPECT_TRUE(corner->timelineOpen());
    EXPECT_TRUE(test::waitUntil([&] { return corner->column()->isVisible(); }));
    EXPECT_TRUE(test::waitUntil([&] { return corner->readout() == L(QStringLiteral("%d / %d 张"), 2, 4); }));
    EXPECT_TRUE(test::waitUntil([&] { return standing(cards[0]) == Standing::lit && standing(cards[3]) == Standing::dimmed; }));

    // Down: today is the newest, nothing changes. Up: the next day with cards, skipping the
    // empty ones; the oldest day stops there.
    QTest::keyClick(&window(), Qt::Key_Down);
    EXPECT_EQ(store().timelineSelection(), (DateSpan{dayOf(cards[0]), dayOf(cards[0])}));
    QTest::keyClick(&window(), Qt::Key_Up);
    EXPECT_EQ(store().timelineSelection(), (DateSpan{dayOf(cards[2]), dayOf(cards[2])}));
    QTest::keyClick(&window(), Qt::Key_Up);
    QTest::keyClick(&window(), Qt::Key_Up);
    EXPECT_EQ(store().timelineSelection(), (DateSpan{dayOf(cards[3]), dayOf(cards[3])}));

    // Arrows typed into the search field move its cursor, not the days.
    QLineEdit* field = window().findChild<SearchBox*>()->field();
    field->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(store().timelineSelection(), (DateSpan{dayOf(cards[3]), dayOf(cards[3])}));
    field->clearFocus();

    // Escape lets go: nothing pinned, nothing lit, the days closed.
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(store().timelineSelection().has_value());
    EXPECT_FALSE(corner->timelineOpen());
    EXPECT_TRUE(test::waitUntil([&] { return !corner->column()->isVisible() && standing(cards[0]) == Standing::silent; }));

    // A search lights its matches; the count says how many of the shown cards it finds.
    store().setQuery(QStringLiteral("apple"));
    EXPECT_TRUE(test::waitUntil([&] { return corner->readout() == L(QStringLiteral("%d / %d 张"), 2, 4); }));
    EXPECT_TRUE(test::waitUntil([&] { return standing(cards[2]) == Standing::lit && standing(cards[1]) == Standing::dimmed; }));
    // Pinned days narrow the matches to theirs.
    QTest::mouseClick(corner->findChild<QPushButton*>(QStringLiteral("cardCount")), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return corner->readout() == L(QStringLiteral("%d / %d 张"), 1, 4); }));
    EXPECT_TRUE(test::waitUntil([&] { return standing(cards[2]) == Standing::dimmed && standing(cards[0]) == Standing::lit; }));
    // Pressing the count again lets go.
    QTest::mouseClick(corner->findChild<QPushButton*>(QStringLiteral("cardCount")), Qt::LeftButton);
    EXPECT_FALSE(store().timelineSelection().has_value());
    EXPECT_FALSE(corner->timelineOpen());
}

TEST_F(AppEndToEndTimeline, RestingOnTheCornerOpensTheDaysAndAPressOnTheEmptyCanvasLetsGo)
{
    showCanvasWithCards({{QStringLiteral("one"), 0, {100, 100}}, {QStringLiteral("two"), 2, {400, 100}}});
    auto* corner = window().findChild<TimelineCorner*>();
    ASSERT_NE(corner, nullptr);
    corner->hover(true);
    EXPECT_FALSE(corner->timelineOpen());
    EXPECT_TRUE(test::waitUntil([&] { return corner->timelineOpen(); }));
    EXPECT_TRUE(corner->column()->isVisible());
    EXPECT_FALSE(store().timelineSelection().has_value());
    corner->hover(false);
    EXPECT_TRUE(test::waitUntil([&] { return !corner->timelineOpen(); }));
    // The column goes once its bars have collapsed.
    EXPECT_TRUE(test::waitUntil([&] { return !corner->column()->isVisible(); }));

    // A bar of the column pins its day; the pinned days stay open when the pointer leaves.
    corner->hover(true);
    ASSERT_TRUE(test::waitUntil([&] { return corner->timelineOpen(); }));
    CanvasTimelineColumn* column = corner->column();
    const int lastRow = CanvasTimelineColumn::pitch + 2;
    QTest::mouseClick(column, Qt::LeftButton, {}, QPoint(10, lastRow));
    ASSERT_TRUE(store().timelineSelection().has_value());
    // Leaving starts no closing while days are pinned.
    corner->hover(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(corner->timelineOpen());

    // A press on the canvas where no card is lets go.
    NativeCanvasScrollView* view = app->canvas().scrollView();
    // The bottom-leading part of the view, clear of every card.
    QPoint empty(40, view->viewport()->height() - 40);
    for (NativeCardView* card : app->canvas().document()->cardViews())
        ASSERT_FALSE(view->mapFromScene(card->sceneBoundingRect()).boundingRect().contains(empty));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_TRUE(test::waitUntil([&] { return !store().timelineSelection().has_value(); }));
    EXPECT_FALSE(corner->timelineOpen());
}

TEST_F(AppEndToEndTimeline, HintsPointToPinnedCardsOutOfViewAndBringTheNearestIn)
{
    const QList<VelmCard> cards = showCanvasWithCards({{QStringLiteral("here"), 0, {100, 100}},
                                                       {QStringLiteral("far right"), 0, {30000, 100}},
                                                       {QStringLiteral("further right"), 0, {40000, 100}}});
    auto* corner = window().findChild<TimelineCorner*>();
    ASSERT_TRUE(test::waitUntil([&] { return store().canvasViewport().has_value(); }));
    auto* right = window().findChild<TimelineOffscreenHint*>(QStringLiteral("timelineHint_right"));
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->isVisible());
    QTest::mouseClick(corner->findChild<QPushButton*>(QStringLiteral("cardCount")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return right->isVisible(); }));
    EXPECT_EQ(right->text(), L(QStringLiteral("%d 张在右边 →"), 2));
    EXPECT_FALSE(window().findChild<TimelineOffscreenHint*>(QStringLiteral("timelineHint_left"))->isVisible());
    // At the middle of the paper's right edge, 12 inside it.
    const QMarginsF effective = window().effectiveChromeInsets();
    EXPECT_EQ(right->geometry().right() + 1, int(window().centralWidget()->width() - effective.right() - 12));
    QTest::mouseClick(right, Qt::LeftButton);
    ASSERT_TRUE(store().cardFocusRequest().has_value());
    EXPECT_EQ(store().cardFocusRequest()->cardID, cards[1].id);
}

TEST_F(AppEndToEndTimeline, GroupingShowsItsProgressAtTheBottomWhileItRuns)
{
    auto* activity = window().findChild<GroupingActivity*>();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->isVisible());
    const QString reading = L(QStringLiteral("AI 正在读 %d 张卡片…"), 12);
    store().setGroupingActivity(reading);
    ASSERT_TRUE(test::waitUntil([&] { return activity->isVisible(); }));
    EXPECT_EQ(activity->text(), reading);
    QWidget* shell = window().centralWidget();
    EXPECT_NEAR(activity->geometry().center().x(), shell->width() / 2.0, 1);
    EXPECT_EQ(activity->geometry().bottom() + 1, shell->height() - 18);
    EXPECT_TRUE(activity->testAttribute(Qt::WA_TransparentForMouseEvents));
    store().setGroupingActivity(std::nullopt);
    EXPECT_TRUE(test::waitUntil([&] { return !activity->isVisible(); }));
}

}  // namespace
}  // namespace tivorel
