#include "store/library/LibrarySnapshots.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tivorel;
namespace snaps = tivorel::LibrarySnapshots;

namespace {

using test::contents;

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

struct DataFolder
{
    test::TempStorage storage;
    QString cards = storage.filePath(QStringLiteral("velm.json"));
    QString boards = storage.filePath(QStringLiteral("boards.json"));
    QString insights = storage.filePath(QStringLiteral("board-insights.json"));
    QString relations = storage.filePath(QStringLiteral("relations.json"));
    QString snapshots = storage.filePath(QStringLiteral("Snapshots"));

    DataFolder()
    {
        tivorel::test::put(cards, "[cards]");
        tivorel::test::put(boards, "[boards]");
        tivorel::test::put(relations, "[relations]");
    }

    std::optional<snaps::Entry> take(snaps::Reason reason, qint64 count, const QDateTime& when,
                                     const QList<snaps::NoteFile>& files = {})
    {
        return snaps::take(reason, count, cards, boards, insights, relations, files, snapshots, when);
    }
};

}  // namespace

TEST(LibrarySnapshots, FolderNames)
{
    EXPECT_EQ(snaps::name(at(7, 9, 15), snaps::Reason::daily, 128), QStringLiteral("2024-03-07-0915-daily-128"));

    const auto entry = snaps::read(QStringLiteral("2024-03-07-0915-before-a-large-loss-412"), QStringLiteral("/s/x"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->reason, snaps::Reason::beforeALargeLoss);
    EXPECT_EQ(entry->cardCount, 412);
    EXPECT_EQ(entry->takenAt, at(7, 9, 15));
    EXPECT_EQ(entry->folder, QStringLiteral("/s/x"));
    EXPECT_EQ(snaps::read(QStringLiteral("2024-03-07-0915--daily-+5"), {})->cardCount, 5);

    for (const char* notASnapshot : {"2024-03-07-0915", "2024-03-07-0915-daily", "2024-03-07-0915-weekly-3",
                                     "2024-13-07-0915-daily-3", "2024-03-07-0915-daily-x", "notes"})
        EXPECT_FALSE(snaps::read(QString::fromLatin1(notASnapshot), {}).has_value()) << notASnapshot;
}

TEST(LibrarySnapshots, TakeCopiesTheDataFilesAndNotes)
{
    DataFolder data;
    tivorel::test::put(data.storage.filePath(QStringLiteral("Library/Pricing/interview.md")), "note");
    const QList<snaps::NoteFile> notes{
        {data.storage.filePath(QStringLiteral("Library/Pricing/interview.md")), QStringLiteral("Pricing/interview.md")},
        {data.storage.filePath(QStringLiteral("Library/missing.md")), QStringLiteral("missing.md")},
        {data.storage.filePath(QStringLiteral("Library/Pricing/interview.md")), QStringLiteral("../escape.md")},
    };
    const auto entry = data.take(snaps::Reason::daily, 3, at(7, 9, 15), notes);
    ASSERT_TRUE(entry.has_value());
    const QDir folder(entry->folder);
    EXPECT_EQ(folder.dirName(), QStringLiteral("2024-03-07-0915-daily-3"));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("velm.json"))), QByteArray("[cards]"));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("boards.json"))), QByteArray("[boards]"));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("relations.json"))), QByteArray("[relations]"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("board-insights.json"))));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("files/Pricing/interview.md"))), QByteArray("note"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("files/missing.md"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escape.md"))));

    // The same minute, reason and count: the first snapshot, nothing copied again.
    tivorel::test::put(data.cards, "[changed]");
    EXPECT_EQ(data.take(snaps::Reason::daily, 3, at(7, 9, 15)), entry);
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("velm.json"))), QByteArray("[cards]"));
    EXPECT_NE(data.take(snaps::Reason::daily, 4, at(7, 9, 15)), entry);

    QFile::remove(data.boards);
    const auto withoutBoards = data.take(snaps::Reason::beforeARepair, 3, at(7, 9, 16));
    ASSERT_TRUE(withoutBoards.has_value());
    EXPECT_FALSE(QFileInfo::exists(QDir(withoutBoards->folder).filePath(QStringLiteral("boards.json"))));

    QFile::remove(data.cards);
    EXPECT_FALSE(data.take(snaps::Reason::daily, 3, at(7, 9, 17)).has_value());
    EXPECT_FALSE(QFileInfo::exists(QDir(data.snapshots).filePath(QStringLiteral("2024-03-07-0917-daily-3"))));
}

