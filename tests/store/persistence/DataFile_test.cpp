#include "store/persistence/DataFile.h"

#include "tests/store/persistence/FailingDisk.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace tivorel {
namespace {

using test::contents;
using test::put;

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QDateTime kAt(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);

TEST(DataFile, ReadTellsMissingUnreadableAndOk)
{
    test::TempStorage storage;
    put(storage.filePath(QStringLiteral("a.json")), "[1]");
    QDir(storage.path()).mkdir(QStringLiteral("folder.json"));

    EXPECT_EQ(DataFile::read(storage.filePath(QStringLiteral("none.json"))).status, DataFile::ReadStatus::missing);
    EXPECT_EQ(DataFile::read(storage.filePath(QStringLiteral("folder.json"))).status, DataFile::ReadStatus::unreadable);
    const auto ok = DataFile::read(storage.filePath(QStringLiteral("a.json")));
    EXPECT_EQ(ok.status, DataFile::ReadStatus::ok);
    EXPECT_EQ(ok.bytes, QByteArray("[1]"));
}

TEST(DataFile, WriteReplacesWholeAndCreatesTheFolder)
{
    test::TempStorage storage;
    const QString path = storage.path() + QStringLiteral("/new/folder/velm.json");
    ASSERT_TRUE(DataFile::write(path, "first").ok());
    ASSERT_TRUE(DataFile::write(path, "second, longer").ok());
    EXPECT_EQ(contents(path), QByteArray("second, longer"));
    // No temporary files are left beside it.
    EXPECT_EQ(entries(QFileInfo(path).absolutePath()), QStringList{QStringLiteral("velm.json")});
}

TEST(DataFile, AWriteNeverGoesThroughALink)
{
    test::TempStorage storage;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("theirs.md"));
    put(target, "their words");
    struct Case
    {
        const char* name;
        QString pointsAt;
    };
    const Case cases[] = {
        {"to a file elsewhere", target},
        {"to nothing yet", elsewhere.filePath(QStringLiteral("would-be-made.md"))},
        {"to itself", storage.filePath(QStringLiteral("to itself.md"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = storage.filePath(QString::fromLatin1(c.name) + QStringLiteral(".md"));
        ASSERT_TRUE(QFile::link(c.pointsAt, link));

        const DataFile::WriteResult result = DataFile::write(link, "the app's words");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, DataFile::WriteResult::Failure::couldNotWrite);
        // The link is still the link, and what it points at is as it was.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(contents(target), QByteArray("their words"));
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("would-be-made.md"))));
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("theirs.md")});
}

TEST(DataFile, FailedWriteIsReportedAndLeavesTheOldFileWhole)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("velm.json"));
    const QByteArray old(3000, 'o');
    put(path, old);
    {
        test::FileSizeLimit fullDisk(1024);
        const auto result = DataFile::write(path, QByteArray(8000, 'n'));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, DataFile::WriteResult::Failure::couldNotWrite);
    }
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(entries(storage.path()), QStringList{QStringLiteral("velm.json")});

    // A path that cannot exist (its folder is a file) fails even for root.
    put(storage.filePath(QStringLiteral("plain")), "x");
    EXPECT_FALSE(DataFile::write(storage.filePath(QStringLiteral("plain/velm.json")), "x").ok());
}

TEST(DataFile, KeepAsideNamesTheCopyAfterTheFileAndTime)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("velm.json"));
    put(path, "broken");
    EXPECT_EQ(QFileInfo(DataFile::corruptCopyPath(path, kAt)).fileName(),
              QStringLiteral("velm-corrupt-2026-03-05T14-07-09Z.json"));

    const auto first = DataFile::keepAside(path, kAt);
    const auto second = DataFile::keepAside(path, kAt);  // same second: a name of its own
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("velm-corrupt-2026-03-05T14-07-09Z-2.json"));
    EXPECT_EQ(contents(*first), QByteArray("broken"));
    EXPECT_EQ(contents(*second), QByteArray("broken"));
    EXPECT_EQ(contents(path), QByteArray("broken"));
}

TEST(GuardedDataFile, KeepsAnUnreadableFileBeforeTheFirstWriteOnly)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("boards.json"));
    put(path, "{not json");
    GuardedDataFile file(path);
    file.markUnreadable();

    ASSERT_TRUE(file.write("[]", kAt).ok());
    ASSERT_TRUE(file.write("[1]", kAt).ok());
    EXPECT_EQ(contents(path), QByteArray("[1]"));
    EXPECT_EQ(entries(storage.path()),
              (QStringList{QStringLiteral("boards-corrupt-2026-03-05T14-07-09Z.json"), QStringLiteral("boards.json")}));
    EXPECT_EQ(contents(storage.filePath(QStringLiteral("boards-corrupt-2026-03-05T14-07-09Z.json"))), QByteArray("{not json"));
}

