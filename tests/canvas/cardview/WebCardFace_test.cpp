// What a link card's drawn face shows, and where: the content worked out from the card and
// its preview, and the layout of picture, title, line and source.
#include "canvas/cardview/faces/WebCardFace.h"
#include "canvas/cardview/logic/WebCardContent.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

VelmCard linkCard(const QString& body, Timestamp createdAt = 1000)
{
    VelmCard card{.kind = CardKind::link, .body = body};
    card.createdAt = createdAt;
    return card;
}

TEST(WebCardContent, HostAndNoteReadings)
{
    const std::pair<QString, QString> hosts[] = {
        {u"https://www.example.org/a?b"_qs, u"example.org"_qs},
        {u"  news.example.com/path "_qs, u"news.example.com"_qs},
        {u"not an address at all"_qs, u"not an address at all"_qs},
    };
    for (const auto& [address, host] : hosts)
        EXPECT_EQ(WebCardContent::hostOf(address), host) << address.toStdString();

    EXPECT_EQ(WebCardContent::noteIn(u"https://example.org"_qs), QString());
    EXPECT_EQ(WebCardContent::noteIn(u"https://example.org\n  read later \n\nhttps://other.org\n\tfor the trip"_qs),
              u"read later for the trip"_qs);
}

TEST(WebCardContent, TitleLineAndStatusFollowWhatIsKnown)
{
    LinkPreview withTitle{.url = u"https://example.org"_qs, .title = u"A page"_qs, .summary = u"About it"_qs};
    LinkPreview iconOnly{.url = u"https://example.org"_qs};
    iconOnly.iconPath = u"/icons/e.png"_qs;
    VelmCard titled = linkCard(u"https://example.org"_qs);
    titled.title = u"My own name"_qs;
    VelmCard namedNew = linkCard(u"https://example.org"_qs);
    namedNew.title = u"新链接"_qs;
    VelmCard namedHost = linkCard(u"https://example.org"_qs);
    namedHost.title = u"example.org"_qs;

    struct Case
    {
        const char* what;
        VelmCard card;
        std::optional<LinkPreview> preview;
        Timestamp now;
        QString title;
        bool loading, unavailable;
        WebCardContent::LineKind line;
    };
    const Case cases[] = {
        {"the preview's title and summary", linkCard(u"https://example.org"_qs), withTitle, 1005, u"A page"_qs, false, false,
         WebCardContent::LineKind::summary},
        {"the card's own title without a preview", titled, std::nullopt, 1005, u"My own name"_qs, false, false,
         WebCardContent::LineKind::none},
        {"a new link's placeholder title is no title", namedNew, std::nullopt, 1029, u"example.org"_qs, true, false,
         WebCardContent::LineKind::none},
        {"a title equal to the host is no title", namedHost, std::nullopt, 1030, u"example.org"_qs, false, true,
         WebCardContent::LineKind::none},
        {"a preview with only an icon counts as none", linkCard(u"https://example.org\nmy note"_qs), iconOnly, 1031,
         u"example.org"_qs, false, true, WebCardContent::LineKind::note},
    };
    for (const Case& c : cases) {
        const WebCardContent content = WebCardContent::make(c.card, c.preview, QString(), c.now);
        EXPECT_EQ(content.title, c.title) << c.what;
        EXPECT_EQ(content.isLoading, c.loading) << c.what;
        EXPECT_EQ(content.isUnavailable, c.unavailable) << c.what;
        EXPECT_EQ(content.line().kind, c.line) << c.what;
    }
    EXPECT_EQ(WebCardContent::make(linkCard(u"https://example.org"_qs), iconOnly, QString(), 0).iconPath, iconOnly.iconPath);
    // A quote outranks the summary, the person's note outranks both.
    EXPECT_EQ(WebCardContent::make(linkCard(u"https://example.org"_qs), withTitle, u"  said so \n"_qs, 0).line(),
              (WebCardContent::Line{WebCardContent::LineKind::quote, u"said so"_qs}));
}