TEST(LibrarySnapshots, EachReasonKeepsItsOwnQuota)
{
    DataFolder data;
    for (int day = 1; day <= 4; ++day)
        ASSERT_TRUE(data.take(snaps::Reason::beforeARestore, day, at(day, 8, 0)));
    for (int day = 1; day <= 9; ++day)
        ASSERT_TRUE(data.take(snaps::Reason::daily, 10, at(day, 9, 0)));
    QDir(data.snapshots).mkdir(QStringLiteral("2024-03-01-0000-daily"));  // not a snapshot name
    QDir(data.snapshots).mkdir(QStringLiteral(".2024-03-01-0000-daily-1"));  // hidden

    ASSERT_TRUE(data.take(snaps::Reason::daily, 10, at(10, 9, 0)));
    const QList<snaps::Entry> entries = snaps::entries(data.snapshots);
    int daily = 0;
    int restores = 0;
    for (const snaps::Entry& entry : entries)
        (entry.reason == snaps::Reason::daily ? daily : restores) += 1;
    EXPECT_EQ(daily, 7);
    EXPECT_EQ(restores, 3);
    EXPECT_EQ(entries.first().takenAt, at(10, 9, 0)) << "newest first";
    EXPECT_EQ(entries.last().takenAt, at(2, 8, 0));
    EXPECT_TRUE(QFileInfo::exists(QDir(data.snapshots).filePath(QStringLiteral("2024-03-01-0000-daily"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(data.snapshots).filePath(QStringLiteral(".2024-03-01-0000-daily-1"))));
}

TEST(LibrarySnapshots, SafetyCopyBeforeARestore)
{
    DataFolder data;
    EXPECT_EQ(snaps::takeSafetyCopy(3, data.cards, data.boards, {}, {}, data.snapshots, at(7, 9, 0)),
              snaps::SafetyCopy::taken);

    // A snapshots "folder" that is a file: nothing can be kept, so the restore must stop.
    tivorel::test::put(data.storage.filePath(QStringLiteral("blocked")), "x");
    EXPECT_EQ(snaps::takeSafetyCopy(3, data.cards, data.boards, {}, {}, data.storage.filePath(QStringLiteral("blocked")),
                                    at(7, 9, 0)),
              snaps::SafetyCopy::failed);
    EXPECT_EQ(snaps::takeSafetyCopy(3, data.storage.filePath(QStringLiteral("none.json")), data.boards, {}, {},
                                    data.snapshots, at(7, 9, 0)),
              snaps::SafetyCopy::nothingToKeep);
}

TEST(LibrarySnapshots, RestoreNotesPutsFilesBackInsideTheLibraryOnly)
{
    DataFolder data;
    const QString root = data.storage.libraryRoot();
    tivorel::test::put(QDir(root).filePath(QStringLiteral("A/one.md")), "old one");
    tivorel::test::put(QDir(root).filePath(QStringLiteral("B/two.md")), "old two");
    const auto entry = data.take(snaps::Reason::daily, 2, at(7, 9, 0),
                                 {{QDir(root).filePath(QStringLiteral("A/one.md")), QStringLiteral("A/one.md")},
                                  {QDir(root).filePath(QStringLiteral("B/two.md")), QStringLiteral("B/two.md")}});
    ASSERT_TRUE(entry.has_value());

    tivorel::test::put(QDir(root).filePath(QStringLiteral("A/one.md")), "new one");
    // B now leads out of the library: its note must not be written there.
    QDir(root).rename(QStringLiteral("B"), QStringLiteral("B-moved"));
    const QString outside = data.storage.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QFile::link(outside, QDir(root).filePath(QStringLiteral("B")));

    // A copy cut short by a kill left Qt's temporary file in the snapshot: it is no note.
    tivorel::test::put(QDir(entry->folder).filePath(QStringLiteral("files/A/qt_temp.XAbc12")), "half a no");

    const snaps::NotesRestore outcome = snaps::restoreNotes(*entry, root);
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("A/qt_temp.XAbc12"))));
    EXPECT_TRUE(outcome.hadNotes);
    EXPECT_EQ(outcome.restored, 1);
    EXPECT_EQ(outcome.notRestored, QStringList{QStringLiteral("B/two.md")});
    EXPECT_EQ(contents(QDir(root).filePath(QStringLiteral("A/one.md"))), QByteArray("old one"));
    EXPECT_FALSE(QFileInfo::exists(QDir(outside).filePath(QStringLiteral("two.md"))));
    EXPECT_FALSE(snaps::notRestoredSentence(outcome.notRestored).isEmpty());
    EXPECT_TRUE(snaps::notRestoredSentence({}).isEmpty());

    const auto noNotes = data.take(snaps::Reason::beforeARestore, 2, at(7, 9, 5));
    EXPECT_FALSE(snaps::restoreNotes(*noNotes, root).hadNotes);
}
