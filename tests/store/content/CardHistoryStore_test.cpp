#include "store/content/CardHistoryStore.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/persistence/SaveQueue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Reason = CardVersion::Reason;

struct CardHistoryTest : ::testing::Test
{
    void SetUp() override { Clock::setOverride([this] { return now; }); }
    void TearDown() override { Clock::setOverride({}); }

    // What the queued writes leave on disk.
    QStringList textsOnDisk(const QUuid& card)
    {
        history.waitForPendingWrites();
        QStringList texts;
        const QJsonArray array = QJsonDocument::fromJson(test::contents(history.fileOf(card))).array();
        for (const QJsonValue& value : array)
            texts << value.toObject().value(QStringLiteral("text")).toString();
        return texts;
    }

    QList<CardVersion> versions(const QUuid& card, int* unreadable = nullptr)
    {
        history.waitForPendingWrites();
        return history.versions(card, unreadable);
    }
    QByteArray bytesOnDisk(const QUuid& card)
    {
        history.waitForPendingWrites();
        return test::contents(history.fileOf(card));
    }

    test::TempStorage storage;
    SaveQueue queue;
    CardHistoryStore history{storage.filePath(QStringLiteral("CardHistory")), queue};
    QUuid card = QUuid::createUuid();
    Timestamp now = 800000000;
};

TEST_F(CardHistoryTest, TypingKeepsTheTextBeforeABurstAtOnceAndTheLastTextWhenItSettles)
{
    history.wrote(card, QStringLiteral("a"), QStringLiteral("ab"));
    const QList<CardVersion> first = versions(card);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first(), (CardVersion{now, QStringLiteral("a"), Reason::editing, L(QStringLiteral("电脑"))}));
    const QByteArray afterFirst = bytesOnDisk(card);

    // Further edits inside the burst leave the disk alone.
    now += 10;
    history.wrote(card, QStringLiteral("ab"), QStringLiteral("abc"));
    EXPECT_EQ(bytesOnDisk(card), afterFirst);
    EXPECT_TRUE(history.hasOpenBurst(card));

    now += 400;
    history.settle(card);
    EXPECT_FALSE(history.hasOpenBurst(card));
    EXPECT_EQ(textsOnDisk(card), (QStringList{QStringLiteral("abc"), QStringLiteral("a")}));

    // A new burst whose text before equals the newest version adds nothing for it.
    history.wrote(card, QStringLiteral("abc"), QStringLiteral("abcd"));
    EXPECT_EQ(textsOnDisk(card), (QStringList{QStringLiteral("abc"), QStringLiteral("a")}));
    // Quitting settles what is still open, so the last typed text is kept.
    history.settleAll();
    EXPECT_EQ(textsOnDisk(card).first(), QStringLiteral("abcd"));
}

TEST_F(CardHistoryTest, ForgettingDropsTheOpenBurstAndTheFile)
{
    history.wrote(card, QStringLiteral("a"), QStringLiteral("ab"));
    history.waitForPendingWrites();
    ASSERT_TRUE(QFileInfo::exists(history.fileOf(card)));
    history.forget(card);
    EXPECT_FALSE(history.hasOpenBurst(card));
    history.waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(history.fileOf(card)));
    history.settleAll();
    history.waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(history.fileOf(card)));
}

TEST_F(CardHistoryTest, TheFileIsNamedByTheCardIdInLowerCase)
{
    history.keep(QStringLiteral("x"), card, Reason::outside, QStringLiteral("Mac"), now);
    history.waitForPendingWrites();
    const QString name = card.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".json");
    EXPECT_EQ(QDir(history.folder()).entryList(QDir::Files), QStringList{name});
}