TEST(GuardedDataFile, RefusesToWriteOverWhatItCouldNotKeep)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("view-states.json"));
    const QByteArray unreadable(6000, '?');
    put(path, unreadable);
    GuardedDataFile file(path);
    file.markUnreadable();
    {
        // Copying 6000 bytes fails; the small write itself would fit.
        test::FileSizeLimit fullDisk(2048);
        const auto result = file.write("{}", kAt);
        EXPECT_EQ(result.failure, DataFile::WriteResult::Failure::couldNotKeepUnreadable);
    }
    EXPECT_EQ(contents(path), unreadable);
    EXPECT_TRUE(file.isWaitingToBeKeptAside());

    // Once the copy can be made, the write goes ahead.
    EXPECT_TRUE(file.write("{}", kAt).ok());
    EXPECT_EQ(contents(path), QByteArray("{}"));
    EXPECT_FALSE(file.isWaitingToBeKeptAside());
}

TEST(GuardedDataFile, AMissingFileNeedsNoKeeping)
{
    test::TempStorage storage;
    GuardedDataFile file(storage.filePath(QStringLiteral("layout-states.json")));
    file.markUnreadable();
    EXPECT_FALSE(file.isWaitingToBeKeptAside());
    EXPECT_FALSE(file.keepAsideNow(kAt));
}

// The file's inode and modification time: what an atomic rewrite changes.
QByteArray identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.'
         + QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
}

TEST(GuardedDataFile, WritesOnlyWhatTheFileDoesNotHoldYet)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> outside;  // what happens to the file meanwhile
        QByteArray next;
        bool written;
    };
    const std::vector<Case> cases{
        {"the same bytes again", [](const QString&) {}, "[1,2]", false},
        {"other bytes", [](const QString&) {}, "[1,3]", true},
        {"the file removed", [](const QString& path) { QFile::remove(path); }, "[1,2]", true},
        {"the file replaced by other bytes of the same size",
         [](const QString& path) { ASSERT_TRUE(DataFile::write(path, "[9,9]").ok()); }, "[1,2]", true},
    };
    // How the file came to be known: a write remembers a digest of its bytes, a read and a
    // comparison with bytes read elsewhere remember none, so a write of as many bytes is
    // compared with the file itself.
    enum class Known { written, read, comparedWithTheSameBytes };
    for (const Case& c : cases) {
        for (const Known known : {Known::written, Known::read, Known::comparedWithTheSameBytes}) {
            const char* how = known == Known::written ? " after a write"
                            : known == Known::read    ? " after a read"
                                                      : " after a comparison";
            test::TempStorage storage;
            const QString path = storage.filePath(QStringLiteral("relations.json"));
            GuardedDataFile file(path);
            if (known == Known::written) {
                ASSERT_TRUE(file.write("[1,2]", kAt).ok());
            } else {
                put(path, "[1,2]");
                if (known == Known::read)
                    ASSERT_EQ(file.read().status, DataFile::ReadStatus::ok);
                else
                    ASSERT_TRUE(file.holdsTheSameAs("[1,2]"));
            }
            c.outside(path);
            const QByteArray before = identity(path);
            ASSERT_TRUE(file.write(c.next, kAt).ok()) << c.name;
            EXPECT_EQ(identity(path) != before, c.written) << c.name << how;
            EXPECT_EQ(contents(path), c.next) << c.name << how;
        }
    }
}

// The writer side of the kill test below: writes one of two complete documents over and
// over until it is killed. Runs only when started by that test.
TEST(DataFileCrash, ChildWritesUntilKilled)
{
    const QString path = qEnvironmentVariable("TIVOREL_TEST_CRASH_WRITER");
    if (path.isEmpty())
        GTEST_SKIP() << "started by KillingTheWriterNeverLeavesATruncatedFile";
    const QByteArray a = "[" + QByteArray(400000, '1').replace('1', "1,") + "1]";
    const QByteArray b = "[" + QByteArray(300000, '2').replace('2', "2,") + "2]";
    for (int i = 0;; ++i)
        DataFile::write(path, i % 2 ? a : b);
}

TEST(DataFileCrash, KillingTheWriterNeverLeavesATruncatedFile)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("velm.json"));
    DataFile::write(path, "[0]");
    for (int round = 0; round < 6; ++round) {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TIVOREL_TEST_CRASH_WRITER"), path);
        writer.setProcessEnvironment(environment);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DataFileCrash.ChildWritesUntilKilled")});
        ASSERT_TRUE(writer.waitForStarted());
        QThread::msleep(150 + QRandomGenerator::global()->bounded(250));
        writer.kill();
        writer.waitForFinished();

        QJsonParseError error;
        QJsonDocument::fromJson(contents(path), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "round " << round;
    }
}

}  // namespace
}  // namespace tivorel
