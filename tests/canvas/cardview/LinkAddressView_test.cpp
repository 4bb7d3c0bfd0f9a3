// The address bar of a link card whose page is live: what it shows at each width, what its
// buttons and field do, and how the card feeds it from the page.
#include "canvas/cardview/LinkAddressView.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"

#include "tests/canvas/CanvasTestCards.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(LinkAddressView, NarrowBarsMoveTheirButtonsIntoTheMoreMenu)
{
    struct Case
    {
        int width;
        bool navigation;
        bool more;
        QStringList menu;  // the "more" menu's items; "" is a separator
    };
    const Case cases[] = {
        // Below 268 points back, forward and reload give way to the menu.
        {267, false, true, {"Back", "Forward", "Reload", "", "History"}},
        // From 268 they show, and 268 - 96 - 32 leaves the 140 the address needs beside history.
        {268, true, false, {"History"}},
        {500, true, false, {"History"}},
        {120, false, true, {"Back", "Forward", "Reload", "", "History"}},
    };
    for (const Case& c : cases) {
        LinkAddressView bar;
        bar.resize(c.width, 28);
        bar.configure(QStringLiteral("https://example.org/"), 2, true, false);
        bar.show();
        EXPECT_EQ(bar.backButton()->isVisible(), c.navigation) << c.width;
        EXPECT_EQ(bar.forwardButton()->isVisible(), c.navigation) << c.width;
        EXPECT_EQ(bar.reloadButton()->isVisible(), c.navigation) << c.width;
        EXPECT_EQ(bar.moreButton()->isVisible(), c.more) << c.width;
        EXPECT_EQ(bar.historyButton()->isVisible(), !c.more) << c.width;
        // The well fills what the buttons leave, and never runs under them.
        const QRect well = bar.well()->geometry();
        EXPECT_EQ(well.left(), c.navigation ? 96 : 0) << c.width;
        EXPECT_EQ(well.right() + 1, std::max(well.left() + 20, c.width - 32)) << c.width;
        std::unique_ptr<QMenu> menu(bar.makeMoreMenu());
        QStringList items;
        for (const QAction* item : menu->actions())
            items << (item->isSeparator() ? QString() : item->text());
        EXPECT_EQ(items.size(), c.menu.size()) << c.width;
    }
}

TEST(LinkAddressView, ButtonsFollowThePagesHistoryAndLoading)
{
    LinkAddressView bar;
    bar.resize(400, 28);
    bar.show();
    int back = 0;
    int forward = 0;
    int reload = 0;
    bar.onGoBack = [&] { ++back; };
    bar.onGoForward = [&] { ++forward; };
    bar.onReloadOrStop = [&] { ++reload; };

    struct Case
    {
        bool canGoBack;
        bool canGoForward;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        bar.configure(QStringLiteral("https://example.org/"), 0, c.canGoBack, c.canGoForward);
        EXPECT_EQ(bar.backButton()->isEnabled(), c.canGoBack);
        EXPECT_EQ(bar.forwardButton()->isEnabled(), c.canGoForward);
    }
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    QTest::mouseClick(bar.forwardButton(), Qt::LeftButton);
    QTest::mouseClick(bar.reloadButton(), Qt::LeftButton);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(reload, 1);

    // The loading line runs along the bottom: a sliver at once, never past the bar.
    struct Loading
    {
        double progress;
        bool isLoading;
        int width;  // of the line; -1: hidden
    };
    const Loading loadings[] = {{0, true, 8}, {0.5, true, 200}, {1.4, true, 400}, {1, false, -1}};
    for (const Loading& l : loadings) {
        bar.setLoadingProgress(l.progress, l.isLoading);
        EXPECT_EQ(bar.progressLine()->isVisible(), l.width >= 0) << l.progress;
        if (l.width >= 0) {
            EXPECT_EQ(bar.progressLine()->width(), l.width) << l.progress;
            EXPECT_EQ(bar.progressLine()->geometry().bottom(), bar.height() - 1) << l.progress;
        }
        EXPECT_EQ(bar.reloadButton()->toolTip(), l.isLoading ? L("停止") : L("刷新"))
            << l.progress;
    }
}

