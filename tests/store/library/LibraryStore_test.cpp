#include "app/Localization.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/library/VelmStore_Snapshots.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "tests/store/library/LibraryNotes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::contents;

using test::TempStorage;

// A real store on a temporary library, started the way the app starts it, with a stand-in
// for the system trash.
struct StoreOnLibrary
{
    TempStorage storage;
    VelmStore store{storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};
    QStringList recycled;

    StoreOnLibrary()
    {
        store.library().useExplicitRoot(storage.libraryRoot());
        store.finishRestoringPersistence();
        store.library().startLibrary();
        store.library().puttingBack().recycle = [this](const QString& path) {
            recycled << path;
            return QFile::remove(path);
        };
    }
    VelmCard addNote(const QString& body) { return test::addNoteWithItsFile(store, body); }
};

TEST(LibraryStore, TheStorePublishesTheLibraryRoot)
{
    StoreOnLibrary app;
    EXPECT_EQ(app.store.libraryRootURL(), app.store.library().libraryRoot());
}

// A card made from a file takes the date its thing was really made, once per card.
TEST(LibraryStore, BirthDatesAreMendedFromTheFilesOnce)
{
    StoreOnLibrary app;
    const VelmCard close = app.addNote(QStringLiteral("Close"));
    const VelmCard older = app.addNote(QStringLiteral("Older"));
    const auto modify = [](const VelmCard& card, Timestamp at) {
        QFile file(*card.filePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(toDateTime(at), QFileDevice::FileModificationTime));
    };
    // Within a minute of the card's date is the same moment; more than a minute earlier is not.
    modify(close, close.createdAt - 30);
    modify(older, older.createdAt - 61);
    app.store.mendBirthDates();
    EXPECT_EQ(app.store.card(close.id)->createdAt, close.createdAt);
    EXPECT_DOUBLE_EQ(app.store.card(older.id)->createdAt, older.createdAt - 61);

    // Each card is looked at once while the store lives.
    modify(close, close.createdAt - 3600);
    app.store.mendBirthDates();
    EXPECT_EQ(app.store.card(close.id)->createdAt, close.createdAt);
}

TEST(LibraryStore, DeletePutBackAndEmptyRecentlyDeleted)
{
    StoreOnLibrary app;
    const VelmCard card = app.addNote(QStringLiteral("Groceries"));
    ASSERT_TRUE(card.filePath);
    ASSERT_TRUE(QFileInfo::exists(*card.filePath));

    app.store.library().deleting().deleteCard(card.id);
    const auto bin = app.store.library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);
    EXPECT_EQ(app.store.card(card.id)->boardID, bin->id);
    EXPECT_FALSE(QFileInfo::exists(*card.filePath));
    EXPECT_TRUE(QFileInfo::exists(*app.store.card(card.id)->filePath));
    EXPECT_EQ(app.store.movedToBin()->count, 1);
    EXPECT_GT(app.store.trashRevision(), 0);
    EXPECT_TRUE(QFileInfo::exists(app.storage.filePath(QStringLiteral("trash.json"))));

    // Each action is its own undo step, as between two events of the person.
    app.store.undoManager().setGroupsByEvent(false);
    app.store.library().puttingBack().restoreFromTrash(card.id);
    EXPECT_EQ(app.store.card(card.id)->boardID, std::nullopt);
    EXPECT_EQ(app.store.card(card.id)->filePath, card.filePath);
    EXPECT_EQ(contents(*card.filePath), QByteArray("Groceries"));

    // Undo in the store's own undo manager sends it back again; then emptying recycles the file.
    app.store.undoManager().undo();
    const QString binnedPath = *app.store.card(card.id)->filePath;
    EXPECT_EQ(app.store.card(card.id)->boardID, bin->id);
    app.store.library().puttingBack().emptyTrash(std::nullopt);
    EXPECT_FALSE(app.store.card(card.id));
    EXPECT_EQ(app.recycled, QStringList{binnedPath});
    EXPECT_FALSE(QFileInfo::exists(binnedPath));
}

// A note taken off the canvas without Recently Deleted (here a visual duplicate) still tells
// the cards following its blocks that it is gone, and its undo brings them back in step.
TEST(LibraryStore, ANoteRemovedWithoutRecentlyDeletedTellsItsFollowers)
{
    StoreOnLibrary app;
    VelmCard source = app.addNote(QStringLiteral("first line\nsecond line"));
    source.textBlockIDs = VelmStore_CardText::reconciledIDs(source.body, std::nullopt);
    source.isVisualDuplicate = true;
    ASSERT_TRUE(app.store.setCard(source));
    app.store.projections().projectTextBlocks(source.id, {source.textBlockIDs->at(1)}, {400, 0}, false);
    const auto follower = [&] {
        for (const VelmCard& card : app.store.cards()) {
            if (card.linkedSourceCardID == source.id)
                return std::optional<VelmCard>(card);
        }
        return std::optional<VelmCard>();
    };
    ASSERT_TRUE(follower());
    ASSERT_FALSE(follower()->linkedSourceIsMissing.value_or(false));
    // The deletion comes in a later event than the projection, so it is an undo step of its own.
    ASSERT_TRUE(test::waitUntil([&] { return app.store.undoManager().groupingLevel() == 0; }));

    app.store.library().deleting().deleteCard(source.id);
    ASSERT_FALSE(app.store.card(source.id));
    EXPECT_TRUE(follower()->linkedSourceIsMissing.value_or(false));

    app.store.undoManager().undo();
    ASSERT_TRUE(app.store.card(source.id));
    EXPECT_FALSE(follower()->linkedSourceIsMissing.value_or(false));
}

