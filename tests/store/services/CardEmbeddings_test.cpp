// Card vectors: what a reply of the embeddings service means, that nothing leaves except over
// https, and the cache that keeps one vector per card text.
#include "ai/CardEmbedder.h"
#include "ai/CardEmbeddingStore.h"

#include "tests/support/FailingPageServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Kind = CardEmbedder::Failure::Kind;

TEST(CardEmbedder, RepliesMeanVectorsOnlyWhenTheyHoldOnePerText)
{
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
        qsizetype texts;
        std::optional<Kind> failure;
    };
    const QByteArray longBody(300, 'x');
    const Case cases[] = {
        {"two vectors", 200, R"({"vectors":[[3,4],[0,0]]})", 2, std::nullopt},
        {"two vectors for three texts", 200, R"({"vectors":[[3,4],[0,0]]})", 3, Kind::http},
        {"not a number inside", 201, R"({"vectors":[["3"]]})", 1, Kind::http},
        {"refused", 401, longBody, 1, Kind::http},
        {"a success that is not JSON", 200, "<html>", 1, Kind::json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardEmbedder::Result result = CardEmbedder::fromReply(c.status, c.body, c.texts);
        ASSERT_EQ(result.failure.has_value(), c.failure.has_value());
        if (!c.failure) {
            // Scaled to length 1; a zero vector comes back as it is.
            EXPECT_EQ(result.vectors, (QList<QList<float>>{{0.6f, 0.8f}, {0.0f, 0.0f}}));
            continue;
        }
        EXPECT_EQ(result.failure->kind, *c.failure);
        if (*c.failure == Kind::http) {
            EXPECT_EQ(result.failure->status, c.status);
            EXPECT_EQ(result.failure->message, QString::fromUtf8(c.body.left(200)));
        }
    }
}

TEST(CardEmbedder, TextsAndTheSecretLeaveOnlyOverHttps)
{
    test::FailingPageServer server;
    ASSERT_TRUE(server.isListening());
    CardEmbedder embedder;
    std::optional<CardEmbedder::Result> answer;
    embedder.embed({QStringLiteral("a note")}, QUrl(server.page(1, QStringLiteral("/v1/hosted/embed"))),
                   QStringLiteral("s3cret"), [&](const CardEmbedder::Result& result) { answer = result; });
    ASSERT_TRUE(answer) << "refused at once";
    ASSERT_TRUE(answer->failure);
    EXPECT_EQ(answer->failure->kind, Kind::refused);
    EXPECT_FALSE(answer->failure->message.contains(QStringLiteral("s3cret")));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests, 0);
}

TEST(CardEmbeddingStore, VectorsAnswerOnlyForTheirTextAndAreSavedOnceAfterABurst)
{
    test::TempStorage storage;
    const QUuid kept = QUuid::createUuid();
    {
        CardEmbeddingStore cache(storage.path());
        for (int i = 0; i < 10; ++i)
            cache.store({float(i), 1.0f}, i == 9 ? kept : QUuid::createUuid(), QStringLiteral("f%1").arg(i));
        EXPECT_TRUE(cache.savePending());
        EXPECT_FALSE(QFileInfo::exists(cache.filePath())) << "a burst waits for the last change";
        EXPECT_EQ(cache.vector(kept, QStringLiteral("f9")), (QList<float>{9.0f, 1.0f}));
        EXPECT_EQ(cache.vector(kept, QStringLiteral("f9 ")), std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(cache.filePath()); }));
    }
    CardEmbeddingStore reopened(storage.path());
    EXPECT_EQ(reopened.entries().size(), 10);
    EXPECT_EQ(reopened.vector(kept, QStringLiteral("f9")), (QList<float>{9.0f, 1.0f}));

    // Keeping every card changes nothing; keeping one drops the rest at the next save.
    QSet<QUuid> all;
    for (auto it = reopened.entries().cbegin(); it != reopened.entries().cend(); ++it)
        all.insert(it.key());
    reopened.keepOnly(all);
    EXPECT_FALSE(reopened.savePending());
    reopened.keepOnly({kept});
    EXPECT_TRUE(reopened.savePending());
    reopened.saveNow();
    EXPECT_EQ(CardEmbeddingStore(storage.path()).entries().keys(), QList<QUuid>{kept});
}

}  // namespace
}  // namespace tivorel
