// What a person keeps from a web card, over a real store and the canvas the app shows: the
// page, a passage, a picture, the pictures picked from the page and the page's PDF, each
// landing beside its web card and filed with it, with its file in the canvas folder.
#include "app/Localization.h"
#include "store/capture/PageImageHarvest.h"
#include "store/capture/VelmStore_WebCapture.h"
#include "store/core/UndoManager.h"
#include "store/files/ExtractedTextStore.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/links/LinkAddressSupport.h"
#include "store/records/AISuggestedCluster.h"
#include "store/services/VelmStore_Services.h"
#include "tests/canvas/LibraryCanvas.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRectF>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LibraryCanvas;

QByteArray pictureBytes(int width, int height, const char* format = "PNG")
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

const QByteArray kPDF = QByteArrayLiteral("%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");

// A canvas with one web card on it, the source of every capture.
struct WebCardCanvas : LibraryCanvas
{
    VelmCard webCard{.kind = CardKind::link, .title = QStringLiteral("Notes"), .body = QStringLiteral("https://example.org/notes"),
                     .x = 100, .y = 100, .width = 320, .height = 240};

    WebCardCanvas()
        : LibraryCanvas()
    {
        store->setCards({webCard});
        store->undoManager().removeAllActions();
    }

    VelmStore_WebCapture& capture() { return store->webCapture(); }
    QRectF frameOf(const QUuid& id) const
    {
        const VelmCard card = stored(id);
        return QRectF(card.x, card.y, card.width, card.height);
    }
    bool filedWithWebCard(const QUuid& id) const
    {
        const std::optional<AISuggestedCluster> group = store->grouping().clusterContaining(webCard.id);
        return group && group->cardIDs.contains(id) && stored(id).capturedFromCardID == webCard.id;
    }
};

TEST(WebCapture, APageSavedFromAWebCardIsALinkCardBesideItWithItsTextKept)
{
    WebCardCanvas c;
    const std::optional<QUuid> id = c.capture().saveWebPage(QStringLiteral("https://example.org/a/page"),
                                                             QStringLiteral("  A page \n"), QStringLiteral("\n Words of the page  \n"),
                                                             QPointF(5000, 5000), c.webCard.id);
    ASSERT_TRUE(id);
    const VelmCard card = c.stored(*id);
    EXPECT_EQ(card.kind, CardKind::link);
    EXPECT_EQ(card.title, QStringLiteral("A page"));
    EXPECT_EQ(card.body, QStringLiteral("https://example.org/a/page"));
    EXPECT_EQ(card.source, QStringLiteral("example.org"));
    EXPECT_TRUE(QFileInfo::exists(card.filePath.value_or(QString())));
    // Beside its web card, not at the far fallback point, and covering nothing.
    EXPECT_LT(c.frameOf(*id).center().x(), 1500);
    EXPECT_FALSE(c.frameOf(*id).intersects(c.frameOf(c.webCard.id)));
    EXPECT_TRUE(c.filedWithWebCard(*id));

    ExtractedTextStore& texts = c.store->services()->documentText();
    EXPECT_EQ(texts.text(*id), QStringLiteral("Words of the page"));
    EXPECT_FALSE(texts.needsExtraction(*id, LinkAddressSupport::comparisonKey(QStringLiteral("https://example.org/a/page"))));

    // A page whose text is only white space is kept without text.
    const std::optional<QUuid> blank = c.capture().saveWebPage(QStringLiteral("https://example.org/b"), std::nullopt,
                                                                QStringLiteral(" \n\t"), QPointF(0, 0), std::nullopt);
    ASSERT_TRUE(blank);
    EXPECT_EQ(texts.text(*blank), std::nullopt);
    EXPECT_EQ(c.stored(*blank).title, QStringLiteral("example.org"));
    // Without a source card its top-left corner is the point, and the saving toast stays.
    EXPECT_EQ(c.frameOf(*blank).topLeft(), QPointF(0, 0));
    ASSERT_TRUE(c.store->toast());
    EXPECT_EQ(c.store->toast()->text, L("已存「%@」", QStringLiteral("example.org")));
    EXPECT_EQ(c.store->toast()->cardID, blank);
}