TEST(LinkAddressView, TheFieldGoesWhereTheCardAgreesAndEscapeRestoresTheAddress)
{
    QGraphicsScene scene;
    QGraphicsView canvas(&scene);
    canvas.show();
    auto* bar = new LinkAddressView;
    bar->resize(400, 28);
    scene.addWidget(bar);
    QStringList asked;
    bar->onSubmit = [&asked](const QString& typed) -> std::optional<QString> {
        asked << typed;
        if (typed.contains(u' '))
            return std::nullopt;  // refused
        return QStringLiteral("https://") + typed + u'/';
    };
    bar->configure(QStringLiteral("https://example.org/"), 0, false, false);

    bar->beginEditingAddress();
    EXPECT_TRUE(bar->isEditingAddress());
    EXPECT_EQ(bar->editor()->selectedText(), QStringLiteral("https://example.org/"));

    // Refused: the typed words stay for correcting.
    bar->editor()->setText(QStringLiteral("not an address"));
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_EQ(bar->editor()->text(), QStringLiteral("not an address"));
    EXPECT_EQ(bar->address(), QStringLiteral("https://example.org/"));

    // Escape drops what was typed.
    QTest::keyClick(bar->editor(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isEditingAddress());
    EXPECT_EQ(bar->editor()->text(), QStringLiteral("https://example.org/"));

    // Accepted: the address the card used is shown.
    bar->beginEditingAddress();
    bar->editor()->setText(QStringLiteral("example.net"));
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_EQ(bar->address(), QStringLiteral("https://example.net/"));
    EXPECT_EQ(bar->editor()->text(), QStringLiteral("https://example.net/"));
    EXPECT_FALSE(bar->isEditingAddress());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("not an address"), QStringLiteral("example.net")}));
}

TEST(LinkAddressView, TheCardShowsTheBarOnlyWhileItsPageIsLive)
{
    QGraphicsScene scene;
    QGraphicsView canvas(&scene);
    canvas.show();
    QWidget page;
    auto* view = new NativeCardView(test::cardOf(CardKind::link, QStringLiteral("https://example.org/")));
    scene.addItem(view);
    QList<WebPageStep> steps;
    view->liveContent.activateWebPage = [&page](QUuid, const QUrl&, double) { return &page; };
    view->liveContent.stepWebPage = [&steps](QUuid, WebPageStep step) { steps << step; };
    view->liveContent.pauseWebPage = [view, &page](QUuid) { view->webPageDidPause(&page); };
    EXPECT_EQ(view->addressView(), nullptr);
    EXPECT_FALSE(view->beginEditingAddress()) << "no live page, no field to type into";

    // A resting live page fills its card; the bar shows while the card fills the canvas.
    view->startLivePreview();
    EXPECT_EQ(view->addressView(), nullptr);
    view->setExpanded(true);
    LinkAddressView* bar = view->addressView();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->address(), QStringLiteral("https://example.org/"));
    EXPECT_FALSE(bar->backButton()->isEnabled());

    // The page reports its history and loading; the buttons act on the card's page.
    view->webPageDidChangeLoading(0.3, true, true, false);
    EXPECT_TRUE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());
    EXPECT_TRUE(bar->isLoading());
    bar->onGoBack();
    bar->onReloadOrStop();
    EXPECT_EQ(steps, (QList<WebPageStep>{WebPageStep::back, WebPageStep::reloadOrStop}));

    EXPECT_TRUE(view->beginEditingAddress());
    EXPECT_TRUE(bar->isEditingAddress());

    // Once the page rests, the face draws the address again.
    view->pausePreview();
    EXPECT_EQ(view->addressView(), nullptr);
}

}  // namespace
}  // namespace tivorel
