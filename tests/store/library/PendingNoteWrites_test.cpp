// A note's file while a change of it waits to be written: saved outside in the meantime, moved
// with its card, or touched outside with the same date as the app's own write.
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

using test::contents;
using test::TempStorage;
using test::writeFile;

constexpr int kNoteWriteWaitMs = 5000;

// A store started on a temporary library holding one canvas, Trips, with its folder; the
// folder watchers are on only when asked for.
struct NotesOnDisk
{
    TempStorage storage;
    std::unique_ptr<VelmStore> store;
    VelmBoard trips;

    explicit NotesOnDisk(bool watching = false)
    {
        store = std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), watching,
                                            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
        store->library().useExplicitRoot(storage.libraryRoot());
        // Start from an empty library rather than the first run's sample cards.
        store->setCards({});
        store->library().puttingBack().recycle = [](const QString& path) { return QFile::remove(path); };
        trips.id = QUuid::createUuid();
        trips.name = QStringLiteral("Trips");
        store->setBoards({trips});
        store->library().canvasFolders().materializeAllBoardFoldersAndMigrate();
        store->library().folderScan().scanBoardFolders();
        store->undoManager().setGroupsByEvent(false);
    }
    VelmStore_TextCardFiles& files() { return store->library().textCardFiles(); }
    VelmCard addNote(const QString& body, const std::optional<QUuid>& board)
    {
        VelmCard card;
        card.body = body;
        card.boardID = board;
        files().writeTextCardFile(card, board, QStringLiteral("Note"));
        QList<VelmCard> cards = store->cards();
        cards << card;
        store->setCards(cards);
        return card;
    }
    VelmCard current(const QUuid& id) const { return *store->card(id); }
    bool waitForTheWrite(const QUuid& id)
    {
        return test::waitUntil([&] { return !files().hasPendingWrite(id); }, kNoteWriteWaitMs);
    }
    // The files kept in the data folder's "Replaced" folder, path -> bytes.
    QHash<QString, QByteArray> keptVersions() const
    {
        QHash<QString, QByteArray> kept;
        QDirIterator it(storage.filePath(QStringLiteral("Replaced")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            kept.insert(path, contents(path));
        }
        return kept;
    }
    QString notice() const { return store->notice() ? store->notice()->message : QString(); }
};