TEST(WebCapture, ACapturedPageIsNamedByItsTitleElseItsHostElseItsAddress)
{
    struct Case
    {
        const char* name;
        QString address;
        std::optional<QString> title;
        QString expected;
    };
    const Case cases[] = {
        {"title", QStringLiteral("https://example.org/x"), QStringLiteral(" Reading list\n"), QStringLiteral("Reading list")},
        {"title of spaces", QStringLiteral("https://example.org/x"), QStringLiteral("   "), QStringLiteral("example.org")},
        {"no title", QStringLiteral("https://news.example.com/"), std::nullopt, QStringLiteral("news.example.com")},
        {"no host", QStringLiteral("not an address"), std::nullopt, QStringLiteral("not an address")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(VelmStore_WebCapture::displayName(k.address, k.title), k.expected) << k.name;
}

TEST(WebCapture, APassageBecomesANoteLinkingBackToItsPage)
{
    WebCardCanvas c;
    const std::optional<QUuid> id = c.capture().saveWebSelection(QStringLiteral("  Hello \n"),
                                                                  QStringLiteral("https://example.org/n"),
                                                                  QStringLiteral("Notes"), QPointF(5000, 5000),
                                                                  c.webCard.id, false);
    ASSERT_TRUE(id);
    const VelmCard note = c.stored(*id);
    EXPECT_EQ(note.kind, CardKind::text);
    EXPECT_EQ(note.body, QStringLiteral("Hello\n\n[Notes](https://example.org/n)"));
    EXPECT_EQ(note.source, L("来自：%@", QStringLiteral("Notes")));
    EXPECT_TRUE(test::contents(note.filePath.value_or(QString())).contains("Hello"));
    EXPECT_LT(c.frameOf(*id).center().x(), 1500);
    EXPECT_TRUE(c.filedWithWebCard(*id));

    // Placed by hand, it lands exactly where it was put, even next to its web card.
    const std::optional<QUuid> placed = c.capture().saveWebSelection(
        QStringLiteral("Second"), QStringLiteral("https://example.org/n"), std::nullopt, QPointF(2000, 1500), c.webCard.id, true);
    ASSERT_TRUE(placed);
    EXPECT_EQ(c.frameOf(*placed).topLeft(), QPointF(2000, 1500));
    EXPECT_EQ(c.stored(*placed).source, L("来自：%@", QStringLiteral("example.org")));

    const int count = int(c.store->cards().size());
    EXPECT_FALSE(c.capture().saveWebSelection(QStringLiteral(" \n "), QStringLiteral("https://example.org/n"),
                                               std::nullopt, QPointF(), c.webCard.id, false));
    EXPECT_EQ(c.store->cards().size(), count);
}

TEST(WebCapture, PicturesPickedFromAPageComeInTogetherAndUndoTogether)
{
    WebCardCanvas c;
    const QList<HarvestedImageData> images = {
        {pictureBytes(40, 20), QStringLiteral("https://example.org/img/sunset.jpg"), QStringLiteral("Sunset over the bay")},
        {QByteArrayLiteral("not a picture"), QStringLiteral("https://example.org/img/x.png"), QString()},
        {pictureBytes(20, 40, "JPEG"), QStringLiteral("data:image/jpeg;base64,AAAA"), QString()},
    };
    const QList<QUuid> ids =
        c.capture().addHarvestedImages(images, QStringLiteral("https://example.org/p"), QStringLiteral("Holiday"), c.webCard.id);
    ASSERT_EQ(ids.size(), 2);

    const VelmCard first = c.stored(ids[0]);
    EXPECT_EQ(first.kind, CardKind::image);
    EXPECT_EQ(first.title, QStringLiteral("Sunset over the bay"));
    EXPECT_EQ(QFileInfo(first.body).fileName(), QStringLiteral("Sunset over the bay.png"));
    EXPECT_EQ(QFileInfo(first.body).absolutePath(), c.folderOf(std::nullopt));
    EXPECT_EQ(first.filePath, first.body);
    EXPECT_EQ(first.source, QStringLiteral("https://example.org/p"));
    EXPECT_EQ(first.sourceImageURL, QStringLiteral("https://example.org/img/sunset.jpg"));
    EXPECT_GT(first.width, first.height);

    // An inline picture keeps no address of its own; its name falls to the page title.
    const VelmCard inlined = c.stored(ids[1]);
    EXPECT_EQ(inlined.sourceImageURL, std::nullopt);
    EXPECT_EQ(QFileInfo(inlined.body).fileName(), QStringLiteral("Holiday.jpg"));
    EXPECT_TRUE(c.filedWithWebCard(ids[0]) && c.filedWithWebCard(ids[1]));

    EXPECT_EQ(c.store->undoManager().undoActionName(), L("收图"));
    c.store->undoManager().undo();
    EXPECT_FALSE(c.store->card(ids[0]) || c.store->card(ids[1]));
    EXPECT_TRUE(c.store->card(c.webCard.id));
}

TEST(WebCapture, AHarvestedPictureIsNamedByWhatReadsAsAName)
{
    struct Case
    {
        const char* name;
        HarvestedImageData image;
        std::optional<QString> pageTitle;
        QString expected;
    };
    const QByteArray png = pictureBytes(2, 2);
    const QByteArray gif = QByteArrayLiteral("GIF89a....");
    const QByteArray webp = QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ");
    const Case cases[] = {
        {"alt text", {png, QStringLiteral("https://e.org/a.png"), QStringLiteral(" A cat ")}, std::nullopt, QStringLiteral("A cat.png")},
        {"address", {gif, QStringLiteral("https://e.org/pics/cat.photo.gif?s=2"), QString()}, QStringLiteral("Page"),
         QStringLiteral("cat.photo.gif")},
        {"hash-like address", {webp, QStringLiteral("https://e.org/3f9a-0c_1b.webp"), QString()}, QStringLiteral("Page"),
         QStringLiteral("Page.webp")},
        {"alt too long", {png, QStringLiteral("https://e.org/"), QString(61, u'x')}, QStringLiteral("Page"), QStringLiteral("Page.png")},
        {"nothing", {QByteArrayLiteral("??"), QStringLiteral("https://e.org/"), QString()}, std::nullopt,
         L("网页图片") + QStringLiteral(".png")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PageImageHarvest::filename(k.image, k.pageTitle), k.expected) << k.name;

    // A page title cannot name a file outside the folder or a hidden one.
    const QString climbing = PageImageHarvest::filename({png, QString(), QString()}, QStringLiteral("../../etc/passwd"));
    EXPECT_FALSE(climbing.contains(u'/') || climbing.startsWith(u'.')) << climbing.toStdString();
}

TEST(WebCapture, ThePagesPDFBecomesAFileCardInTheCanvasFolder)
{
    WebCardCanvas c;
    const QString page = QStringLiteral("https://example.org/papers/report.pdf");
    const std::optional<QUuid> first = c.capture().addPDF(kPDF, page, QStringLiteral("Report"), c.webCard.id);
    const std::optional<QUuid> second = c.capture().addPDF(kPDF, page, QStringLiteral("Report"), c.webCard.id);
    const std::optional<QUuid> untitled = c.capture().addPDF(kPDF, page, std::nullopt, c.webCard.id);
    const std::optional<QUuid> unparsed = c.capture().addPDF(kPDF, QStringLiteral("http://[bad"), std::nullopt, std::nullopt);
    // A title that is already a PDF's file name, as the page shows an untitled document.
    const std::optional<QUuid> named = c.capture().addPDF(kPDF, page, QStringLiteral("minutes.PDF"), c.webCard.id);
    ASSERT_TRUE(first && second && untitled && unparsed && named);
    const auto fileName = [&](const QUuid& id) { return QFileInfo(c.stored(id).filePath.value_or(QString())).fileName(); };
    EXPECT_EQ(fileName(*first), QStringLiteral("Report.pdf"));
    EXPECT_EQ(fileName(*second), QStringLiteral("Report 2.pdf"));
    EXPECT_EQ(fileName(*untitled), QStringLiteral("report.pdf"));
    EXPECT_EQ(fileName(*unparsed), QStringLiteral("PDF.pdf"));
    EXPECT_EQ(fileName(*named), QStringLiteral("minutes.pdf"));
    EXPECT_EQ(test::contents(c.stored(*first).filePath.value_or(QString())), kPDF);
    EXPECT_EQ(c.stored(*first).source, page);
    EXPECT_TRUE(c.filedWithWebCard(*first));

    // A web page's HTML handed over as a PDF makes nothing and says nothing.
    const int count = int(c.store->cards().size());
    EXPECT_FALSE(c.capture().addPDF(QByteArrayLiteral("<html>"), page, std::nullopt, c.webCard.id));
    EXPECT_EQ(c.store->cards().size(), count);
    EXPECT_EQ(c.notice(), QString());
}

// The web card the canvas builds hands what the person keeps to the store, from itself.
TEST(WebCapture, AWebCardViewHandsWhatIsKeptToTheStore)
{
    WebCardCanvas c;
    NativeCardView* view = c.viewOf(c.webCard.id);
    ASSERT_TRUE(view);
    const NativeCardViewCallbacks& cb = view->callbacks;
    ASSERT_TRUE(cb.onSaveWebPage && cb.onSaveWebSelection && cb.onPlaceWebSelection && cb.onSaveWebImage
                && cb.onSavePDF && cb.onPageTextRead);

    QSet<QUuid> before = c.cardIDs();
    cb.onSaveWebPage(QStringLiteral("https://example.org/w"), QStringLiteral("W"), QStringLiteral("text"), 0, 0);
    cb.onSaveWebSelection(QStringLiteral("passage"), QStringLiteral("https://example.org/w"), std::nullopt, 0, 0);
    cb.onPlaceWebSelection(QStringLiteral("placed"), QStringLiteral("https://example.org/w"), std::nullopt, 900, 900);
    cb.onSavePDF(kPDF, QStringLiteral("https://example.org/w.pdf"), std::nullopt);
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 4);
    for (const VelmCard& card : added)
        EXPECT_EQ(card.capturedFromCardID, c.webCard.id) << card.title.toStdString();
    EXPECT_EQ(QPointF(added[2].x, added[2].y), QPointF(900, 900));

    cb.onPageTextRead(c.webCard.id, c.webCard.body, QStringLiteral(" read aloud "));
    EXPECT_EQ(c.store->services()->documentText().text(c.webCard.id), QStringLiteral("read aloud"));

    // A picture saved from the page: its own toast names the canvas and can take it back.
    before = c.cardIDs();
    EXPECT_TRUE(cb.onSaveWebImage(pictureBytes(30, 30), 50, 50));
    const QList<VelmCard> pictures = c.cardsAddedSince(before);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].kind, CardKind::image);
    EXPECT_EQ(pictures[0].capturedFromCardID, c.webCard.id);
    ASSERT_TRUE(c.store->toast());
    EXPECT_EQ(c.store->toast()->undoCardID, pictures[0].id);

    const std::optional<Toast> toast = c.store->toast();
    EXPECT_FALSE(cb.onSaveWebImage(QByteArrayLiteral("no picture"), 50, 50));
    EXPECT_EQ(c.store->toast(), toast);
}

}  // namespace
}  // namespace tivorel
