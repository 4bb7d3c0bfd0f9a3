#include "tests/support/WaitUntil.h"
#include "window/shell/AgentTourBar.h"
#include "window/shell/CanvasHints.h"
#include "window/shell/RecentlyDeletedHeader.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/ToastCapsule.h"
#include "window/shell/ZoomCorner.h"

#include "app/Localization.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(ZoomCorner, ReadsTheZoomAsAWholePercentage)
{
    const std::pair<double, const char*> cases[] = {
        {1.0, "100%"}, {0.999, "99%"}, {2.5, "250%"}, {0.1, "10%"}, {0.29, "29%"}, {1.1, "110%"}, {0.57, "57%"},
    };
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(ZoomCorner::zoomText(zoom), QLatin1String(text)) << zoom;
}

TEST(ZoomCorner, EachControlAsksForItsOwnZoomAndShowsTheOneReported)
{
    ZoomCorner corner;
    QStringList asked;
    corner.onZoomOut = [&] { asked << QStringLiteral("out"); };
    corner.onZoomIn = [&] { asked << QStringLiteral("in"); };
    corner.onActualSize = [&] { asked << QStringLiteral("actual"); };
    corner.onShowEverything = [&] { asked << QStringLiteral("all"); };
    corner.onToggleMap = [&] { asked << QStringLiteral("map"); };
    corner.show();

    QTest::mouseClick(corner.findChild<QToolButton*>(QStringLiteral("zoomCornerOut")), Qt::LeftButton);
    QTest::mouseClick(corner.findChild<QToolButton*>(QStringLiteral("zoomCornerIn")), Qt::LeftButton);
    QTest::mouseClick(corner.findChild<QToolButton*>(QStringLiteral("zoomCornerMap")), Qt::LeftButton);
    QMenu* menu = corner.findChild<QMenu*>(QStringLiteral("zoomCornerMenu"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().at(0)->trigger();
    menu->actions().at(1)->trigger();
    EXPECT_EQ(asked, QStringList({QStringLiteral("out"), QStringLiteral("in"), QStringLiteral("map"),
                                  QStringLiteral("actual"), QStringLiteral("all")}));

    // The corner changes nothing itself: it shows what the canvas reports.
    EXPECT_EQ(corner.findChild<QToolButton*>(QStringLiteral("zoomCornerLevel"))->text(), QStringLiteral("100%"));
    corner.setZoom(0.8);
    EXPECT_EQ(corner.findChild<QToolButton*>(QStringLiteral("zoomCornerLevel"))->text(), QStringLiteral("80%"));
}

Toast toastSaying(const QString& text)
{
    Toast toast;
    toast.text = text;
    return toast;
}

QTimer* timerOf(const QWidget& widget)
{
    return widget.findChild<QTimer*>();
}

TEST(ToastCapsule, ANewToastGetsItsOwnTimeAndTheSameOneKeepsIts)
{
    ToastCapsule capsule;
    Toast first = toastSaying(QStringLiteral("one"));
    capsule.setToast(first);
    EXPECT_FALSE(capsule.isHidden());
    ASSERT_TRUE(timerOf(capsule)->isActive());
    EXPECT_EQ(timerOf(capsule)->interval(), 4500);
    QTest::qWait(60);
    const int left = timerOf(capsule)->remainingTime();

    // The same toast with another text: updated in place, its time runs on.
    first.text = QStringLiteral("one, updated");
    capsule.setToast(first);
    EXPECT_EQ(capsule.findChild<QLabel*>(QStringLiteral("toastMessage"))->text(), QStringLiteral("one, updated"));
    EXPECT_LE(timerOf(capsule)->remainingTime(), left);

    // Another toast: a full time of its own.
    capsule.setToast(toastSaying(QStringLiteral("two")));
    EXPECT_GT(timerOf(capsule)->remainingTime(), left);

    // Gone: the timer stops, so a late one can never clear a newer toast.
    capsule.setToast(std::nullopt);
    EXPECT_TRUE(capsule.isHidden());
    EXPECT_FALSE(timerOf(capsule)->isActive());
}

TEST(ToastCapsule, TheTimerReportsWhichToastTimedOut)
{
    ToastCapsule capsule;
    std::optional<QUuid> expired;
    capsule.onExpired = [&](const QUuid& id) { expired = id; };
    const Toast toast = toastSaying(QStringLiteral("shown"));
    capsule.setToast(toast);
    // Run out now rather than in 4.5 s.
    timerOf(capsule)->start(0);
    ASSERT_TRUE(test::waitUntil([&] { return expired.has_value(); }));
    EXPECT_EQ(expired, toast.id);
}

TEST(ToastCapsule, AButtonDoesItsWorkThenTakesTheToastAway)
{
    ToastCapsule capsule;
    QStringList done;
    capsule.onRevealCard = [&](const QUuid&) { done << QStringLiteral("reveal"); };
    capsule.onUndoAddedCard = [&](const QUuid&) { done << QStringLiteral("undo card"); };
    capsule.onDismiss = [&] { done << QStringLiteral("dismiss"); };
    Toast toast = toastSaying(QStringLiteral("added"));
    toast.actionTitle = QStringLiteral("Look");
    toast.cardID = QUuid::createUuid();
    toast.undoEchoID = QUuid::createUuid();
    toast.undoCardID = QUuid::createUuid();
    capsule.setToast(toast);
    capsule.show();

    auto* action = capsule.findChild<QPushButton*>(QStringLiteral("toastAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Look"));
    const QList<QPushButton*> undos = capsule.findChildren<QPushButton*>(QStringLiteral("toastUndo"));
    ASSERT_EQ(undos.size(), 2);
    // An undo whose work is not connected cannot be pressed.
    EXPECT_FALSE(undos[0]->isEnabled());
    EXPECT_TRUE(undos[1]->isEnabled());

    QTest::mouseClick(action, Qt::LeftButton);
    QTest::mouseClick(undos[1], Qt::LeftButton);
    EXPECT_EQ(done, QStringList({QStringLiteral("reveal"), QStringLiteral("dismiss"), QStringLiteral("undo card"),
                                 QStringLiteral("dismiss")}));

    // An action title without a card to reveal has no button.
    Toast noCard = toastSaying(QStringLiteral("no card"));
    noCard.actionTitle = QStringLiteral("Look");
    capsule.setToast(noCard);
    EXPECT_EQ(capsule.findChild<QPushButton*>(QStringLiteral("toastAction")), nullptr);
}

TEST(RecentlyDeletedHeader, TheGuidesBoldWordsLoseTheirMarkers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"right-click to **put it back**: done", "right-click to <b>put it back</b>: done"},
        {"**a** and **b**", "<b>a</b> and <b>b</b>"},
        {"an open **marker stays", "an open **marker stays"},
        {"<tags> & **more**", "&lt;tags&gt; &amp; <b>more</b>"},
    };
    for (const auto& [text, markup] : cases)
        EXPECT_EQ(RecentlyDeletedHeader::boldMarkup(QString::fromUtf8(text)), QString::fromUtf8(markup)) << text;
}