TEST(WebCardContent, ReadFractionAndSnapshotPreference)
{
    test::TempStorage storage;
    const QString snapshot = QDir(storage.path()).filePath(u"snap.png"_qs);
    ASSERT_TRUE(test::writeFile(snapshot, "png"));
    LinkPreview preview{.url = u"https://example.org"_qs, .title = u"A page"_qs};
    preview.imagePath = u"/previews/a.jpg"_qs;

    VelmCard card = linkCard(u"https://example.org"_qs);
    card.previewSnapshotPath = snapshot;
    EXPECT_EQ(WebCardContent::make(card, preview, QString(), 0).imagePath, preview.imagePath);
    card.previewIsOpen = true;
    card.previewScrollY = 41;
    EXPECT_EQ(WebCardContent::make(card, preview, QString(), 0).imagePath, snapshot);
    card.previewSnapshotPath = QDir(storage.path()).filePath(u"gone.png"_qs);
    EXPECT_EQ(WebCardContent::make(card, preview, QString(), 0).imagePath, preview.imagePath);

    for (const auto& [fraction, shown] : {std::pair{0.01, false}, {0.98, false}, {0.5, true}}) {
        card.previewReadFraction = fraction;
        EXPECT_EQ(WebCardContent::make(card, preview, QString(), 0).readFraction.has_value(), shown) << fraction;
    }
}

TEST(WebCardFace, LayoutPlacesCoverTitleLineAndSource)
{
    WebCardContent content;
    content.host = u"example.org"_qs;
    content.title = u"A page"_qs;

    // With a picture: the cover takes what the title and source leave; nothing else fits.
    WebCardFace::Layout withPicture = WebCardFace::layout(QSizeF(320, 190), content, true);
    EXPECT_EQ(withPicture.cover, QRectF(0, 0, 320, 132));
    ASSERT_TRUE(withPicture.title);
    EXPECT_EQ(*withPicture.title, QRectF(12, 142, 296, 18));
    EXPECT_FALSE(withPicture.line);
    EXPECT_EQ(withPicture.source.top(), 164);

    // Without one the cover carries the title, and the line follows it.
    content.summary = u"What the page is about"_qs;
    WebCardFace::Layout without = WebCardFace::layout(QSizeF(320, 190), content, false);
    EXPECT_EQ(without.cover, QRectF(0, 0, 320, 96));
    EXPECT_FALSE(without.title);
    ASSERT_TRUE(without.line);
    EXPECT_EQ(without.line->top(), 106);

    // The line needs a face at least 220 wide.
    EXPECT_FALSE(WebCardFace::layout(QSizeF(219, 300), content, false).line);
    EXPECT_TRUE(WebCardFace::layout(QSizeF(220, 300), content, false).line);

    // A very low face keeps only its source line.
    WebCardFace::Layout low = WebCardFace::layout(QSizeF(320, 40), content, false);
    EXPECT_EQ(low.cover.height(), 0);
    EXPECT_FALSE(low.line);
    EXPECT_EQ(low.source.top(), 10);

    content.readFraction = 0.5;
    EXPECT_EQ(WebCardFace::layout(QSizeF(320, 190), content, true).progress, QRectF(0, 130, 320, 2));
}

TEST(WebCardFace, LongTitlesTakeTwoLinesOnlyWhereTwoFit)
{
    WebCardContent content;
    content.host = u"example.org"_qs;
    content.title = QString(u"A rather long page title "_qs).repeated(4);
    EXPECT_EQ(WebCardFace::layout(QSizeF(320, 190), content, true).title->height(), WebCardFace::titleLine);
    EXPECT_EQ(WebCardFace::layout(QSizeF(320, 260), content, true).title->height(), 2 * WebCardFace::titleLine);
}

// Wrapped lines are kept once measured: the same title in a larger font or a narrower box
// still takes the lines it needs there.
TEST(WebCardFace, MeasuredLinesFollowTheFontAndWidth)
{
    const QString title = QString(u"A rather long page title "_qs).repeated(3);
    QFont large = WebCardFace::titleFont();
    large.setPixelSize(large.pixelSize() * 2);
    const int wide = WebCardFace::measuredLines(title, WebCardFace::titleFont(), 600, WebCardFace::titleLine);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(WebCardFace::measuredLines(title, WebCardFace::titleFont(), 600, WebCardFace::titleLine), wide);
        EXPECT_GT(WebCardFace::measuredLines(title, WebCardFace::titleFont(), 150, WebCardFace::titleLine), wide);
        EXPECT_GT(WebCardFace::measuredLines(title, large, 600, WebCardFace::titleLine), wide);
    }
    EXPECT_EQ(WebCardFace::measuredLines(QString(), WebCardFace::titleFont(), 600, WebCardFace::titleLine), 0);
}

}  // namespace
}  // namespace tivorel
