// The app as it ships: a link card grown to fill the canvas shows its address as a link that
// opens the page with one click; once the page is live, the address bar's picture button opens
// the picker of the page's pictures, and on a PDF page the same button keeps the document as a
// PDF card beside the link.
#include "app/Localization.h"
#include "canvas/cardview/LinkAddressButton.h"
#include "canvas/cardview/LinkAddressView.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/TestPictures.h"
#include "web/views/CanvasWebView.h"
#include "web/views/ImageHarvestPanel.h"

#include <QBuffer>
#include <QGraphicsProxyWidget>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace tivorel {
namespace {

class AddressBarHarvestApp : public test::ShippedAppTest
{
protected:
    test::LocalPageServer server;

    using ShippedAppTest::onScreen;

    NativeCardView* addLinkCard(const QString& path)
    {
        const VelmCard link{.kind = CardKind::link, .title = path, .body = server.address(path), .x = 900,
                            .y = 500, .width = 420, .height = 340};
        return addCardAndWaitForItsView(link);
    }

    // Where a widget of the card's address bar shows in the canvas's viewport.
    QPoint onScreen(const NativeCardView* view, const QWidget* part) const
    {
        const QGraphicsProxyWidget* proxy = view->addressView()->graphicsProxyWidget();
        const QPointF inBar = part->mapTo(view->addressView(), part->rect().center());
        return scroll()->mapFromScene(proxy->mapToScene(inBar));
    }

    // A resting card grown to fill the canvas shows its address as a link; one click on it opens
    // the page, and the bar becomes the page's toolbar.
    CanvasWebView* openAndFillTheCanvas(NativeCardView* view)
    {
        scroll()->showCanvas(view->sceneBoundingRect().center());
        EXPECT_EQ(view->addressView(), nullptr) << "the resting card's web face has no address line";
        view->toggleExpanded();
        EXPECT_TRUE(test::waitUntil([&] { return view->isExpanded() && !view->isGliding(); }));
        LinkAddressView* plain = view->addressView();
        EXPECT_TRUE(plain && !plain->usesBrowserStyle() && plain->addressButton()->isVisible());
        if (!plain)
            return nullptr;
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, plain->addressButton()));
        CanvasWebView* page = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (page = qobject_cast<CanvasWebView*>(view->liveWidget())) != nullptr; }));
        if (!page)
            return nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return !page->title().isEmpty(); }, 30000));
        EXPECT_TRUE(test::waitUntil([&] { return view->addressView() && !view->addressView()->isLoading(); }, 30000));
        EXPECT_TRUE(view->addressView() && view->addressView()->usesBrowserStyle());
        return page;
    }
};

TEST_F(AddressBarHarvestApp, ThePictureButtonOpensThePagesPicker)
{
    server.files.insert(QStringLiteral("/dune.png"), test::pngBytes(QSize(400, 300), Qt::darkYellow));
    server.pages.insert(QStringLiteral("/dunes"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Dunes</title></head><body>"
                                       "<img src='/dune.png' style='width:300px;height:200px'></body></html>"));
    NativeCardView* view = addLinkCard(QStringLiteral("/dunes"));
    ASSERT_TRUE(view);
    CanvasWebView* page = openAndFillTheCanvas(view);
    ASSERT_TRUE(page);
    LinkAddressView* bar = view->addressView();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->usesBrowserStyle());
    ASSERT_TRUE(test::waitUntil([&] { return bar->harvestButton()->isVisible(); }));
    EXPECT_FALSE(bar->pageIsPDF());

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, bar->harvestButton()));
    ImageHarvestPanel* panel = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = page->harvestPanel()) != nullptr; }, 10000));
    const QString dune = server.address(QStringLiteral("/dune.png"));
    EXPECT_TRUE(test::waitUntil([&] { return panel->visibleAddresses() == QStringList{dune}; }, 20000))
        << panel->visibleAddresses().join(u' ').toStdString();
    // It hangs under the bar, not at some corner of the screen.
    const QPoint button = viewport()->mapToGlobal(onScreen(view, bar->harvestButton()));
    EXPECT_GT(panel->window()->geometry().top(), button.y());

    // The "more" menu ends with the page's per-site switch for its keep button, and flips it.
    const QString site = QUrl(server.address(QStringLiteral("/dunes"))).host();
    const auto lastItem = [&] {
        std::unique_ptr<QMenu> menu(bar->makeMoreMenu());
        return menu->actions().isEmpty() ? QString() : menu->actions().constLast()->text();
    };
    ASSERT_EQ(lastItem(), L("在 %@ 上不显示「存到画布」", site));
    std::unique_ptr<QMenu> menu(bar->makeMoreMenu());
    menu->actions().constLast()->trigger();
    EXPECT_EQ(lastItem(), L("在 %@ 上显示「存到画布」", site));
    EXPECT_EQ(page->siteKeepTitle(), L("在 %@ 上显示「存到画布」", site));
}

TEST_F(AddressBarHarvestApp, OnAPDFPageTheSameButtonKeepsTheDocument)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
        QPainter p(&writer);
        p.drawText(QPointF(100, 100), QStringLiteral("report"));
    }
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    server.files.insert(QStringLiteral("/report.pdf"), pdf);
    server.fileTypes.insert(QStringLiteral("/report.pdf"), QByteArrayLiteral("application/pdf"));
    NativeCardView* view = addLinkCard(QStringLiteral("/report.pdf"));
    ASSERT_TRUE(view);
    const QUuid linkID = view->card().id;
    CanvasWebView* page = openAndFillTheCanvas(view);
    ASSERT_TRUE(page);
    LinkAddressView* bar = view->addressView();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(test::waitUntil([&] { return bar->pageIsPDF(); }, 30000)) << "the page told it shows a PDF";
    ASSERT_TRUE(bar->harvestButton()->isVisible());
    EXPECT_EQ(bar->harvestButton()->toolTip(), L("把这份 PDF 放到画布"));

    QSet<QUuid> earlier;
    for (const VelmCard& card : app->store().cards())
        earlier.insert(card.id);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, bar->harvestButton()));
    std::optional<VelmCard> made;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const VelmCard& card : app->store().cards())
            if (!earlier.contains(card.id))
                made = card;
        return made.has_value();
    }, 20000));
    EXPECT_TRUE(isPDFCard(*made));
    EXPECT_EQ(page->harvestPanel(), nullptr) << "no picture picker for a PDF";
    EXPECT_TRUE(app->store().cards().size() > earlier.size());
    EXPECT_TRUE(document().cardViews().contains(linkID)) << "the link card stays";
}

}  // namespace
}  // namespace tivorel