TEST(RecentlyDeletedHeader, TheBarShowsTheCountOrTheSelectionWithItsWaysBack)
{
    RecentlyDeletedHeader header;
    header.show();
    const auto visible = [&](const char* name) {
        auto* b = header.findChild<QPushButton*>(QLatin1String(name));
        return b && b->isVisibleTo(&header);
    };
    const auto enabled = [&](const char* name) { return header.findChild<QPushButton*>(QLatin1String(name))->isEnabled(); };

    header.present({QStringLiteral("Bin"), 0, 0, true});
    EXPECT_TRUE(visible("recentlyDeletedRestoreAll"));
    EXPECT_TRUE(visible("recentlyDeletedEmpty"));
    EXPECT_FALSE(enabled("recentlyDeletedRestoreAll"));
    EXPECT_FALSE(enabled("recentlyDeletedEmpty"));
    EXPECT_FALSE(visible("recentlyDeletedRestore"));
    EXPECT_TRUE(header.findChild<QLabel*>(QStringLiteral("recentlyDeletedNoteEmpty"))->isVisibleTo(&header));
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("recentlyDeletedName"))->text(), QStringLiteral("Bin"));

    header.present({QStringLiteral("Bin"), 3, 0, true});
    EXPECT_TRUE(enabled("recentlyDeletedRestoreAll"));
    EXPECT_FALSE(header.findChild<QLabel*>(QStringLiteral("recentlyDeletedNoteEmpty"))->isVisibleTo(&header));

    header.present({QStringLiteral("Bin"), 3, 1, false});
    EXPECT_FALSE(visible("recentlyDeletedRestoreAll"));
    EXPECT_TRUE(visible("recentlyDeletedRestore"));
    EXPECT_TRUE(visible("recentlyDeletedMoveToTrash"));
    EXPECT_TRUE(visible("recentlyDeletedDeselect"));
    EXPECT_FALSE(header.findChild<QLabel*>(QStringLiteral("recentlyDeletedCount"))->isVisibleTo(&header));
    EXPECT_FALSE(header.findChild<QWidget*>(QStringLiteral("recentlyDeletedNote"))->isVisibleTo(&header));

    QStringList pressed;
    header.onRestoreSelected = [&] { pressed << QStringLiteral("restore"); };
    header.onDeselect = [&] { pressed << QStringLiteral("deselect"); };
    QTest::mouseClick(header.findChild<QPushButton*>(QStringLiteral("recentlyDeletedRestore")), Qt::LeftButton);
    QTest::mouseClick(header.findChild<QPushButton*>(QStringLiteral("recentlyDeletedDeselect")), Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({QStringLiteral("restore"), QStringLiteral("deselect")}));
}

