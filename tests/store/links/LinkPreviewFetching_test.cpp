#include "platform/Clock.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/links/LinkPreviewFetchQueue.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/FailingPageServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A store on a real library whose link cards point at a local server where every page fails,
// fetched with the built-in fetcher, under a clock the test moves.
struct PreviewFetching : ::testing::Test
{
    PreviewFetching()
    {
        Clock::setOverride([this] { return now; });
    }
    ~PreviewFetching() override { Clock::setOverride({}); }

    test::TempStorage storage;
    QString settingsPath = storage.filePath(QStringLiteral("settings.ini"));
    test::FailingPageServer server;
    Timestamp now = 800'000'000;

    std::unique_ptr<VelmStore> start()
    {
        return std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                           std::make_unique<Preferences>(settingsPath));
    }
    static void addLinks(VelmStore& store, const QStringList& addresses)
    {
        QList<VelmCard> cards = store.cards();
        for (const QString& address : addresses)
            cards << VelmCard{.kind = CardKind::link, .title = QStringLiteral("link"), .body = address, .width = 300, .height = 200};
        store.setCards(cards);
    }
    static bool isFetching(VelmStore& store, const QString& address)
    {
        return store.linkPreviews().linkPreviews().inFlight.contains(LinkPreviewStore::key(address));
    }
    static std::optional<LinkPreview> stored(VelmStore& store, const QString& address)
    {
        return store.linkPreviews().linkPreviews().preview(address);
    }
};

TEST_F(PreviewFetching, NothingIsFetchedBeforeTheWindowIsShown)
{
    ASSERT_TRUE(server.isListening());
    const QString page = server.page();
    auto store = start();
    addLinks(*store, {page});
    store->linkPreviews().fetchMissingLinkPreviews();
    EXPECT_TRUE(store->linkPreviews().isWaitingForWindow());
    EXPECT_FALSE(isFetching(*store, page));

    store->linkPreviews().windowWasShown();
    EXPECT_TRUE(isFetching(*store, page));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests == 1 && !isFetching(*store, page); }));
}

TEST_F(PreviewFetching, AFailedPreviewWaitsForItsRetryTimeAcrossStarts)
{
    const QString page = server.page();
    {
        auto store = start();
        addLinks(*store, {page});
        store->linkPreviews().windowWasShown();
        ASSERT_TRUE(test::waitUntil([&] { return server.requests == 1 && !isFetching(*store, page); }));
        const std::optional<LinkPreview> failed = stored(*store, page);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->failedFetches, 1);
        EXPECT_EQ(failed->retryFetchAt, now + LinkPreviewStore::retryDelay(1));
        store->flushPersistence();
    }

    // The next start remembers the failure and leaves the page alone until its time.
    now += LinkPreviewStore::retryDelay(1) - 1;
    auto store = start();
    ASSERT_TRUE(stored(*store, page));
    store->linkPreviews().windowWasShown();
    EXPECT_FALSE(isFetching(*store, page));
    store->linkPreviews().fetchLinkPreview(page);
    EXPECT_FALSE(isFetching(*store, page));

    now += 2;
    store->linkPreviews().fetchMissingLinkPreviews();
    EXPECT_TRUE(isFetching(*store, page));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests == 2 && !isFetching(*store, page); }));
    // Each failure in a row waits longer.
    EXPECT_EQ(stored(*store, page)->failedFetches, 2);
    EXPECT_EQ(stored(*store, page)->retryFetchAt, now + LinkPreviewStore::retryDelay(2));
    EXPECT_GT(LinkPreviewStore::retryDelay(2), LinkPreviewStore::retryDelay(1));

    // Asked for by the person, the page is fetched at once.
    store->linkPreviews().fetchLinkPreview(page, true);
    EXPECT_TRUE(isFetching(*store, page));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests == 3 && !isFetching(*store, page); }));
}

TEST_F(PreviewFetching, ManyLinksKeepOnlyAFewRequestsOpenAtOnce)
{
    server.answersAtOnce = false;
    constexpr int links = 12;
    QStringList pages;
    for (int host = 1; host <= links; ++host)
        pages << server.page(host);
    auto store = start();
    addLinks(*store, pages);
    store->linkPreviews().windowWasShown();
    // Answer one request each time as many are open as the queue allows (fewer at the end).
    for (int answered = 0; answered < links; ++answered) {
        const int expected = std::min(LinkPreviewFetchQueue::maxInFlight, links - answered);
        ASSERT_TRUE(test::waitUntil([&] { return server.open() >= expected; })) << answered;
        server.answerOne();
    }
    ASSERT_TRUE(test::waitUntil([&] {
        return std::none_of(pages.begin(), pages.end(), [&](const QString& page) { return isFetching(*store, page); });
    }));
    EXPECT_EQ(server.requests, links);
    EXPECT_EQ(server.maxOpen, LinkPreviewFetchQueue::maxInFlight);
    for (const QString& page : pages)
        EXPECT_EQ(stored(*store, page)->failedFetches, 1) << qPrintable(page);
}

TEST(LinkPreviewRecord, FailureRecordsRoundTripAndOlderEntriesStillRead)
{
    LinkPreview failed;
    failed.url = QStringLiteral("https://a.example");
    failed.fetchedAt = 10;
    failed.failedFetches = 3;
    failed.retryFetchAt = 14410;
    EXPECT_EQ(LinkPreview::fromJson(failed.toJson()), failed);

    const QJsonObject older{{QStringLiteral("url"), QStringLiteral("https://b.example")},
                            {QStringLiteral("title"), QStringLiteral("B")},
                            {QStringLiteral("summary"), QString()},
                            {QStringLiteral("siteName"), QString()},
                            {QStringLiteral("fetchedAt"), 5}};
    const std::optional<LinkPreview> read = LinkPreview::fromJson(older);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, QStringLiteral("B"));
    EXPECT_FALSE(read->failedFetches);
    EXPECT_FALSE(read->retryFetchAt);
    EXPECT_EQ(read->toJson(), older);
}

}  // namespace
}  // namespace tivorel