TEST(LibraryStore, DailySnapshotAndRestoreBringBackCardsAndNotes)
{
    StoreOnLibrary app;
    const VelmCard card = app.addNote(QStringLiteral("First words"));
    ASSERT_TRUE(app.store.saveCardsNow());
    VelmStore_Snapshots& snapshots = app.store.library().snapshots();
    snapshots.keepACopyOfTodaysLibrary();
    snapshots.waitForCopies();
    const auto taken = LibrarySnapshots::entries(snapshots.snapshotFolder());
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].reason, LibrarySnapshots::Reason::daily);
    const QString relative = QDir(*app.store.libraryRootURL()).relativeFilePath(*card.filePath);
    EXPECT_EQ(contents(taken[0].folder + QStringLiteral("/files/") + relative), QByteArray("First words"));

    // A second start the same day takes no second daily copy.
    snapshots.keepACopyOfTodaysLibrary();
    snapshots.waitForCopies();
    EXPECT_EQ(LibrarySnapshots::entries(snapshots.snapshotFolder()).size(), 1);

    // The note changes and another card arrives; the restore brings back both as they were.
    QList<VelmCard> cards = app.store.cards();
    cards[0].body = QStringLiteral("Changed");
    app.store.setCards(cards);
    app.store.library().textCardFiles().flushTextWrite(cards[0]);
    QFile file(*card.filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Changed");
    file.close();
    app.addNote(QStringLiteral("Later"));

    EXPECT_EQ(snapshots.restoreLibrarySnapshot(taken[0]), VelmStore_Snapshots::RestoreResult::restored);
    ASSERT_EQ(app.store.cards().size(), 1);
    EXPECT_EQ(app.store.cards()[0].body, QStringLiteral("First words"));
    EXPECT_EQ(contents(*card.filePath), QByteArray("First words"));
    EXPECT_EQ(app.store.notice()->title, L(QStringLiteral("已恢复")));
    // The state just before is kept and listed.
    const auto& listed = app.store.librarySnapshots();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const LibrarySnapshots::Entry& e) {
        return e.reason == LibrarySnapshots::Reason::beforeARestore && e.cardCount == 2;
    }));
}

TEST(LibraryStore, RestoreStopsBeforeChangingAnythingWhenItCannot)
{
    StoreOnLibrary app;
    app.addNote(QStringLiteral("Keep me"));
    ASSERT_TRUE(app.store.saveCardsNow());
    const QList<VelmCard> before = app.store.cards();

    // An unreadable snapshot.
    const QString broken = app.storage.filePath(QStringLiteral("Snapshots/2020-01-01-1200-daily-1"));
    QDir().mkpath(broken);
    QFile bad(broken + QStringLiteral("/velm.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{not json");
    bad.close();
    auto entry = LibrarySnapshots::read(QFileInfo(broken).fileName(), broken);
    ASSERT_TRUE(entry);
    EXPECT_EQ(app.store.library().snapshots().restoreLibrarySnapshot(*entry),
              VelmStore_Snapshots::RestoreResult::unreadable);
    EXPECT_EQ(app.store.cards(), before);

    // A readable one, but the copy of the present state cannot be made: a file sits where the
    // snapshot folder should be.
    QFile::copy(app.store.dataURL(), broken + QStringLiteral("/velm.json.good"));
    QFile::remove(broken + QStringLiteral("/velm.json"));
    QFile::rename(broken + QStringLiteral("/velm.json.good"), broken + QStringLiteral("/velm.json"));
    const QString moved = app.storage.filePath(QStringLiteral("SnapshotsAside"));
    ASSERT_TRUE(QDir().rename(app.storage.filePath(QStringLiteral("Snapshots")), moved));
    QFile blocker(app.storage.filePath(QStringLiteral("Snapshots")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    entry->folder = moved + QStringLiteral("/2020-01-01-1200-daily-1");
    QList<VelmCard> changed = before;
    changed[0].body = QStringLiteral("Newer");
    app.store.setCards(changed);
    EXPECT_EQ(app.store.library().snapshots().restoreLibrarySnapshot(*entry),
              VelmStore_Snapshots::RestoreResult::safetyCopyFailed);
    EXPECT_EQ(app.store.cards(), changed);
}

}  // namespace
}  // namespace tivorel