TEST(MovedToBinLine, ANewTokenStartsAFreshWaitAndClearingStopsIt)
{
    MovedToBinLine line;
    std::optional<QUuid> expired;
    line.onExpired = [&](const QUuid& token) { expired = token; };
    const QUuid first = QUuid::createUuid();
    line.present(1, first);
    EXPECT_FALSE(line.isHidden());
    QTimer* timer = timerOf(line);
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    QTest::qWait(60);
    const int left = timer->remainingTime();
    const QUuid second = QUuid::createUuid();
    line.present(4, second);
    EXPECT_GT(timer->remainingTime(), left);
    timer->start(0);
    ASSERT_TRUE(test::waitUntil([&] { return expired.has_value(); }));
    EXPECT_EQ(expired, second);
    line.clear();
    EXPECT_TRUE(line.isHidden());
    EXPECT_FALSE(timer->isActive());
}

TEST(TimelineCorner, CountsTheCardsShownOfTheWhole)
{
    struct Case
    {
        int shown;
        int whole;
        QString text;
    };
    const Case cases[] = {
        {12, 12, L(QStringLiteral("%d 张"), 12)},
        {3, 12, L(QStringLiteral("%d / %d 张"), 3, 12)},
        {0, 4, L(QStringLiteral("%d / %d 张"), 0, 4)},
        {0, 0, QString()},  // a canvas without cards has no readout
    };
    TimelineCorner corner;
    for (const Case& c : cases) {
        EXPECT_EQ(TimelineCorner::readoutText(c.shown, c.whole), c.text) << c.shown << "/" << c.whole;
        corner.setCounts(c.shown, c.whole);
        EXPECT_EQ(corner.readout(), c.text);
    }
}

TEST(CanvasNoticeCapsule, ShowsOnlyWhileThereIsSomethingToSay)
{
    CanvasNoticeCapsule notice;
    notice.setLines({QStringLiteral("The folder is gone.")});
    EXPECT_FALSE(notice.isHidden());
    EXPECT_EQ(notice.findChildren<QLabel*>().size(), 1);
    EXPECT_GT(notice.heightForWidth(300), 0);
    notice.setLines({});
    EXPECT_TRUE(notice.isHidden());
}

TEST(AgentTourBar, AStepStopsAtEitherEnd)
{
    struct Case
    {
        int index, step, count, expected;
    };
    const Case cases[] = {
        {0, 1, 3, 1}, {2, 1, 3, 2}, {0, -1, 3, 0}, {2, -1, 3, 1}, {0, 1, 1, 0},
        // A tour that shrank under its position steps back onto its last card.
        {5, -1, 3, 2}, {0, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentTourBar::steppedIndex(c.index, c.step, c.count), c.expected)
            << c.index << " " << c.step << " of " << c.count;
}

// The bar counts from 1 and is away with no tour; its buttons step and end it.
TEST(AgentTourBar, CountsFromOneAndIsAwayWithoutATour)
{
    QWidget window;
    auto* bar = new AgentTourBar(&window);
    QList<int> steps;
    int closed = 0;
    bar->onStep = [&](int step) { steps << step; };
    bar->onClose = [&] { ++closed; };
    window.show();
    EXPECT_FALSE(bar->isVisible());
    bar->setTour(0, 3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->stepText(), L(QStringLiteral("%d / %d · 下一张 →"), 1, 3));
    bar->findChild<QPushButton*>(QStringLiteral("agentTourStep"))->click();
    bar->findChild<QToolButton*>(QStringLiteral("agentTourClose"))->click();
    EXPECT_EQ(steps, QList<int>{1});
    EXPECT_EQ(closed, 1);
    bar->setTour(0, 0);
    EXPECT_FALSE(bar->isVisible());
}

// While the bar shows, the arrows step and Escape ends the tour, wherever the keyboard is in
// its window, except in a field that takes text; with no tour the keys pass.
TEST(AgentTourBar, TheArrowsDriveTheTourUnlessTextHasTheKeyboard)
{
    QWidget window;
    auto* bar = new AgentTourBar(&window);
    auto* plain = new QWidget(&window);
    plain->setFocusPolicy(Qt::StrongFocus);
    auto* field = new QLineEdit(&window);
    QList<int> steps;
    int closed = 0;
    bar->onStep = [&](int step) { steps << step; };
    bar->onClose = [&] { ++closed; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Right);
    EXPECT_TRUE(steps.isEmpty()) << "no tour, no keys taken";
    bar->setTour(1, 3);
    QTest::keyClick(plain, Qt::Key_Right);
    QTest::keyClick(plain, Qt::Key_Left);
    QTest::keyClick(plain, Qt::Key_Escape);
    EXPECT_EQ(steps, (QList<int>{1, -1}));
    EXPECT_EQ(closed, 1);

    field->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
    field->setText(QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(steps, (QList<int>{1, -1}));
    EXPECT_EQ(field->cursorPosition(), 1);
}

}  // namespace
}  // namespace tivorel
