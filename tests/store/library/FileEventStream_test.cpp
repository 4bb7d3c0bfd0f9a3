#include "platform/FileEventStream.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

TEST(LibraryFileEvents, CancelledStreamsStaySilent)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("."));
    Recorder recorder;
    auto stream = LibraryFileEvents::create({root.path()}, [&](const QStringList& folders) { recorder.batches << folders; });
    ASSERT_NE(stream, nullptr);
    // A second stream on the same folder tells when the first would have spoken.
    Recorder witness;
    auto watching = LibraryFileEvents::create({root.path()}, [&](const QStringList& folders) { witness.batches << folders; });
    ASSERT_NE(watching, nullptr);
    tivorel::test::put(root.filePath(QStringLiteral("a.md")), "x");
    stream->cancel();
    stream->cancel();
    EXPECT_TRUE(stream->isCancelled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !witness.batches.isEmpty(); }, 3000));
    const qsizetype seen = witness.batches.size();
    tivorel::test::put(root.filePath(QStringLiteral("b.md")), "y");
    ASSERT_TRUE(QTest::qWaitFor([&] { return witness.batches.size() > seen; }, 3000));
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

// A watched folder that goes away and comes back (a restore from a backup, a sync tool, a
// folder made only later) is watched again: its return asks for a whole look, and later
// changes in it are reported as before.
TEST(LibraryFileEvents, AFolderThatComesBackIsWatchedAgain)
{
    struct Case
    {
        const char* name;
        const char* watched;  // below the storage folder
        bool thereAtFirst;
        std::function<void(const QString& watched, const QString& away)> goAway;
        std::function<void(const QString& watched, const QString& away)> comeBack;
    };
    const auto remove = [](const QString& watched, const QString&) { QDir(watched).removeRecursively(); };
    const auto make = [](const QString& watched, const QString&) { QDir().mkpath(watched); };
    const std::vector<Case> cases = {
        {"deleted and made again", "Watched", true, remove, make},
        {"moved away and back", "Watched", true,
         [](const QString& watched, const QString& away) { QDir().rename(watched, away); },
         [](const QString& watched, const QString& away) { QDir().rename(away, watched); }},
        {"not there at first", "Watched", false, nullptr, make},
        {"its parent deleted and made again", "Parent/Watched", true,
         [](const QString& watched, const QString&) { QDir(QFileInfo(watched).path()).removeRecursively(); }, make},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStorage storage;
        const QString watched = storage.filePath(QString::fromUtf8(c.watched));
        const QString away = storage.filePath(QStringLiteral("Away"));
        if (c.thereAtFirst)
            QDir().mkpath(watched);
        Recorder recorder;
        auto stream = LibraryFileEvents::create({watched}, [&](const QStringList& folders) { recorder.batches << folders; });
        ASSERT_NE(stream, nullptr);

        if (c.goAway) {
            c.goAway(watched, away);
            ASSERT_TRUE(test::waitUntil([&] { return recorder.all().contains(watched + QLatin1Char('/')); }));
            recorder.batches.clear();
        }
        c.comeBack(watched, away);
        ASSERT_TRUE(test::waitUntil([&] { return recorder.all().contains(watched + QLatin1Char('/')); }));
        recorder.batches.clear();
        tivorel::test::put(QDir(watched).filePath(QStringLiteral("card.md")), "x");
        EXPECT_TRUE(test::waitUntil([&] { return recorder.all().contains(watched); }));
    }
}
