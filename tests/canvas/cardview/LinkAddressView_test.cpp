// The address bar of a link card whose page is live: what it shows at each width, what its
// buttons and field do, and how the card feeds it from the page.
#include "canvas/cardview/LinkAddressView.h"

#include "app/Localization.h"
#include "canvas/cardview/LinkAddressButton.h"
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

#include <algorithm>
#include <memory>
#include <optional>

namespace tivorel {
namespace {

// Menu and tooltip texts are compared in English.
class EnglishTexts
{
public:
    EnglishTexts() : m_before(Localized::language()) { Localized::setLanguage(ResolvedLanguage::english); }
    ~EnglishTexts() { Localized::setLanguage(m_before); }

private:
    ResolvedLanguage m_before;
};

QStringList menuItems(LinkAddressView& bar)
{
    std::unique_ptr<QMenu> menu(bar.makeMoreMenu());
    QStringList items;
    for (const QAction* item : menu->actions())
        items << (item->isSeparator() ? QString() : item->text());
    return items;
}

TEST(LinkAddressView, ButtonsMakeRoomForTheAddressByWidthAndStyle)
{
    const EnglishTexts english;
    struct Case
    {
        const char* what;
        bool browserStyle;
        bool harvest;  // the card offers the picture harvest
        int width;
        bool navigation;
        bool harvestButton;
        bool more;
        int addressStart;
        int addressEnd;
        QStringList menu;  // the "more" menu's items; "" is a separator
    };
    const QStringList compactMenu{"Back", "Forward", "Reload", "", "History"};
    const Case cases[] = {
        // Below 268 points back, forward and reload give way to the menu.
        {"browser, 267", true, false, 267, false, false, true, 0, 235, compactMenu},
        {"browser, 120", true, false, 120, false, false, true, 0, 88, compactMenu},
        {"browser with harvest, 267", true, true, 267, false, false, true, 0, 235,
         {"Back", "Forward", "Reload", "", "Collect Pictures", "History"}},
        // From 268 they show, and 268 - 96 - 32 leaves the 140 the address needs beside history.
        {"browser, 268", true, false, 268, true, false, false, 96, 236, {"History"}},
        {"browser, 500", true, false, 500, true, false, false, 96, 468, {"History"}},
        // With the harvest, 268 - 96 - 64 = 108: history and harvest give way to the menu.
        {"browser with harvest, 268", true, true, 268, true, false, true, 96, 236, {"Collect Pictures", "History"}},
        {"browser with harvest, 299", true, true, 299, true, false, true, 96, 267, {"Collect Pictures", "History"}},
        {"browser with harvest, 300", true, true, 300, true, true, false, 96, 236, {"Collect Pictures", "History"}},
        // A resting card's bar: the address alone, and never the harvest.
        {"plain, 171", false, false, 171, false, false, true, 0, 139, {"History"}},
        {"plain, 172", false, false, 172, false, false, false, 0, 140, {"History"}},
        {"plain with harvest, 400", false, true, 400, false, false, false, 0, 368, {"History"}},
    };
    for (const Case& c : cases) {
        LinkAddressView bar;
        bar.resize(c.width, 28);
        if (c.harvest)
            bar.onHarvestImages = [](QWidget*) {};
        bar.configure(QStringLiteral("https://example.org/"), 2, c.browserStyle, true, false, c.harvest);
        bar.show();
        EXPECT_EQ(bar.backButton()->isVisible(), c.navigation) << c.what;
        EXPECT_EQ(bar.forwardButton()->isVisible(), c.navigation) << c.what;
        EXPECT_EQ(bar.reloadButton()->isVisible(), c.navigation) << c.what;
        EXPECT_EQ(bar.harvestButton()->isVisible(), c.harvestButton) << c.what;
        EXPECT_EQ(bar.moreButton()->isVisible(), c.more) << c.what;
        EXPECT_EQ(bar.historyButton()->isVisible(), !c.more) << c.what;
        EXPECT_EQ((c.more ? bar.moreButton() : bar.historyButton())->geometry().left(), c.width - 28) << c.what;
        if (c.harvestButton)
            EXPECT_EQ(bar.harvestButton()->geometry().left(), c.width - 60) << c.what;
        // The address fills what the buttons leave, and never runs under them. In browser style
        // it is the well; in plain style the link, with the (hidden) field just inside it.
        const QRect address = c.browserStyle ? bar.well()->geometry() : bar.addressButton()->geometry();
        EXPECT_EQ(address.left(), c.addressStart) << c.what;
        EXPECT_EQ(address.right() + 1, c.addressEnd) << c.what;
        EXPECT_EQ(bar.addressButton()->isVisible(), !c.browserStyle) << c.what;
        EXPECT_EQ(bar.well()->isVisible(), c.browserStyle) << c.what;
        if (!c.browserStyle)
            EXPECT_EQ(bar.well()->geometry(), address.adjusted(2, 0, -2, 0)) << c.what;
        EXPECT_EQ(menuItems(bar), c.menu) << c.what;
    }
}

TEST(LinkAddressView, TheHarvestButtonPicksPicturesOrKeepsAPDFPage)
{
    const EnglishTexts english;
    LinkAddressView bar;
    bar.resize(500, 28);
    QList<QWidget*> harvestedBeside;
    int keptPDFs = 0;
    bar.onHarvestImages = [&](QWidget* beside) { harvestedBeside << beside; };
    bar.onSavePDF = [&] { ++keptPDFs; };
    bar.configure(QStringLiteral("https://example.org/a.pdf"), 0, true, false, false, true);
    bar.show();
    ASSERT_TRUE(bar.harvestButton()->isVisible());
    EXPECT_EQ(bar.harvestButton()->toolTip(), QStringLiteral("Pick pictures for the canvas"));

    QTest::mouseClick(bar.harvestButton(), Qt::LeftButton);
    EXPECT_EQ(harvestedBeside, QList<QWidget*>{bar.harvestButton()}) << "the picker hangs under the button";
    EXPECT_EQ(keptPDFs, 0);

    // The page turns out to be a PDF: the same button keeps it, once told; telling again changes nothing.
    const qint64 pictureIcon = bar.harvestButton()->icon().cacheKey();
    bar.setPageIsPDF(true);
    const qint64 pdfIcon = bar.harvestButton()->icon().cacheKey();
    EXPECT_NE(pdfIcon, pictureIcon);
    EXPECT_EQ(bar.harvestButton()->toolTip(), QStringLiteral("Put this PDF on the canvas"));
    bar.setPageIsPDF(true);
    EXPECT_EQ(bar.harvestButton()->icon().cacheKey(), pdfIcon);
    QTest::mouseClick(bar.harvestButton(), Qt::LeftButton);
    EXPECT_EQ(keptPDFs, 1);
    EXPECT_EQ(harvestedBeside.size(), 1);

    // So does the "more" menu's item when the bar is narrow.
    bar.resize(260, 28);
    std::unique_ptr<QMenu> menu(bar.makeMoreMenu());
    const QList<QAction*> items = menu->actions();
    const auto keep = std::find_if(items.cbegin(), items.cend(), [](const QAction* item) {
        return item->text() == QStringLiteral("Put this PDF on the canvas");
    });
    ASSERT_NE(keep, items.cend());
    (*keep)->trigger();
    EXPECT_EQ(keptPDFs, 2);

    // Back to a web page, the menu picks pictures again, next to the more button.
    bar.setPageIsPDF(false);
    EXPECT_EQ(bar.harvestButton()->toolTip(), QStringLiteral("Pick pictures for the canvas"));
    menu.reset(bar.makeMoreMenu());
    for (QAction* item : menu->actions())
        if (item->text() == QStringLiteral("Collect Pictures"))
            item->trigger();
    EXPECT_EQ(harvestedBeside, (QList<QWidget*>{bar.harvestButton(), bar.moreButton()}));
    EXPECT_EQ(keptPDFs, 2);

    // The page's per-site switch closes the menu, after a separator, only while it has a title.
    EXPECT_EQ(menuItems(bar).constLast(), QStringLiteral("History"));
    std::optional<QString> switchTitle = QStringLiteral("Hide it here");
    int flips = 0;
    bar.siteKeepTitle = [&] { return switchTitle; };
    bar.onToggleSiteKeep = [&] { ++flips; };
    EXPECT_EQ(menuItems(bar).mid(menuItems(bar).size() - 3),
              (QStringList{QStringLiteral("History"), QString(), QStringLiteral("Hide it here")}));
    menu.reset(bar.makeMoreMenu());
    menu->actions().constLast()->trigger();
    EXPECT_EQ(flips, 1);
    switchTitle.reset();
    EXPECT_EQ(menuItems(bar).constLast(), QStringLiteral("History"));
}

TEST(LinkAddressView, APlainAddressOpensOnOneClickAndIsEditedOnTwo)
{
    QGraphicsScene scene;
    QGraphicsView canvas(&scene);
    canvas.show();
    auto* bar = new LinkAddressView;
    bar->resize(400, 28);
    scene.addWidget(bar);
    int opened = 0;
    bar->onOpen = [&] { ++opened; };
    bar->onSubmit = [](const QString& typed) -> std::optional<QString> { return typed; };
    bar->configure(QStringLiteral("https://example.org/long/way/to/a/page"), 0, false, false, false, false);
    LinkAddressButton* address = bar->addressButton();
    ASSERT_TRUE(address->isVisible());
    EXPECT_FALSE(bar->well()->isVisible());
    EXPECT_FALSE(bar->backButton()->isVisible());
    EXPECT_TRUE(address->toolTip().endsWith(QStringLiteral("\nhttps://example.org/long/way/to/a/page")));

    // One click opens the page, once it is sure no second click follows.
    QTest::mouseClick(address, Qt::LeftButton);
    EXPECT_TRUE(address->hasPendingSingleClick());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }));

    // A double click never opens: the address becomes the field, its text selected.
    QTest::mouseDClick(address, Qt::LeftButton);
    EXPECT_FALSE(address->hasPendingSingleClick());
    EXPECT_TRUE(bar->isEditingAddress());
    EXPECT_FALSE(address->isVisible());
    EXPECT_TRUE(bar->well()->isVisible());
    EXPECT_EQ(bar->editor()->selectedText(), QStringLiteral("https://example.org/long/way/to/a/page"));

    // Escape gives the address back as it was.
    bar->editor()->setText(QStringLiteral("typed"));
    QTest::keyClick(bar->editor(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isEditingAddress());
    EXPECT_TRUE(address->isVisible());
    EXPECT_FALSE(bar->well()->isVisible());
    EXPECT_EQ(address->text(), QStringLiteral("https://example.org/long/way/to/a/page"));

    // Return goes to what was typed, and the link shows it.
    bar->beginEditingAddress();
    EXPECT_TRUE(bar->well()->isVisible());
    bar->editor()->setText(QStringLiteral("https://example.net/"));
    QTest::keyClick(bar->editor(), Qt::Key_Return);
    EXPECT_FALSE(bar->isEditingAddress());
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(address->text(), QStringLiteral("https://example.net/"));
    EXPECT_EQ(opened, 1);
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
        bar.configure(QStringLiteral("https://example.org/"), 0, true, c.canGoBack, c.canGoForward, false);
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
    bar->configure(QStringLiteral("https://example.org/"), 0, true, false, false, false);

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

TEST(LinkAddressView, TheCardFeedsItsBarFromItsPage)
{
    QGraphicsScene scene;
    QGraphicsView canvas(&scene);
    canvas.show();
    QWidget page;
    auto* view = new NativeCardView(test::cardOf(CardKind::link, QStringLiteral("https://example.org/")));
    scene.addItem(view);
    QList<WebPageStep> steps;
    QList<QUuid> harvestsAsked;
    view->liveContent.activateWebPage = [&page](QUuid, const QUrl&, double) { return &page; };
    view->liveContent.stepWebPage = [&steps](QUuid, WebPageStep step) { steps << step; };
    view->liveContent.pauseWebPage = [view, &page](QUuid) { view->webPageDidPause(&page); };
    view->liveContent.showImageHarvest = [&harvestsAsked](QUuid id, QRect) { harvestsAsked << id; };
    view->callbacks.onSaveHarvestedImages = [](QList<HarvestedImageData>, QString, std::optional<QString>) {};

    // Resting, the card shows its web face, which has no address line.
    EXPECT_EQ(view->addressView(), nullptr);

    // Filling the canvas without its page, the card shows its address as a link; one click on it
    // opens the page, and the bar becomes the page's toolbar.
    view->setExpanded(true);
    LinkAddressView* bar = view->addressView();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->usesBrowserStyle());
    EXPECT_EQ(bar->address(), QStringLiteral("https://example.org/"));
    EXPECT_FALSE(bar->wantsHarvest()) << "no page to pick pictures from";
    bar->onOpen();
    EXPECT_EQ(view->liveWidget(), &page);
    ASSERT_EQ(view->addressView(), bar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->usesBrowserStyle());
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_TRUE(bar->wantsHarvest());

    // The page reports its history and loading; the buttons act on the card's page.
    view->webPageDidChangeLoading(0.3, true, true, false);
    EXPECT_TRUE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());
    EXPECT_TRUE(bar->isLoading());
    bar->onGoBack();
    bar->onReloadOrStop();
    EXPECT_EQ(steps, (QList<WebPageStep>{WebPageStep::back, WebPageStep::reloadOrStop}));

    // The harvest button asks the card's page for its picker; the page tells when it is a PDF.
    bar->harvestButton()->click();
    EXPECT_EQ(harvestsAsked, QList<QUuid>{view->card().id});
    view->webPageDidReceiveResponse(true);
    EXPECT_TRUE(bar->pageIsPDF());

    EXPECT_TRUE(view->beginEditingAddress());
    EXPECT_TRUE(bar->isEditingAddress());

    // Once the page has gone, its bar offers no harvest and forgets the PDF.
    view->pausePreview();
    LinkAddressView* again = view->addressView();
    ASSERT_TRUE(again) << "the card still fills the canvas";
    EXPECT_FALSE(again->wantsHarvest());
    EXPECT_FALSE(again->pageIsPDF());
}

}  // namespace
}  // namespace tivorel
