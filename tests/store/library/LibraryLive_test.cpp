// The library as the person meets it: a real store started the way the app starts it, with
// its folder watchers on, and files changed by other programs while it runs.
#include "store/outsideedits/ExternalFileChange.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/library/VelmStore_Snapshots.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::contents;
using test::TempStorage;
using test::writeFile;

constexpr int kWaitMs = 5000;

// A store made by the app's own start-up on a temporary storage folder with its library,
// watchers on; files "sent to the system trash" are only recorded.
struct RunningApp
{
    TempStorage storage;
    std::unique_ptr<VelmStore> store;
    QStringList recycled;

    RunningApp() { start(); }

    void start()
    {
        store = std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
        store->library().puttingBack().recycle = [this](const QString& path) {
            recycled << path;
            return QFile::remove(path);
        };
    }
    void restart()
    {
        store->flushPersistence();
        store.reset();
        start();
    }
    QString defaultFolder() const { return *store->library().canvasFolders().boardFolderURL(std::nullopt); }
    std::optional<VelmCard> cardAt(const QString& path) const
    {
        for (const VelmCard& card : store->cards()) {
            if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(path))
                return card;
        }
        return std::nullopt;
    }
    VelmCard addNote(const QString& body, const std::optional<QUuid>& board = std::nullopt)
    {
        VelmCard card;
        card.body = body;
        card.boardID = board;
        store->library().textCardFiles().writeTextCardFile(card, std::nullopt, QStringLiteral("Note"));
        QList<VelmCard> cards = store->cards();
        cards << card;
        store->setCards(cards);
        return card;
    }
};

TEST(LibraryLive, StartUpGivesTheLibraryItsFoldersAndTodaysCopy)
{
    RunningApp app;
    ASSERT_EQ(app.store->libraryRootURL(), app.store->library().libraryRoot());
    ASSERT_EQ(app.store->library().libraryRoot(), QDir::cleanPath(app.storage.libraryRoot()));
    const QString folder = app.defaultFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(contents(folder + u'/' + VelmStore_CanvasFolders::markerFileName), QByteArray("default"));

    // The second start has cards to keep: today's copy is there afterwards.
    app.addNote(QStringLiteral("Keep me"));
    app.restart();
    app.store->library().snapshots().waitForCopies();
    const auto taken = LibrarySnapshots::entries(app.store->library().snapshots().snapshotFolder());
    ASSERT_FALSE(taken.isEmpty());
    EXPECT_EQ(taken[0].reason, LibrarySnapshots::Reason::daily);
}

// Many notes at once, their files written straight into the default canvas's folder.
void addManyNotes(RunningApp& app, int count)
{
    QList<VelmCard> cards = app.store->cards();
    for (int i = 0; i < count; ++i) {
        VelmCard card{.kind = CardKind::text, .body = QStringLiteral("note %1").arg(i)};
        card.filePath = app.defaultFolder() + QStringLiteral("/note %1.md").arg(i);
        ASSERT_TRUE(writeFile(*card.filePath, card.body.toUtf8()));
        cards << card;
    }
    app.store->setCards(cards);
}

QString todaysCopy(VelmStore& store)
{
    const auto taken = LibrarySnapshots::entries(store.library().snapshots().snapshotFolder());
    return taken.isEmpty() ? QString() : taken[0].folder;
}

// The paths of the note copies in a snapshot.
QStringList copiedNotes(const QString& snapshot)
{
    QStringList paths;
    QDirIterator it(snapshot + u'/' + LibrarySnapshots::notesFolderName, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    return paths.filter(QStringLiteral(".md"));
}

// Today's copy of the notes, cut short by a kill (its mark and some copies missing), is
// completed by the next start.
TEST(LibraryLive, TodaysCopyOfTheNotesCutShortIsCompletedAtTheNextStart)
{
    RunningApp app;
    addManyNotes(app, 40);
    app.restart();
    app.store->library().snapshots().waitForCopies();
    app.store->library().snapshots().addNotesToTodaysCopy();
    const QString snapshot = todaysCopy(*app.store);
    ASSERT_FALSE(snapshot.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return LibrarySnapshots::notesAreComplete(snapshot); }, 30000));
    // The forty and the note the first start made.
    const qsizetype notes = app.store->library().snapshots().noteFilesForSnapshot().size();
    ASSERT_EQ(notes, 41);
    ASSERT_EQ(copiedNotes(snapshot).size(), notes);

    app.store->flushPersistence();
    app.store.reset();
    ASSERT_TRUE(QFile::remove(snapshot + u'/' + LibrarySnapshots::notesCompleteMarkerName));
    for (const QString& copy : copiedNotes(snapshot).mid(0, 15))
        ASSERT_TRUE(QFile::remove(copy));
    ASSERT_EQ(copiedNotes(snapshot).size(), notes - 15);
    app.start();
    ASSERT_TRUE(test::waitUntil([&] { return LibrarySnapshots::notesAreComplete(snapshot); }, 30000));
    EXPECT_EQ(copiedNotes(snapshot).size(), notes);
    EXPECT_EQ(LibrarySnapshots::entries(app.store->library().snapshots().snapshotFolder()).size(), 1);
}

