#include "tests/store/content/ContentTestStore.h"
#include "platform/Clock.h"
#include "store/links/LinkPreviewFetcher.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A page fetcher, icon fetcher and picture renderer that answer at once and count their calls.
struct LinkPreviewsTest : ::testing::Test
{
    LinkPreviewsTest()
    {
        previews.fetchPreview = [this](const QString& address, const std::optional<QString>&, auto done) {
            fetched << address;
            done(pages.contains(address) ? std::optional(pages.value(address)) : std::nullopt);
        };
        previews.fetchIcon = [this](const QString& address, const QString&, auto done) {
            icons << address;
            done(std::optional(QStringLiteral("icon.png")));
        };
        previews.snapshot = [this](const QString& address, const QString&, auto done) {
            pictured << address;
            done(std::optional(QStringLiteral("page.png")));
        };
        // As the app does once its window is up.
        previews.windowWasShown();
    }

    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    VelmStore_LinkPreviews& previews = store.linkPreviews();
    QHash<QString, LinkPreview> pages;
    QStringList fetched;
    QStringList icons;
    QStringList pictured;

    QUuid link(const QString& address, const QString& title = {})
    {
        return store.add(VelmCard{.kind = CardKind::link, .title = title, .body = address});
    }
    static LinkPreview page(const QString& title, std::optional<QString> image = std::nullopt)
    {
        LinkPreview preview;
        preview.title = title;
        preview.imagePath = image;
        return preview;
    }
};