TEST_F(CardHistoryTest, KeepingTrimsByAgeAndCountAndSkipsTheNewestText)
{
    const double day = 24 * 60 * 60;
    // Exactly 30 days before stays, a second more goes.
    history.keep(QStringLiteral("too old"), card, Reason::sync, QStringLiteral("iPhone"), now - 30 * day - 1);
    history.keep(QStringLiteral("thirty days"), card, Reason::sync, QStringLiteral("iPhone"), now - 30 * day);
    history.keep(QStringLiteral("new"), card, Reason::outside, QStringLiteral("Mac"), now);
    EXPECT_EQ(textsOnDisk(card),
              (QStringList{QStringLiteral("new"), QStringLiteral("thirty days")}));

    // The same text as the newest writes nothing, even when something else has expired since.
    const QByteArray before = bytesOnDisk(card);
    history.keep(QStringLiteral("new"), card, Reason::outside, QStringLiteral("Mac"), now + 40 * day);
    EXPECT_EQ(bytesOnDisk(card), before);

    // A text kept with an earlier time still goes first in the file; reading sorts by time.
    history.keep(QStringLiteral("earlier"), card, Reason::outside, QStringLiteral("Mac"), now - day);
    EXPECT_EQ(textsOnDisk(card).first(), QStringLiteral("earlier"));
    EXPECT_EQ(versions(card).first().text, QStringLiteral("new"));

    const QUuid busy = QUuid::createUuid();
    for (int i = 0; i < CardHistoryStore::maxVersions + 1; ++i)
        history.keep(QString::number(i), busy, Reason::editing, QStringLiteral("Mac"), now + i);
    const QStringList texts = textsOnDisk(busy);
    ASSERT_EQ(texts.size(), CardHistoryStore::maxVersions);
    EXPECT_EQ(texts.first(), QString::number(CardHistoryStore::maxVersions));
    EXPECT_EQ(texts.last(), QStringLiteral("1"));
}

TEST_F(CardHistoryTest, AnUnreadableRecordGoesAsideWithTheFileAndTheOthersStay)
{
    QJsonArray stored;
    stored.append(QJsonObject{{QStringLiteral("at"), now - 5}, {QStringLiteral("text"), QStringLiteral("good")},
                              {QStringLiteral("reason"), QStringLiteral("outside")},
                              {QStringLiteral("device"), QStringLiteral("Mac")}});
    stored.append(QJsonObject{{QStringLiteral("at"), now - 9}, {QStringLiteral("text"), QStringLiteral("odd")},
                              {QStringLiteral("reason"), QStringLiteral("merged")},
                              {QStringLiteral("device"), QStringLiteral("Mac")}});
    const QByteArray original = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    test::put(history.fileOf(card), original);

    int unreadable = 0;
    EXPECT_EQ(versions(card, &unreadable).size(), 1);
    EXPECT_EQ(unreadable, 1);

    history.keep(QStringLiteral("new"), card, Reason::outside, QStringLiteral("Mac"), now);
    EXPECT_EQ(textsOnDisk(card), (QStringList{QStringLiteral("new"), QStringLiteral("good")}));
    const QStringList aside = QDir(history.folder()).entryList({QStringLiteral("*-corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::contents(QDir(history.folder()).filePath(aside.first())), original);

    // A file that is not JSON at all goes aside the same way.
    const QUuid broken = QUuid::createUuid();
    test::put(history.fileOf(broken), "not json");
    history.keep(QStringLiteral("after"), broken, Reason::outside, QStringLiteral("Mac"), now);
    EXPECT_EQ(textsOnDisk(broken), QStringList{QStringLiteral("after")});
    EXPECT_EQ(QDir(history.folder()).entryList({QStringLiteral("*-corrupt-*")}, QDir::Files).size(), 2);
}

TEST_F(CardHistoryTest, AFailedWriteIsReported)
{
    // The history folder's place is taken by a file, so nothing can be written under it.
    test::put(history.folder(), "in the way");
    QStringList failed;
    history.onWriteFailed = [&](const QString& path, bool) { failed << path; };
    history.keep(QStringLiteral("x"), card, Reason::outside, QStringLiteral("Mac"), now);
    // Told on this thread, by the time the queued writes are waited for.
    history.waitForPendingWrites();
    EXPECT_EQ(failed, QStringList{history.fileOf(card)});
}

// The files are written on the save queue, never by the caller, in the order the versions were
// kept; a removal waits for the writes before it, so none of them brings the file back.
TEST_F(CardHistoryTest, WritesWaitOnTheQueueInOrderAndARemovalComesAfterThem)
{
    QSemaphore release;
    queue.post([&] { release.acquire(); });
    history.keep(QStringLiteral("first"), card, Reason::outside, QStringLiteral("Mac"), now);
    history.keep(QStringLiteral("second"), card, Reason::outside, QStringLiteral("Mac"), now + 1);
    const QUuid gone = QUuid::createUuid();
    history.keep(QStringLiteral("kept, then forgotten"), gone, Reason::outside, QStringLiteral("Mac"), now);
    history.forget(gone);
    EXPECT_FALSE(QFileInfo::exists(history.fileOf(card)));
    release.release();

    EXPECT_EQ(textsOnDisk(card), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_FALSE(QFileInfo::exists(history.fileOf(gone)));
}

}  // namespace
}  // namespace tivorel