// Quitting does not wait for every note to be copied into today's copy: the copying stops
// between two files, and the next start finishes it.
TEST(LibraryLive, GoingAwayStopsCopyingTheNotesAndTheNextStartFinishes)
{
    constexpr int kNotes = 500;
    RunningApp app;
    addManyNotes(app, kNotes);
    app.restart();
    app.store->library().snapshots().addNotesToTodaysCopy();
    const QString snapshot = todaysCopy(*app.store);
    ASSERT_FALSE(snapshot.isEmpty());
    const qsizetype notes = app.store->library().snapshots().noteFilesForSnapshot().size();
    ASSERT_GT(notes, kNotes);  // with the note the first start made
    app.store->flushPersistence();
    app.store.reset();
    EXPECT_LT(copiedNotes(snapshot).size(), kNotes);
    EXPECT_FALSE(LibrarySnapshots::notesAreComplete(snapshot));

    app.start();
    ASSERT_TRUE(test::waitUntil([&] { return LibrarySnapshots::notesAreComplete(snapshot); }, 120000));
    EXPECT_EQ(copiedNotes(snapshot).size(), notes);
}

TEST(LibraryLive, FilesChangedOutsideReachTheCards)
{
    RunningApp app;
    const QString path = app.defaultFolder() + QStringLiteral("/Dropped in.md");

    ASSERT_TRUE(writeFile(path, "Shopping\nmilk\n"));
    ASSERT_TRUE(test::waitUntil([&] { return app.cardAt(path).has_value(); }, kWaitMs));
    const VelmCard arrived = *app.cardAt(path);
    EXPECT_EQ(arrived.kind, CardKind::text);
    EXPECT_TRUE(arrived.body.contains(QStringLiteral("milk")));
    EXPECT_EQ(arrived.boardID, std::nullopt);

    ASSERT_TRUE(writeFile(path, "Shopping\nmilk\nbread\n"));
    ASSERT_TRUE(test::waitUntil([&] { return app.cardAt(path)->body.contains(QStringLiteral("bread")); }, kWaitMs));

    ASSERT_TRUE(QFile::remove(path));
    const auto removalRecorded = [&] {
        for (const ExternalFileChange& change : app.store->externalChanges()) {
            if (change.card == arrived.id && change.kind != ExternalFileChange::Kind::changed)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(test::waitUntil([&] { return removalRecorded(); }, kWaitMs));
    const auto card = app.store->card(arrived.id);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->fileIsMissing.value_or(false));
}

TEST(LibraryLive, OwnWritesDoNotCountAsOutsideChanges)
{
    RunningApp app;
    QSignalSpy weighed(&app.store->library().folderWatching(), &VelmStore_FolderWatching::folderReportsWeighed);
    VelmCard card = app.addNote(QStringLiteral("Mine"));
    ASSERT_TRUE(card.filePath);
    // The new file is looked at once first.
    ASSERT_TRUE(test::waitUntil([&] { return !weighed.isEmpty(); }, kWaitMs));
    weighed.clear();
    card.body = QStringLiteral("Mine, changed here");
    app.store->updateTextDocument(card.id, card.body);
    app.store->library().textCardFiles().flushAllPendingWrites();
    EXPECT_EQ(contents(*card.filePath), QByteArray("Mine, changed here"));
    // The watcher reports the write; the store weighs it as its own and does not scan.
    ASSERT_TRUE(test::waitUntil([&] { return !weighed.isEmpty(); }, kWaitMs));
    EXPECT_FALSE(weighed.last().at(0).toBool());
    EXPECT_TRUE(app.store->externalChanges().isEmpty());
    EXPECT_EQ(app.store->card(card.id)->body, QStringLiteral("Mine, changed here"));
}

TEST(LibraryLive, CardsAndCanvasesLiveAsFiles)
{
    RunningApp app;
    const VelmCard note = app.addNote(QStringLiteral("Plain words"));
    ASSERT_TRUE(note.filePath);
    EXPECT_TRUE(note.filePath->endsWith(QStringLiteral(".md")));
    EXPECT_EQ(contents(*note.filePath), QByteArray("Plain words"));

    VelmBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Trips");
    app.store->setBoards({board});
    app.store->library().startLibrary();
    const auto folder = app.store->library().canvasFolders().boardFolderURL(board.id);
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).fileName(), QStringLiteral("Trips"));
    EXPECT_EQ(contents(*folder + u'/' + VelmStore_CanvasFolders::markerFileName),
              board.id.toString(QUuid::WithoutBraces).toUpper().toUtf8());

    // A link card without a file gets its link file at the next folder pass.
    VelmCard link;
    link.kind = CardKind::link;
    link.title = QStringLiteral("Example");
    link.body = QStringLiteral("https://example.org/");
    link.boardID = board.id;
    QList<VelmCard> cards = app.store->cards();
    cards << link;
    app.store->setCards(cards);
    app.store->library().startLibrary();
    const auto written = app.store->card(link.id);
    ASSERT_TRUE(written && written->filePath);
    EXPECT_EQ(QFileInfo(*written->filePath).fileName(), QStringLiteral("Example.webloc"));
    EXPECT_TRUE(contents(*written->filePath).contains("https://example.org/"));

    // Renaming the canvas takes its folder along, and the stored paths below it.
    const QString renamed = QFileInfo(*folder).absolutePath() + QStringLiteral("/Journeys");
    ASSERT_TRUE(app.store->library().canvasFolders().renameFolder(*folder, renamed));
    EXPECT_FALSE(QFileInfo::exists(*folder));
    EXPECT_EQ(app.store->boards()[0].folderPath, renamed);
    const QString moved = *app.store->card(link.id)->filePath;
    EXPECT_EQ(moved, renamed + QStringLiteral("/Example.webloc"));
    EXPECT_TRUE(QFileInfo::exists(moved));
}