TEST(PendingNoteWrites, AnOutsideSaveWhileAChangeWaitsIsKeptBeforeTheAppsTextReplacesIt)
{
    struct Case
    {
        const char* name;
        std::function<void(NotesOnDisk&, const QUuid&)> land;
    };
    const std::vector<Case> cases{
        {"the delayed write", [](NotesOnDisk& app, const QUuid& id) { ASSERT_TRUE(app.waitForTheWrite(id)); }},
        {"the flush before quitting", [](NotesOnDisk& app, const QUuid&) { app.store->flushPersistence(); }},
        {"the flush before a rename", [](NotesOnDisk& app, const QUuid& id) {
             app.files().flushTextWrite(app.current(id));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotesOnDisk app;
        const VelmCard note = app.addNote(QStringLiteral("Groceries"), app.trips.id);
        ASSERT_TRUE(note.filePath);
        app.store->updateTextDocument(note.id, QStringLiteral("Groceries and eggs"));
        ASSERT_TRUE(app.files().hasPendingWrite(note.id));

        ASSERT_TRUE(writeFile(*note.filePath, "Groceries, written on the phone\n"));
        c.land(app, note.id);

        EXPECT_EQ(contents(*note.filePath), QByteArray("Groceries and eggs"));
        const auto kept = app.keptVersions();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(QFileInfo(kept.constBegin().key()).fileName(), QFileInfo(*note.filePath).fileName());
        EXPECT_EQ(kept.constBegin().value(), QByteArray("Groceries, written on the phone\n"));
        EXPECT_TRUE(app.notice().contains(QFileInfo(*note.filePath).fileName())) << app.notice().toStdString();
    }
}

TEST(PendingNoteWrites, VersionsTheAppWroteOrTookInAreWrittenOverWithoutAKeptCopy)
{
    NotesOnDisk app;
    const VelmCard note = app.addNote(QStringLiteral("Plan"), app.trips.id);
    ASSERT_TRUE(note.filePath);

    // One write after another: each compares against the one before it.
    for (const QString& body : {QStringLiteral("Plan: Lisbon"), QStringLiteral("Plan: Lisbon, Porto")}) {
        app.store->updateTextDocument(note.id, body);
        ASSERT_TRUE(app.waitForTheWrite(note.id));
        EXPECT_EQ(contents(*note.filePath), body.toUtf8());
    }

    // An outside save that the scan has taken in is what the app last saw.
    ASSERT_TRUE(writeFile(*note.filePath, "Plan: Lisbon, Porto, Faro\n"));
    app.store->library().folderScan().scanBoardFolders();
    ASSERT_TRUE(app.current(note.id).body.startsWith(QStringLiteral("Plan: Lisbon, Porto, Faro")));
    app.store->updateTextDocument(note.id, QStringLiteral("Plan: Lisbon, Porto, Faro, Evora"));
    ASSERT_TRUE(app.waitForTheWrite(note.id));
    app.store->updateTextDocument(note.id, QStringLiteral("Plan: Lisbon, Porto, Faro, Evora, Sintra"));
    app.store->flushPersistence();

    EXPECT_EQ(contents(*note.filePath), QByteArray("Plan: Lisbon, Porto, Faro, Evora, Sintra"));
    EXPECT_TRUE(app.keptVersions().isEmpty());
}

TEST(PendingNoteWrites, AWaitingChangeFollowsItsFileWhenTheFileMoves)
{
    struct Case
    {
        const char* name;
        // Makes the change wait, then moves the file; answers the path the file left.
        std::function<QString(NotesOnDisk&, const QUuid&)> move;
    };
    const auto edit = [](NotesOnDisk& app, const QUuid& id) {
        app.store->updateTextDocument(id, QStringLiteral("Groceries and eggs"));
        return app.files().hasPendingWrite(id);
    };
    const std::vector<Case> cases{
        {"deleting the card",
         [&](NotesOnDisk& app, const QUuid& id) {
             const QString before = *app.current(id).filePath;
             EXPECT_TRUE(edit(app, id));
             app.store->library().deleting().deleteCard(id);
             return before;
         }},
        {"moving the card to another canvas",
         [&](NotesOnDisk& app, const QUuid& id) {
             const QString before = *app.current(id).filePath;
             EXPECT_TRUE(edit(app, id));
             app.store->library().cardMoves().moveCardsKeepingMoves({id}, std::nullopt);
             return before;
         }},
        {"renaming its canvas",
         [&](NotesOnDisk& app, const QUuid& id) {
             const QString before = *app.current(id).filePath;
             EXPECT_TRUE(edit(app, id));
             app.store->boardOps().names().renameBoard(app.trips.id, QStringLiteral("Journeys"));
             return before;
         }},
        {"putting the card back",
         [&](NotesOnDisk& app, const QUuid& id) {
             app.store->library().deleting().deleteCard(id);
             const QString before = *app.current(id).filePath;
             EXPECT_TRUE(edit(app, id));
             app.store->library().puttingBack().restoreFromTrash(id);
             return before;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotesOnDisk app;
        const VelmCard note = app.addNote(QStringLiteral("Groceries"), app.trips.id);
        ASSERT_TRUE(note.filePath);
        const qsizetype cards = app.store->cards().size();
        const QString left = c.move(app, note.id);
        const VelmCard moved = app.current(note.id);
        ASSERT_TRUE(moved.filePath);
        ASSERT_NE(QDir::cleanPath(*moved.filePath), QDir::cleanPath(left));
        ASSERT_TRUE(app.waitForTheWrite(note.id));
        const int boards = app.store->boards().size();
        app.store->library().folderScan().scanBoardFolders();

        EXPECT_EQ(contents(*moved.filePath), QByteArray("Groceries and eggs"));
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_EQ(app.store->cards().size(), cards);
        EXPECT_EQ(app.store->boards().size(), boards);
    }
}

TEST(PendingNoteWrites, AnOutsideSaveWithTheDateOfTheAppsOwnWriteStillReachesTheCard)
{
    NotesOnDisk app(true);
    const VelmCard note = app.addNote(QStringLiteral("Mine"), app.trips.id);
    ASSERT_TRUE(note.filePath);
    app.store->library().folderScan().scanBoardFolders();
    app.store->updateTextDocument(note.id, QStringLiteral("Mine, changed here"));
    ASSERT_TRUE(app.waitForTheWrite(note.id));
    const auto own = FileWorkspaceSupport::fileStamp(*note.filePath);
    ASSERT_TRUE(own);

    // Saved outside in place, on a volume whose dates are too coarse to tell the two saves apart.
    ASSERT_TRUE(writeFile(*note.filePath, "Mine, changed on the stick\n"));
    {
        QFile file(*note.filePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(own->modified, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(FileWorkspaceSupport::fileStamp(*note.filePath)->modified, own->modified);

    ASSERT_TRUE(test::waitUntil(
        [&] { return app.current(note.id).body.contains(QStringLiteral("on the stick")); }, kNoteWriteWaitMs));
    ASSERT_EQ(app.store->externalChanges().size(), 1);
    EXPECT_EQ(app.store->externalChanges().first().before, QStringLiteral("Mine, changed here"));
}

}  // namespace
}  // namespace tivorel
