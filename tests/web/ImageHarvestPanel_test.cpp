// Picking a page's pictures for the canvas: the page lists them, the picker leaves out what is
// too small or cannot be fetched, and hands over the picked ones in the order picked.
#include "app/Localization.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WaitUntil.h"
#include "web/views/CanvasWebView.h"
#include "web/views/ImageHarvestPanel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWebEngineProfile>

namespace tivorel {
namespace {

QByteArray pngOfSize(int width, int height, Qt::GlobalColor colour)
{
    return test::pngBytes(QSize(width, height), colour);
}

HarvestedImage candidate(const test::LocalPageServer& server, const char* path)
{
    return HarvestedImage{.url = server.address(QString::fromLatin1(path))};
}

TEST(ImageHarvestPanel, PicturesTooSmallOrMissingLeaveAndThePickedOnesGoInTheOrderPicked)
{
    test::LocalPageServer server;
    server.files.insert(QStringLiteral("/a.png"), pngOfSize(400, 300, Qt::red));
    server.files.insert(QStringLiteral("/b.png"), pngOfSize(300, 400, Qt::green));
    server.files.insert(QStringLiteral("/c.png"), pngOfSize(640, 480, Qt::blue));
    server.files.insert(QStringLiteral("/tiny.png"), pngOfSize(120, 90, Qt::gray));
    const QUrl page(server.address(QStringLiteral("/gallery")));
    WebImageFetcher fetcher(page);
    ImageHarvestPanel panel({candidate(server, "/a.png"), candidate(server, "/tiny.png"), candidate(server, "/b.png"),
                             candidate(server, "/gone.png"), candidate(server, "/c.png")},
                            &fetcher);
    auto* count = panel.findChild<QLabel*>(QStringLiteral("harvestCount"));
    auto* add = panel.findChild<QPushButton*>(QStringLiteral("harvestAdd"));
    auto* selectAll = panel.findChild<QPushButton*>(QStringLiteral("harvestSelectAll"));
    ASSERT_TRUE(count && add && selectAll);
    EXPECT_EQ(count->text(), QStringLiteral("5"));
    EXPECT_EQ(add->text(), L(QStringLiteral("选几张")));
    EXPECT_FALSE(add->isEnabled());

    // Once loaded, the small and the missing picture leave the grid and the count.
    const QString a = server.address(QStringLiteral("/a.png"));
    const QString b = server.address(QStringLiteral("/b.png"));
    const QString c = server.address(QStringLiteral("/c.png"));
    ASSERT_TRUE(test::waitUntil([&] { return panel.visibleAddresses() == QStringList({a, b, c}); }, 20000));
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    // The pictures went with the page as referrer, once each.
    EXPECT_TRUE(server.heads.value(QStringLiteral("/a.png")).contains(QStringLiteral("Referer: ") + page.toString()));

    // Select all picks the visible ones in listing order; pressed again, none.
    selectAll->click();
    EXPECT_EQ(panel.picked(), QStringList({a, b, c}));
    EXPECT_EQ(selectAll->text(), L(QStringLiteral("全不选")));
    selectAll->click();
    EXPECT_TRUE(panel.picked().isEmpty());
    EXPECT_EQ(selectAll->text(), L(QStringLiteral("全选")));

    // Picked C, A, B: handed over in that order, as fetched, and then the panel asks to close.
    for (const QString& address : {c, a, b})
        panel.togglePicked(address);
    EXPECT_EQ(add->text(), L("添加 %d 张到画布", 3));
    EXPECT_TRUE(add->isEnabled());
    QList<HarvestedImageData> handed;
    int closed = 0;
    panel.onAdd = [&](const QList<HarvestedImageData>& pictures) { handed = pictures; };
    panel.onClose = [&] { ++closed; };
    add->click();
    ASSERT_TRUE(test::waitUntil([&] { return closed == 1; }, 20000));
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed.at(0).imageURL, c);
    EXPECT_EQ(handed.at(1).imageURL, a);
    EXPECT_EQ(handed.at(2).imageURL, b);
    EXPECT_EQ(handed.at(0).data, server.files.value(QStringLiteral("/c.png")));
    EXPECT_EQ(server.requests.value(QStringLiteral("/c.png")), 1) << "kept from the tile, not fetched again";
}

TEST(ImageHarvestPanel, APageWithoutPicturesAndOneWhosePicturesAllFailSayDifferentThings)
{
    test::LocalPageServer server;
    WebImageFetcher fetcher(QUrl(server.address(QStringLiteral("/"))));
    ImageHarvestPanel none({}, &fetcher);
    auto* noneText = none.findChild<QLabel*>(QStringLiteral("harvestEmptyText"));
    ASSERT_TRUE(noneText);
    EXPECT_EQ(noneText->text(), L(QStringLiteral("这页上没找到像样的图片。")));

    ImageHarvestPanel failing({candidate(server, "/gone.png")}, &fetcher);
    auto* failingText = failing.findChild<QLabel*>(QStringLiteral("harvestEmptyText"));
    ASSERT_TRUE(test::waitUntil([&] { return failing.visibleAddresses().isEmpty(); }, 20000));
    EXPECT_EQ(failingText->text(), L(QStringLiteral("这页的图片都太小或拿不到。")));
}

TEST(ImageHarvestPanel, TheLivePageListsItsPicturesAndHandsThePickedOnesToItsCard)
{
    test::LocalPageServer server;
    server.files.insert(QStringLiteral("/real.png"), pngOfSize(500, 400, Qt::red));
    server.files.insert(QStringLiteral("/dot.png"), pngOfSize(1, 1, Qt::white));
    server.files.insert(QStringLiteral("/wide.png"), pngOfSize(800, 300, Qt::blue));
    server.files.insert(QStringLiteral("/logo.svg"), QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg'/>"));
    // A lazy picture whose placeholder is a dot, a responsive one, and an icon.
    server.pages.insert(QStringLiteral("/shore"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Shore</title></head><body>"
                                       "<img src='/dot.png' data-src='/real.png' width=300 height=200 alt='Rocks'>"
                                       "<img src='/dot.png' srcset='/dot.png 100w, /wide.png 800w' width=400 height=150>"
                                       "<img src='/logo.svg' width=200 height=200></body></html>"));
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    page.resize(800, 600);
    page.show();
    QList<HarvestedImageData> kept;
    QString keptFrom;
    std::optional<QString> keptTitle;
    page.onSaveHarvestedImages = [&](const QList<HarvestedImageData>& pictures, const QString& pageURL,
                                     const std::optional<QString>& title) {
        kept = pictures;
        keptFrom = pageURL;
        keptTitle = title;
    };
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    page.page()->load(QUrl(server.address(QStringLiteral("/shore"))));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));

    page.showImageHarvest();
    ASSERT_TRUE(test::waitUntil([&] { return page.harvestPanel() != nullptr; }, 10000));
    ImageHarvestPanel* panel = page.harvestPanel();
    const QString real = server.address(QStringLiteral("/real.png"));
    const QString wide = server.address(QStringLiteral("/wide.png"));
    ASSERT_TRUE(test::waitUntil([&] { return panel->visibleAddresses() == QStringList({real, wide}); }, 20000));
    panel->togglePicked(real);
    panel->addPicked();
    ASSERT_TRUE(test::waitUntil([&] { return !kept.isEmpty(); }, 20000));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().imageURL, real);
    EXPECT_EQ(kept.first().alt, QStringLiteral("Rocks"));
    EXPECT_EQ(keptFrom, server.address(QStringLiteral("/shore")));
    EXPECT_EQ(keptTitle, QStringLiteral("Shore"));
    EXPECT_TRUE(test::waitUntil([&] { return page.harvestPanel() == nullptr; }, 10000)) << "the picker closes";
}

}  // namespace
}  // namespace tivorel