TEST(LibraryLive, DeletePutBackAndEmptyWithTheFiles)
{
    RunningApp app;
    const VelmCard card = app.addNote(QStringLiteral("Groceries"));
    ASSERT_TRUE(card.filePath);

    app.store->library().deleting().deleteCard(card.id);
    const auto bin = app.store->library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);
    EXPECT_EQ(app.store->card(card.id)->boardID, bin->id);
    EXPECT_FALSE(QFileInfo::exists(*card.filePath));

    app.store->library().puttingBack().restoreFromTrash(card.id);
    EXPECT_EQ(app.store->card(card.id)->boardID, std::nullopt);
    EXPECT_EQ(contents(*app.store->card(card.id)->filePath), QByteArray("Groceries"));

    app.store->library().deleting().deleteCard(card.id);
    const QString binned = *app.store->card(card.id)->filePath;
    app.store->library().puttingBack().emptyTrash(std::nullopt);
    EXPECT_FALSE(app.store->card(card.id));
    EXPECT_EQ(app.recycled, QStringList{binned});
    // Emptying does not bring the file back as a card at the next scan: a file dropped in
    // afterwards comes in by that scan, and the emptied one stays gone.
    const QString later = QFileInfo(binned).dir().filePath(QStringLiteral("Later.md"));
    ASSERT_TRUE(writeFile(later, "After emptying\n"));
    ASSERT_TRUE(test::waitUntil([&] { return app.cardAt(later).has_value(); }, kWaitMs));
    EXPECT_FALSE(app.cardAt(binned));
}

TEST(LibraryLive, RestoreBringsBackCardsAndNoteFiles)
{
    RunningApp app;
    const VelmCard card = app.addNote(QStringLiteral("First words"));
    app.restart();  // the start-up takes today's copy
    VelmStore_Snapshots& snapshots = app.store->library().snapshots();
    snapshots.waitForCopies();
    snapshots.addNotesToTodaysCopy();
    snapshots.waitForCopies();
    const auto taken = LibrarySnapshots::entries(snapshots.snapshotFolder());
    ASSERT_EQ(taken.size(), 1);

    VelmCard changed = *app.store->card(card.id);
    app.store->updateTextDocument(card.id, QStringLiteral("Later words"));
    app.store->library().textCardFiles().flushAllPendingWrites();
    ASSERT_EQ(contents(*changed.filePath), QByteArray("Later words"));

    EXPECT_EQ(snapshots.restoreLibrarySnapshot(taken[0]), VelmStore_Snapshots::RestoreResult::restored);
    EXPECT_EQ(app.store->card(card.id)->body, QStringLiteral("First words"));
    EXPECT_EQ(contents(*changed.filePath), QByteArray("First words"));
}

}  // namespace
}  // namespace tivorel
