// Which pictures of a page are offered for the canvas: proxies unwrapped, icons and thumbnails
// dropped, resized copies of one picture kept once, at most 150.
#include "store/capture/PageImageHarvest.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivorel {
namespace {

QByteArray listing(const QJsonArray& entries)
{
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

QStringList addressesOf(const QList<HarvestedImage>& images)
{
    QStringList addresses;
    for (const HarvestedImage& image : images)
        addresses << image.url;
    return addresses;
}

TEST(PageImageCandidates, IconsThumbnailsAndPlaceholdersAreNotOffered)
{
    const QString bigInline = QStringLiteral("data:image/png;base64,") + QString(4100, u'A');
    struct Case
    {
        const char* name;
        HarvestedImage image;
        bool offered;
    };
    const QList<Case> cases = {
        {"a photo", {.url = QStringLiteral("https://e.org/a.jpg")}, true},
        {"an svg path", {.url = QStringLiteral("https://e.org/logo.SVG?v=2")}, false},
        {"an icon", {.url = QStringLiteral("http://e.org/favicon.ico")}, false},
        {"150 x 150 natural", {.url = QStringLiteral("https://e.org/t.jpg"), .width = 150, .height = 150}, false},
        {"height unknown", {.url = QStringLiteral("https://e.org/t.jpg"), .width = 150, .height = 0}, true},
        {"a 47 x 47 box", {.url = QStringLiteral("https://e.org/t.jpg"), .shownWidth = 47, .shownHeight = 47}, false},
        {"a 48 x 10 box", {.url = QStringLiteral("https://e.org/t.jpg"), .shownWidth = 48, .shownHeight = 10}, true},
        {"a large inline picture", {.url = bigInline}, true},
        {"a small inline picture", {.url = QStringLiteral("data:image/gif;base64,R0lGOD")}, false},
        {"an inline drawing", {.url = QStringLiteral("data:image/svg+xml;base64,") + QString(4100, u'A')}, false},
        {"another scheme", {.url = QStringLiteral("ftp://e.org/a.jpg")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageImageHarvest::isWorthOffering(c.image), c.offered);
    }
}

TEST(PageImageCandidates, ProxiesAreUnwrappedOnlyToWebAddresses)
{
    struct Case
    {
        const char* address;
        const char* unwrapped;
    };
    const QList<Case> cases = {
        {"https://cdn.e.org/_next/image?url=%2Fphotos%2Fsea.jpg&w=640", "https://cdn.e.org/photos/sea.jpg"},
        {"https://proxy.e.org/i?url=https%3A%2F%2Fpics.org%2Fa.png", "https://pics.org/a.png"},
        {"https://proxy.e.org/i?url=javascript%3Aalert(1)", "https://proxy.e.org/i?url=javascript%3Aalert(1)"},
        {"https://proxy.e.org/i?url=", "https://proxy.e.org/i?url="},
        {"https://e.org/a.jpg", "https://e.org/a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PageImageHarvest::unwrapped(QString::fromLatin1(c.address)), QString::fromLatin1(c.unwrapped));
    }
}

TEST(PageImageCandidates, ResizedCopiesShareAKeyAndTheLargestKnownCopyStaysInTheFirstsPlace)
{
    EXPECT_EQ(PageImageHarvest::pictureKey(QStringLiteral("https://e.org/p.jpg?b=2&a=1&w=5")),
              PageImageHarvest::pictureKey(QStringLiteral("https://e.org/p.jpg?a=1&b=2")));
    EXPECT_EQ(PageImageHarvest::pictureKey(QStringLiteral("https://e.org/p.jpg?w=300&q=80#top")),
              QStringLiteral("https://e.org/p.jpg"));

    const QJsonArray entries = {
        QJsonObject{{"url", "https://e.org/sea.jpg?w=300&q=80"}, {"w", 300}, {"h", 200}},
        QJsonObject{{"url", "https://e.org/hill.jpg"}, {"alt", "Hill"}},
        QJsonObject{{"url", "https://e.org/sea.jpg?w=1200"}, {"w", 1200}, {"h", 800}, {"rw", 600}, {"rh", 400}},
        // Neither width known: the first stays.
        QJsonObject{{"url", "https://e.org/hill.jpg?w=90"}},
        QJsonObject{{"alt", "no address"}},
        QJsonObject{{"url", 42}},
    };
    const QList<HarvestedImage> found = PageImageHarvest::candidates(listing(entries));
    ASSERT_EQ(addressesOf(found), (QStringList{QStringLiteral("https://e.org/sea.jpg?w=1200"),
                                               QStringLiteral("https://e.org/hill.jpg")}));
    EXPECT_EQ(found.at(0), (HarvestedImage{.url = QStringLiteral("https://e.org/sea.jpg?w=1200"), .width = 1200,
                                           .height = 800, .shownWidth = 600, .shownHeight = 400}));
    EXPECT_EQ(found.at(1).alt, QStringLiteral("Hill"));
}

TEST(PageImageCandidates, AtMost150AreOfferedAndUnreadableListingsOfferNone)
{
    QJsonArray many;
    for (int n = 0; n < 200; ++n)
        many.append(QJsonObject{{"url", QStringLiteral("https://e.org/%1.jpg").arg(n)}});
    const QList<HarvestedImage> found = PageImageHarvest::candidates(listing(many));
    ASSERT_EQ(found.size(), 150);
    EXPECT_EQ(found.last().url, QStringLiteral("https://e.org/149.jpg"));

    for (const char* text : {"not json", "{\"url\": \"https://e.org/a.jpg\"}", ""}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(PageImageHarvest::candidates(QByteArray(text)).isEmpty());
    }
}

}  // namespace
}  // namespace tivorel