TEST_F(LinkPreviewsTest, TheSwitchesGateFetchingAndPictures)
{
    struct Case
    {
        const char* name;
        std::optional<bool> fetches;
        std::optional<bool> renders;
        bool force;
        int fetches_, pictures;
    };
    const std::vector<Case> cases{
        {"both unset", std::nullopt, std::nullopt, false, 1, 1},
        {"fetching off", false, std::nullopt, false, 0, 0},
        {"fetching off but forced", false, std::nullopt, true, 1, 0},
        {"pictures off", true, false, false, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString address = QStringLiteral("https://p%1.example").arg(n++);
        store.preferences.clear();
        if (c.fetches)
            store.preferences.insert(QStringLiteral("fetchesLinkPreviews"), *c.fetches);
        if (c.renders)
            store.preferences.insert(QStringLiteral("rendersPagePreviews"), *c.renders);
        fetched.clear();
        pictured.clear();
        previews.fetchLinkPreview(address, c.force);
        EXPECT_EQ(fetched.size(), c.fetches_) << c.name;
        EXPECT_EQ(pictured.size(), c.pictures) << c.name;
    }
}

TEST_F(LinkPreviewsTest, APreviewNamesOnlyUntitledCardsAndAFailedFetchTriesTheIcon)
{
    const QString address = QStringLiteral("https://a.example");
    pages.insert(address, page(QStringLiteral(" Page title "), QStringLiteral("a.png")));
    const QUuid titled = link(address, QStringLiteral("Mine"));
    const QUuid blank = link(QStringLiteral(" https://a.example "), QStringLiteral("  "));
    const int revision = store.linkPreviewRevision;

    previews.fetchLinkPreview(address);
    EXPECT_EQ(store.card(titled).title, QStringLiteral("Mine"));
    EXPECT_EQ(store.card(blank).title, QStringLiteral(" Page title "));
    EXPECT_EQ(store.linkPreviewRevision, revision + 1);
    EXPECT_TRUE(pictured.isEmpty());
    // A usable preview is kept: no second fetch.
    previews.fetchLinkPreview(address);
    EXPECT_EQ(fetched.size(), 1);

    const QString dead = QStringLiteral("https://dead.example");
    previews.fetchLinkPreview(dead);
    EXPECT_EQ(icons, QStringList{dead});
    EXPECT_EQ(previews.linkPreviews().preview(dead)->iconPath, QStringLiteral("icon.png"));
    EXPECT_EQ(previews.linkPreviews().preview(dead)->imagePath, QStringLiteral("page.png"));
    EXPECT_FALSE(previews.linkPreviews().inFlight.contains(dead));

    // Text that is no web address is never fetched.
    previews.fetchLinkPreview(QStringLiteral("ftp://x.example/file"));
    EXPECT_EQ(fetched.size(), 2);
}

TEST_F(LinkPreviewsTest, PicturesWaitUntilTheLinkIsSeenAndRetryAfterAWeek)
{
    const QString address = QStringLiteral("https://quiet.example");
    const QUuid quiet = link(address);
    store.quietUnseen.insert(quiet);
    EXPECT_FALSE(previews.linkHasBeenSeen(address));
    EXPECT_TRUE(previews.linkHasBeenSeen(QStringLiteral("https://no-card.example")));

    previews.fetchLinkPreview(address);
    EXPECT_EQ(fetched, QStringList{address});
    EXPECT_TRUE(pictured.isEmpty());

    store.quietUnseen.clear();
    previews.renderPicturesForLinksNowSeen({quiet});
    EXPECT_EQ(pictured, QStringList{address});

    LinkPreviewStore& cache = previews.linkPreviews();
    const QString retried = QStringLiteral("https://retry.example");
    const Timestamp now = Clock::now();
    cache.markRenderAttempted(retried, now - 6 * 86400);
    EXPECT_FALSE(cache.needsRender(retried, VelmStore_LinkPreviews::pictureRetryInterval, now));
    cache.markRenderAttempted(retried, now - 8 * 86400);
    EXPECT_TRUE(cache.needsRender(retried, VelmStore_LinkPreviews::pictureRetryInterval, now));
}

TEST_F(LinkPreviewsTest, ALandingPreviewFindsItsCardsByTheirAddressAsItIsNow)
{
    const QString before = QStringLiteral("https://before.example");
    const QString after = QStringLiteral("https://after.example");
    pages.insert(before, page(QStringLiteral("Before")));
    pages.insert(after, page(QStringLiteral("After")));
    const QUuid card = link(before);
    const QUuid quiet = link(QStringLiteral("https://quiet.example"));
    store.quietUnseen.insert(quiet);
    EXPECT_FALSE(previews.linkHasBeenSeen(QStringLiteral("https://quiet.example")));

    // The card now points elsewhere: the page it pointed at names nothing.
    QList<VelmCard> cards = store.cards();
    cards[indexOfCard(cards, card)].body = after;
    cards[indexOfCard(cards, quiet)].body = before;
    store.setCards(cards);
    EXPECT_TRUE(previews.linkHasBeenSeen(QStringLiteral("https://quiet.example")));
    EXPECT_FALSE(previews.linkHasBeenSeen(before));

    previews.fetchLinkPreview(before);
    EXPECT_EQ(store.card(quiet).title, QStringLiteral("Before"));
    EXPECT_TRUE(store.card(card).title.isEmpty());
    previews.fetchLinkPreview(after);
    EXPECT_EQ(store.card(card).title, QStringLiteral("After"));
}

TEST_F(LinkPreviewsTest, APassStartsAtMostTwentyPictures)
{
    // Previews without pictures are already stored, so only pictures are due.
    for (int i = 0; i < 30; ++i) {
        const QString address = QStringLiteral("https://s%1.example").arg(i);
        previews.linkPreviews().store(page(QStringLiteral("t")), address);
        link(address, QStringLiteral("t"));
    }
    previews.fetchMissingLinkPreviews();
    EXPECT_EQ(pictured.size(), VelmStore_LinkPreviews::picturesPerPass);
    previews.fetchMissingLinkPreviews();
    EXPECT_EQ(pictured.size(), 30);
    EXPECT_TRUE(fetched.isEmpty());
}

TEST(LinkPreviewParsing, MetaTagsWinOverTheTitleAndPicturesStayOnTheWeb)
{
    const QUrl page(QStringLiteral("https://a.example/post/1"));
    struct Case
    {
        const char* name;
        QByteArray html;
        std::optional<QString> title;
        QString summary;
        std::optional<QUrl> image;
    };
    const std::vector<Case> cases{
        {"open graph",
         "<html><head><title>Plain</title><meta property=\"og:title\" content=\"Rich &amp; Title\">"
         "<meta name='description' content='About it'><meta property=\"og:image\" content=\"/img/p.png\"></head>",
         QStringLiteral("Rich & Title"), QStringLiteral("About it"), QUrl(QStringLiteral("https://a.example/img/p.png"))},
        {"title tag only", "<title> Just a title </title>", QStringLiteral("Just a title"), QString(), std::nullopt},
        {"picture on another scheme is dropped",
         "<meta property=\"og:title\" content=\"T\"><meta property=\"og:image\" content=\"file:///etc/passwd\">",
         QStringLiteral("T"), QString(), std::nullopt},
        {"nothing to show", "<p>hello</p>", std::nullopt, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = LinkPreviewFetcher::parse(c.html, page);
        ASSERT_EQ(parsed.has_value(), c.title.has_value()) << c.name;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->preview.title, *c.title) << c.name;
        EXPECT_EQ(parsed->preview.summary, c.summary) << c.name;
        EXPECT_EQ(parsed->imageURL, c.image) << c.name;
    }
}

TEST(LinkPreviewCache, KeptAcrossLoadsAndOnlyPictureNamesInsideTheFolder)
{
    test::TempStorage storage;
    const QString file = storage.filePath(QStringLiteral("link-previews.json"));
    const QString images = storage.filePath(QStringLiteral("Images"));
    QDir().mkpath(images);
    const QString outside = storage.filePath(QStringLiteral("precious.txt"));
    for (const QString& path : QStringList{outside, images + QStringLiteral("/a.png")}) {
        QFile keep(path);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("x");
    }
    {
        QFile crafted(file);
        ASSERT_TRUE(crafted.open(QIODevice::WriteOnly));
        crafted.write(R"({"https://evil.example":{"url":"https://evil.example","title":"t","imagePath":"../precious.txt"},
                          "https://a.example":{"url":"https://a.example","title":"A","imagePath":"a.png","fetchedAt":5}})");
    }
    {
        LinkPreviewStore cache(file, images);
        cache.load();
        EXPECT_FALSE(cache.preview(QStringLiteral("https://evil.example"))->imagePath);
        EXPECT_EQ(cache.preview(QStringLiteral(" https://a.example "))->fetchedAt, 5);
        cache.forget(QStringLiteral("https://evil.example"));
        cache.forget(QStringLiteral("https://a.example"));
        cache.flush();
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(images + QStringLiteral("/a.png")));

    // What was written reads back.
    {
        LinkPreviewStore cache(file, images);
        cache.load();
        EXPECT_FALSE(cache.preview(QStringLiteral("https://a.example")));
        cache.markRenderAttempted(QStringLiteral("https://b.example"), 42);
        cache.flush();
    }
    LinkPreviewStore reread(file, images);
    reread.load();
    EXPECT_EQ(reread.preview(QStringLiteral("https://b.example"))->renderAttemptedAt, 42);
    EXPECT_EQ(reread.preview(QStringLiteral("https://b.example"))->fetchedAt, 42);
}

}  // namespace
}  // namespace tivorel
