// The canvas list is written on the save queue: saving never waits for the disk, a later list
// is never overtaken by an earlier one, and a failed write is still told.
#include "store/persistence/BoardsFile.h"
#include "store/persistence/SaveQueue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace tivorel {
namespace {

QList<VelmBoard> listNamed(const QString& name)
{
    return {VelmBoard::make(QUuid::createUuid(), name)};
}

TEST(BoardsFileSaving, ALaterListIsNeverOvertakenByAnEarlierOne)
{
    // Where the queue stands when the later list is saved: still busy with other work, so both
    // lists wait for their turn together, or already writing the earlier list.
    enum class Moment { bothWaiting, earlierBeingWritten };
    for (const Moment moment : {Moment::bothWaiting, Moment::earlierBeingWritten}) {
        SCOPED_TRACE(moment == Moment::bothWaiting ? "both waiting" : "earlier being written");
        test::TempStorage storage;
        const QString primary = QDir(storage.path()).filePath(QStringLiteral("boards.json"));
        const QString backup = QDir(storage.path()).filePath(QStringLiteral("boards.backup.json"));
        SaveQueue queue;
        BoardsFile file(primary, backup, queue);
        // The time-outs only keep a save that waits for the queue from hanging the run; such a
        // save is caught by the file being on disk when it returns.
        QSemaphore started;
        QSemaphore go;
        std::atomic<bool> first = true;
        if (moment == Moment::bothWaiting) {
            queue.post([&] { go.tryAcquire(1, 10000); });
        } else {
            // The clock is asked once a write has taken its list and before it touches the disk.
            file.setClock([&] {
                if (first.exchange(false)) {
                    started.release();
                    go.tryAcquire(1, 10000);
                }
                return QDateTime::currentDateTimeUtc();
            });
        }
        const QList<VelmBoard> earlier = listNamed(QStringLiteral("Earlier"));
        const QList<VelmBoard> later = listNamed(QStringLiteral("Later"));
        EXPECT_TRUE(file.save(earlier).ok());
        if (moment == Moment::earlierBeingWritten)
            ASSERT_TRUE(started.tryAcquire(1, 10000));
        EXPECT_TRUE(file.save(later).ok());
        EXPECT_FALSE(QFile::exists(primary)) << "a save waited for the disk";
        go.release();
        file.waitForPendingWrites();
        EXPECT_EQ(test::contents(primary), *BoardsFile::encode(later));
        EXPECT_EQ(test::contents(backup), *BoardsFile::encode(later));
    }
}

TEST(BoardsFileSaving, AFailedWriteIsToldOnTheSavingThreadAndOnlyWhileItIsTheLatest)
{
    test::TempStorage storage;
    const QString primary = QDir(storage.path()).filePath(QStringLiteral("boards.json"));
    SaveQueue queue;
    BoardsFile file(primary, QDir(storage.path()).filePath(QStringLiteral("boards.backup.json")), queue);
    QList<DataFile::WriteResult> told;
    file.onWriteFailed = [&](const DataFile::WriteResult& result) {
        EXPECT_FALSE(queue.isWorkerThread());
        told.append(result);
    };
    // A folder where the file belongs makes every write fail, even for root.
    ASSERT_TRUE(QDir().mkpath(primary));
    EXPECT_TRUE(file.save(listNamed(QStringLiteral("A"))).ok());
    // Told by the event loop, without anyone waiting for the write.
    ASSERT_TRUE(test::waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().failure, DataFile::WriteResult::Failure::couldNotWrite);

    // A failure a later good write has already overtaken is old news by the time it is told.
    told.clear();
    EXPECT_TRUE(file.save(listNamed(QStringLiteral("B"))).ok());
    queue.waitForQueuedWork();
    ASSERT_TRUE(QDir(primary).removeRecursively());
    const QList<VelmBoard> good = listNamed(QStringLiteral("C"));
    EXPECT_TRUE(file.save(good).ok());
    file.waitForPendingWrites();
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(test::contents(primary), *BoardsFile::encode(good));
}

}  // namespace
}  // namespace tivorel
