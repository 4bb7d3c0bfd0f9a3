#include "store/files/ExtractedTextStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tivorel;

TEST(ExtractedTextStore, Fingerprints)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("a.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500, 'x'));
    }
    struct timespec times[2] = {{100, 900000000}, {100, 900000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    EXPECT_EQ(ExtractedTextStore::fingerprint(path), QStringLiteral("500-100"));
    EXPECT_EQ(ExtractedTextStore::fingerprint(storage.filePath(QStringLiteral("missing"))), QStringLiteral("-1--1"));
}

TEST(ExtractedTextStore, RemembersWhatWasReadAndWritesOnceAfterABurst)
{
    test::TempStorage storage;
    const QUuid card = QUuid::createUuid();
    const QUuid failed = QUuid::createUuid();
    ExtractedTextStore store(storage.path());
    EXPECT_TRUE(store.needsExtraction(card, QStringLiteral("1-1")));

    store.store(QStringLiteral("words"), QStringLiteral("1-1"), card);
    store.store(QString(), QStringLiteral("2-2"), failed);
    EXPECT_EQ(store.text(card), QStringLiteral("words"));
    EXPECT_FALSE(store.needsExtraction(card, QStringLiteral("1-1")));
    EXPECT_TRUE(store.needsExtraction(card, QStringLiteral("1-2")));
    // A failed read is not tried again until the file changes.
    EXPECT_FALSE(store.text(failed).has_value());
    EXPECT_FALSE(store.needsExtraction(failed, QStringLiteral("2-2")));

    EXPECT_FALSE(QFileInfo::exists(store.fileURL()));
    EXPECT_TRUE(store.hasPendingSave());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(store.fileURL()); }, 3000));

    store.prune({card, failed});
    EXPECT_FALSE(store.hasPendingSave()) << "nothing dropped, nothing to write";
    store.prune({card});
    EXPECT_TRUE(store.hasPendingSave());
    store.saveNow();
    EXPECT_FALSE(store.hasPendingSave());

    ExtractedTextStore reloaded(storage.path());
    EXPECT_EQ(reloaded.text(card), QStringLiteral("words"));
    EXPECT_TRUE(reloaded.needsExtraction(failed, QStringLiteral("2-2")));
}

TEST(ExtractedTextStore, DamagedCacheStartsEmpty)
{
    test::TempStorage storage;
    const QUuid card = QUuid::createUuid();
    QFile file(storage.filePath(ExtractedTextStore::fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"" + card.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\":{\"text\":\"t\"}}");
    file.close();
    EXPECT_TRUE(ExtractedTextStore(storage.path()).needsExtraction(card, QStringLiteral("x")));
}
