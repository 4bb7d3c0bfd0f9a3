#include "platform/FileEventStream.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {

struct Recorder
{
    QList<QStringList> batches;
    QSet<QString> all() const
    {
        QSet<QString> result;
        for (const QStringList& batch : batches)
            result.unite(QSet<QString>(batch.begin(), batch.end()));
        return result;
    }
};

}  // namespace

TEST(LibraryFileEvents, NothingToWatchGivesNoStream)
{
    EXPECT_EQ(LibraryFileEvents::create({}, [](const QStringList&) {}), nullptr);
}

TEST(LibraryFileEvents, ReportsChangedFoldersOnceAndWatchesNewSubfolders)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("Canvas"));
    Recorder recorder;
    auto stream = LibraryFileEvents::create({root.path()}, [&](const QStringList& folders) { recorder.batches << folders; });
    ASSERT_NE(stream, nullptr);

    for (int i = 0; i < 3; ++i)
        tivorel::test::put(root.filePath(QStringLiteral("Canvas/%1.md").arg(i)), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.all().contains(root.filePath(QStringLiteral("Canvas"))); }, 3000));
    for (const QStringList& batch : std::as_const(recorder.batches))
        EXPECT_EQ(batch.count(root.filePath(QStringLiteral("Canvas"))), qsizetype(batch.contains(root.filePath(QStringLiteral("Canvas")))))
            << "a folder appears at most once per batch";

    recorder.batches.clear();
    root.mkpath(QStringLiteral("New"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.all().contains(root.filePath(QStringLiteral("New/"))); }, 3000));
    recorder.batches.clear();
    tivorel::test::put(root.filePath(QStringLiteral("New/card.md")), "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.all().contains(root.filePath(QStringLiteral("New"))); }, 3000));
}

TEST(LibraryFileEvents, OwnWritesAreNotNews)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("."));
    Recorder recorder;
    auto stream = LibraryFileEvents::create({root.path()}, [&](const QStringList& folders) { recorder.batches << folders; });
    ASSERT_NE(stream, nullptr);

    const QString own = root.filePath(QStringLiteral("own.md"));
    tivorel::test::put(own, "x");
    stream->noteOwnWrite(own);
    QTest::qWait(LibraryFileEvents::latencyMs * 2);
    EXPECT_TRUE(recorder.batches.isEmpty());

    tivorel::test::put(own, "changed by someone else, longer");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.batches.isEmpty(); }, 3000));
}

TEST(LibraryFileEvents, CancelledStreamsStaySilent)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("."));
    Recorder recorder;
    auto stream = LibraryFileEvents::create({root.path()}, [&](const QStringList& folders) { recorder.batches << folders; });
    ASSERT_NE(stream, nullptr);
    tivorel::test::put(root.filePath(QStringLiteral("a.md")), "x");
    stream->cancel();
    stream->cancel();
    EXPECT_TRUE(stream->isCancelled());
    QTest::qWait(LibraryFileEvents::latencyMs * 2);
    EXPECT_TRUE(recorder.batches.isEmpty());
}

TEST(LibraryFileEvents, LosingTheRootAsksForAWholeLook)
{
    test::TempStorage storage;
    const QString root = storage.filePath(QStringLiteral("Watched"));
    QDir().mkpath(root);
    Recorder recorder;
    auto stream = LibraryFileEvents::create({root}, [&](const QStringList& folders) { recorder.batches << folders; });
    ASSERT_NE(stream, nullptr);
    QDir(root).removeRecursively();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.all().contains(root + QLatin1Char('/')); }, 3000));
}

TEST(BoardFolderMonitor, ReportsEntryChangesAndDeletion)
{
    test::TempStorage storage;
    EXPECT_EQ(BoardFolderMonitor::create(storage.filePath(QStringLiteral("missing")), [] {}), nullptr);

    const QString folder = storage.filePath(QStringLiteral("Canvas"));
    QDir().mkpath(folder);
    int calls = 0;
    auto monitor = BoardFolderMonitor::create(folder, [&] { ++calls; });
    ASSERT_NE(monitor, nullptr);
    tivorel::test::put(QDir(folder).filePath(QStringLiteral("a.md")), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 3000));

    const int before = calls;
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > before; }, 3000));
    monitor->cancel();
    monitor->cancel();
    EXPECT_TRUE(monitor->isCancelled());
}
