#include "tests/support/WaitUntil.h"
#include "window/topstrip/TopActionsFit.h"
#include "window/topstrip/TopStrip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(TopStrip, ActionButtonsFitTheWidthWithHysteresis)
{
    const TopActionsFit all{true, true, true};
    const TopActionsFit none{false, false, false};
    const TopActionsFit tidyOnly{false, false, true};
    const TopActionsFit noNew{false, true, true};
    struct Case
    {
        const char* what;
        TopActionsFit previous;
        double width;
        bool hasTasks;
        TopActionsFit fit;
    };
    const QList<Case> cases{
        // Every button shows before the first measurement, so the first one uses the lower thresholds.
        {"first measurement, wide", all, 748, false, all},
        {"first measurement, new menu just out", all, 747, false, noNew},
        {"first measurement, tidy only", all, 620, false, tidyOnly},
        {"first measurement, too narrow", all, 619, false, none},
        // Hidden buttons come back only above their thresholds.
        {"tidy hidden, not yet back", none, 651, false, none},
        {"tidy hidden, back", none, 652, false, tidyOnly},
        {"new hidden, not yet back", noNew, 779, false, noNew},
        {"new hidden, back", noNew, 780, false, all},
        // Shown buttons stay down to their thresholds less the hysteresis.
        {"tidy shown, stays", tidyOnly, 620, false, tidyOnly},
        {"group shown, stays", noNew, 716, false, noNew},
        // A button never shows while the one before it is gone, whatever it was before.
        {"no group, no new menu", TopActionsFit{true, false, true}, 740, false, tidyOnly},
        // The tasks entry takes room from all of them.
        {"tasks entry", all, 748, true, none},
        {"tasks entry, wide", all, 884, true, all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopActionsFit::fit(c.width, c.hasTasks, c.previous), c.fit) << c.what;

    // Growing from 600 to 640 shows no tidy button; shrinking from 700 to 640 keeps it.
    EXPECT_EQ(TopActionsFit::fit(640, false, TopActionsFit::fit(600, false, all)), none);
    EXPECT_EQ(TopActionsFit::fit(640, false, TopActionsFit::fit(700, false, all)), tidyOnly);
}

TEST(TopStrip, CanvasNameWidthSteps)
{
    const QList<std::pair<double, int>> cases{{300, 90}, {419, 90}, {420, 140}, {599, 140}, {600, 220}, {1400, 220}};
    for (const auto& [band, width] : cases)
        EXPECT_EQ(canvasNameWidth(band), width) << band;
}

// A strip on its own, with a width of band that leaves room for the tidy button or not.
struct StripFixture
{
    TopStrip strip{TopStripActions{}};
    SearchBox* box = strip.searchBox();

    explicit StripFixture(int width)
    {
        strip.resize(width, 38);
        strip.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
        // The window gave the field the focus as it came up; a person has not clicked it.
        box->field()->clearFocus();
        QApplication::processEvents();
    }
    bool folded() const { return !box->field()->isVisible() && box->width() == box->glassButton()->width(); }
    void leaveBox()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(box, &leave);
        box->setAttribute(Qt::WA_UnderMouse, false);
    }
};

TEST(TopStrip, TheStripShowsTheButtonsItsWidthLeavesRoomFor)
{
    StripFixture f(1000);
    EXPECT_TRUE(f.strip.newButton()->isVisible());
    EXPECT_TRUE(f.strip.groupButton()->isVisible());
    EXPECT_TRUE(f.strip.tidyButton()->isVisible());
    EXPECT_FALSE(f.folded()) << "a strip with room keeps the whole search field";
    EXPECT_FALSE(f.strip.groupButton()->isEnabled()) << "grouping with AI is not connected";

    f.strip.resize(700, 38);
    EXPECT_FALSE(f.strip.newButton()->isVisible());
    EXPECT_FALSE(f.strip.groupButton()->isVisible());
    EXPECT_TRUE(f.strip.tidyButton()->isVisible());
    EXPECT_EQ(f.strip.fit(), (TopActionsFit{false, false, true}));

    f.strip.resize(500, 38);
    EXPECT_FALSE(f.strip.tidyButton()->isVisible());
    EXPECT_TRUE(f.folded()) << "without room for the tidy button the search field folds";
}

TEST(TopStrip, AFoldedSearchBoxOpensWhenWantedAndFoldsWhenLeft)
{
    StripFixture f(500);
    ASSERT_TRUE(f.folded());

    // A click opens it with the focus; typing keeps it open after the focus has gone.
    QTest::mouseClick(f.box->glassButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return f.box->field()->hasFocus(); }));
    EXPECT_FALSE(f.folded());
    QTest::keyClicks(f.box->field(), QStringLiteral("plan"));
    f.box->field()->clearFocus();
    f.leaveBox();
    QApplication::processEvents();
    EXPECT_FALSE(f.folded()) << "text keeps the field open";

    // Escape empties it, a second Escape leaves and folds it.
    f.box->focusField();
    QTest::keyClick(f.box->field(), Qt::Key_Escape);
    EXPECT_TRUE(f.box->field()->text().isEmpty());
    EXPECT_FALSE(f.folded());
    QTest::keyClick(f.box->field(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return f.folded(); }));

    // A focus request opens it; losing the focus with blank text and the pointer away folds it.
    f.box->focusField();
    ASSERT_TRUE(test::waitUntil([&] { return f.box->field()->hasFocus(); }));
    EXPECT_FALSE(f.folded());
    f.box->field()->clearFocus();
    ASSERT_TRUE(test::waitUntil([&] { return f.folded(); }));

    // The pointer resting on it opens it; once the pointer has gone it folds again.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    f.box->setAttribute(Qt::WA_UnderMouse, true);
    QApplication::sendEvent(f.box, &enter);
    ASSERT_TRUE(test::waitUntil([&] { return !f.folded(); }));
    f.leaveBox();
    ASSERT_TRUE(test::waitUntil([&] { return f.folded(); }));
}

}  // namespace
}  // namespace tivorel
