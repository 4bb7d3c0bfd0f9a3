// Files following their cards: files and folders added from outside, cards moved to another
// canvas with their files and back on undo, canvases folded into the default canvas.
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/LibraryHost.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PathRepair.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

using test::contents;
using test::TempStorage;
using test::writeFile;

// A headless store on a temporary library with two canvases, Home and Trips, and their folders.
struct LibraryWithCanvases
{
    TempStorage storage;
    VelmStore store{storage.path(), storage.libraryRoot(), false,
                    std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};
    VelmBoard home;
    VelmBoard trips;
    QStringList recycled;

    LibraryWithCanvases()
    {
        store.library().useExplicitRoot(storage.libraryRoot());
        // Start from an empty library rather than the first run's sample cards.
        store.setCards({});
        store.library().puttingBack().recycle = [this](const QString& path) {
            recycled << path;
            return QFile::remove(path);
        };
        home.id = QUuid::createUuid();
        home.name = QStringLiteral("Home");
        trips.id = QUuid::createUuid();
        trips.name = QStringLiteral("Trips");
        store.setBoards({home, trips});
        store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
        // Each action is its own undo step, as between two events of the person.
        store.undoManager().setGroupsByEvent(false);
    }
    VelmStore_Library& library() { return store.library(); }
    QString root() const { return *store.libraryRootURL(); }
    QString folderOf(const std::optional<QUuid>& board) { return *library().canvasFolders().boardFolderURL(board); }
    VelmCard addNote(const QString& body, const std::optional<QUuid>& board)
    {
        VelmCard card;
        card.body = body;
        card.boardID = board;
        library().textCardFiles().writeTextCardFile(card, std::nullopt, QStringLiteral("Note"));
        QList<VelmCard> cards = store.cards();
        cards << card;
        store.setCards(cards);
        return card;
    }
    VelmCard addCard(VelmCard card)
    {
        QList<VelmCard> cards = store.cards();
        cards << card;
        store.setCards(cards);
        return card;
    }
    VelmCard now(const VelmCard& card) const { return *store.card(card.id); }
};

// ---- Moving cards to another canvas

TEST(CardMoves, FilesFollowTheirCardsAndUndoBringsThemBack)
{
    LibraryWithCanvases lib;
    const VelmCard note = lib.addNote(QStringLiteral("Packing list"), lib.home.id);
    const QString homePath = *note.filePath;
    // The name is taken in the target folder: the moved file gets the next free one.
    ASSERT_TRUE(writeFile(lib.folderOf(lib.trips.id) + u'/' + QFileInfo(homePath).fileName(), "other"));
    const VelmCard elsewhere = lib.addNote(QStringLiteral("Stays"), lib.home.id);

    const QList<MovedCardFile> moves = lib.library().cardMoves().moveCardsKeepingMoves({note.id}, lib.trips.id);
    ASSERT_EQ(moves.size(), 1);
    const QString expected = lib.folderOf(lib.trips.id) + u'/' + QFileInfo(homePath).completeBaseName()
                             + QStringLiteral(" 2.md");
    EXPECT_EQ(moves[0].newPath, expected);
    EXPECT_EQ(moves[0].previousPath, homePath);
    EXPECT_EQ(lib.now(note).boardID, lib.trips.id);
    EXPECT_EQ(lib.now(note).filePath, expected);
    EXPECT_EQ(contents(expected), QByteArray("Packing list"));
    EXPECT_FALSE(QFileInfo::exists(homePath));
    EXPECT_EQ(lib.now(elsewhere).boardID, lib.home.id);
    ASSERT_TRUE(lib.store.toast());
    EXPECT_TRUE(lib.store.toast()->text.contains(QStringLiteral("Trips"))) << lib.store.toast()->text.toStdString();
    EXPECT_EQ(lib.store.toast()->cardID, note.id);

    lib.store.undoManager().undo();
    EXPECT_EQ(lib.now(note).boardID, lib.home.id);
    EXPECT_EQ(lib.now(note).filePath, homePath);
    EXPECT_EQ(lib.now(note).x, note.x);
    EXPECT_EQ(contents(homePath), QByteArray("Packing list"));
    EXPECT_FALSE(QFileInfo::exists(expected));
}

TEST(CardMoves, FilesTheCardDoesNotOwnStayWhereTheyAre)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(writeFile(outsideFile, "%PDF"));
    const VelmCard note = lib.addNote(QStringLiteral("Shared"), lib.home.id);

    struct Case
    {
        const char* name;
        VelmCard card;
    };
    VelmCard reference;
    reference.kind = CardKind::file;
    reference.boardID = lib.home.id;
    reference.filePath = outsideFile;
    reference.isExternalFileReference = true;
    VelmCard duplicate = note;
    duplicate.id = QUuid::createUuid();
    duplicate.isVisualDuplicate = true;
    VelmCard strayed;
    strayed.kind = CardKind::file;
    strayed.boardID = lib.home.id;
    strayed.filePath = outsideFile;
    const QList<Case> cases{{"a file it only refers to", reference},
                            {"a visual duplicate's shared file", duplicate},
                            {"a file outside the library", strayed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VelmCard card = lib.addCard(c.card);
        const QString before = *card.filePath;
        const auto moves = lib.library().cardMoves().moveCardsKeepingMoves({card.id}, lib.trips.id);
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves[0].newPath, std::nullopt);
        EXPECT_EQ(lib.now(card).boardID, lib.trips.id);
        EXPECT_EQ(lib.now(card).filePath, before);
        EXPECT_TRUE(QFileInfo::exists(before));
    }
    // The original card's file, shown by the duplicate too, never moved.
    EXPECT_TRUE(QFileInfo::exists(*note.filePath));
}

TEST(CardMoves, UndoStopsWhereTheOldPlaceIsTaken)
{
    LibraryWithCanvases lib;
    const VelmCard first = lib.addNote(QStringLiteral("First"), lib.home.id);
    const VelmCard second = lib.addNote(QStringLiteral("Second"), lib.home.id);
    const auto moves = lib.library().cardMoves().moveCardsKeepingMoves({first.id, second.id}, lib.trips.id);
    ASSERT_EQ(moves.size(), 2);
    // The person put another file where the second card's file used to be.
    ASSERT_TRUE(writeFile(*second.filePath, "someone else's"));

    lib.store.undoManager().undo();
    EXPECT_EQ(lib.now(first).boardID, lib.home.id);
    EXPECT_EQ(lib.now(first).filePath, first.filePath);
    EXPECT_EQ(lib.now(second).boardID, lib.trips.id);
    EXPECT_EQ(lib.now(second).filePath, moves[1].newPath);
    EXPECT_EQ(contents(*second.filePath), QByteArray("someone else's"));
    ASSERT_TRUE(lib.store.notice());
    EXPECT_TRUE(lib.store.notice()->message.contains(QFileInfo(*second.filePath).fileName()));
}

TEST(CardMoves, NothingToMoveLeavesNoTrace)
{
    LibraryWithCanvases lib;
    const int revision = lib.store.undoStateRevision();
    EXPECT_TRUE(lib.library().cardMoves().moveCardsKeepingMoves({}, lib.trips.id).isEmpty());
    EXPECT_TRUE(lib.library().cardMoves().moveCardsKeepingMoves({QUuid::createUuid()}, lib.trips.id).isEmpty());
    EXPECT_FALSE(lib.store.toast());
    EXPECT_EQ(lib.store.undoStateRevision(), revision);
}

TEST(CardMoves, ACanvasWithoutAFolderGetsOneBeforeTheFilesArrive)
{
    LibraryWithCanvases lib;
    VelmBoard later;
    later.id = QUuid::createUuid();
    later.name = QStringLiteral("Later");
    QList<VelmBoard> boards = lib.store.boards();
    boards << later;
    lib.store.setBoards(boards);
    const VelmCard note = lib.addNote(QStringLiteral("Moves in"), lib.home.id);

    lib.library().cardMoves().moveCardsKeepingMoves({note.id}, later.id);
    const auto folder = lib.store.boards().last().folderPath;
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).fileName(), QStringLiteral("Later"));
    EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(*folder), later.id);
    EXPECT_EQ(QFileInfo(*lib.now(note).filePath).absolutePath(), *folder);
}

// ---- Adding files and folders

TEST(AddingFiles, CopiedReferencedOrTakenInPlace)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString source = outside.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(source, "outside words"));
    const QString inPlace = lib.folderOf(lib.home.id) + QStringLiteral("/already.txt");
    ASSERT_TRUE(writeFile(inPlace, "inside words"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };

    struct Case
    {
        const char* name;
        FileImportMode mode;
        QString path;
        QString expectedCardPath;
        bool reference;
    };
    const QString copied = lib.folderOf(lib.home.id) + QStringLiteral("/notes.txt");
    const QList<Case> cases{
        {"copy", FileImportMode::copy, source, copied, false},
        {"copy of a name taken", FileImportMode::copy, source, lib.folderOf(lib.home.id) + QStringLiteral("/notes 2.txt"), false},
        {"reference", FileImportMode::reference, source, source, true},
        {"already in the canvas folder", FileImportMode::copy, inPlace, inPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adding.importMode = [&] { return c.mode; };
        adding.addFile(c.path, QPointF(10, 20), lib.home.id);
        const VelmCard card = lib.store.cards().last();
        EXPECT_EQ(card.filePath, c.expectedCardPath);
        EXPECT_EQ(card.isExternalFileReference.value_or(false), c.reference);
        EXPECT_EQ(card.boardID, lib.home.id);
        EXPECT_EQ(QPointF(card.x, card.y), QPointF(10, 20));
        EXPECT_TRUE(QFileInfo::exists(c.expectedCardPath));
    }
    EXPECT_EQ(contents(source), QByteArray("outside words"));
    EXPECT_EQ(lib.store.cards().size(), cases.size());
}

TEST(AddingFiles, AskingEachTimeAndTemporaryFiles)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString source = outside.filePath(QStringLiteral("plan.txt"));
    ASSERT_TRUE(writeFile(source, "plan"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    adding.importMode = [] { return FileImportMode::ask; };
    QStringList asked;
    std::optional<FileImportMode> answer;
    adding.askHowToAdd = [&](const QString& name) {
        asked << name;
        return answer;
    };

    adding.isTemporary = [](const QString&) { return false; };
    adding.addFile(source, QPointF(), lib.home.id);  // cancelled
    EXPECT_TRUE(lib.store.cards().isEmpty());
    answer = FileImportMode::reference;
    adding.addFile(source, QPointF(), lib.home.id);
    EXPECT_EQ(lib.store.cards().last().filePath, source);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("plan.txt"), QStringLiteral("plan.txt")}));

    // A file in a temporary place is copied without a question, whatever the choice.
    adding.isTemporary = [](const QString&) { return true; };
    adding.addFile(source, QPointF(), lib.home.id);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(lib.store.cards().last().filePath, lib.folderOf(lib.home.id) + QStringLiteral("/plan.txt"));
}

TEST(AddingFiles, ChosenFilesCascadeOnTheCanvasOnScreen)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    QStringList chosen;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        chosen << outside.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeFile(chosen.last(), name));
    }
    lib.store.setActiveBoardID(lib.trips.id);
    lib.store.setQuery(QStringLiteral("looking for something"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    std::optional<QStringList> panelTypes{QStringList()};
    QString panelTitle;
    adding.presentOpenPanel = [&](const std::optional<QStringList>& types, const QString& title,
                                  std::function<void(const QStringList&)> done) {
        panelTypes = types;
        panelTitle = title;
        done({});  // cancelled: nothing changes
    };
    adding.chooseFiles(std::nullopt, QStringLiteral("Add Files"), QPointF(100, 50));
    EXPECT_EQ(panelTypes, std::nullopt);
    EXPECT_EQ(panelTitle, QStringLiteral("Add Files"));
    EXPECT_FALSE(lib.store.query().isEmpty());
    EXPECT_TRUE(lib.store.cards().isEmpty());

    adding.presentOpenPanel = [&](const std::optional<QStringList>&, const QString&,
                                  std::function<void(const QStringList&)> done) { done(chosen); };
    adding.chooseFiles(QStringList{QStringLiteral("text/plain")}, QStringLiteral("Add Files"), QPointF(100, 50));
    EXPECT_TRUE(lib.store.query().isEmpty());
    ASSERT_EQ(lib.store.cards().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const VelmCard& card = lib.store.cards()[i];
        EXPECT_EQ(card.boardID, lib.trips.id);
        EXPECT_EQ(QPointF(card.x, card.y), QPointF(100 + 20 * i, 50 + 20 * i));
        EXPECT_EQ(QFileInfo(*card.filePath).absolutePath(), lib.folderOf(lib.trips.id));
    }
}

TEST(AddingFiles, UndoTakesTheCardAwayAndKeepsItsCopyOutOfTheScan)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString source = outside.filePath(QStringLiteral("photo.txt"));
    ASSERT_TRUE(writeFile(source, "x"));
    lib.library().addingFiles().addFile(source, QPointF(), lib.home.id);
    ASSERT_EQ(lib.store.cards().size(), 1);
    const QString copy = *lib.store.cards().first().filePath;

    lib.store.undoManager().undo();
    EXPECT_TRUE(lib.store.cards().isEmpty());
    EXPECT_TRUE(lib.library().folderWatching().hiddenFilePaths().contains(copy));
    lib.store.undoManager().redo();
    EXPECT_EQ(lib.store.cards().size(), 1);
    EXPECT_FALSE(lib.library().folderWatching().hiddenFilePaths().contains(copy));
}

TEST(AddingFiles, AFolderBecomesACanvasOrAFolderCard)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString dropped = outside.filePath(QStringLiteral("Recipes"));
    ASSERT_TRUE(writeFile(dropped + QStringLiteral("/soup.md"), "Soup"));
    VelmBoard child;
    child.id = QUuid::createUuid();
    child.name = QStringLiteral("Italy");
    child.parentID = lib.trips.id;
    QList<VelmBoard> boards = lib.store.boards();
    boards << child;
    lib.store.setBoards(boards);
    lib.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };

    // On the default canvas: a new top-level canvas over a copy, its note a card there.
    adding.addFile(dropped, QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
    const VelmBoard made = lib.store.boards().last();
    EXPECT_EQ(made.name, QStringLiteral("Recipes"));
    EXPECT_EQ(made.parentID, std::nullopt);
    ASSERT_TRUE(made.folderPath);
    EXPECT_EQ(QFileInfo(*made.folderPath).absolutePath(), lib.folderOf(std::nullopt));
    EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(*made.folderPath), made.id);
    const bool soupArrived = std::any_of(lib.store.cards().begin(), lib.store.cards().end(), [&](const VelmCard& c) {
        return c.boardID == made.id && c.body.contains(QStringLiteral("Soup"));
    });
    EXPECT_TRUE(soupArrived);

    // On a top-level canvas: a sub-canvas over a copy in that canvas's folder.
    adding.addFile(dropped, QPointF(), lib.trips.id);
    EXPECT_EQ(lib.store.boards().last().parentID, lib.trips.id);
    EXPECT_EQ(QFileInfo(*lib.store.boards().last().folderPath).fileName(), QStringLiteral("Recipes"));

    // On a sub-canvas, by reference: a folder card pointing at the person's own folder.
    adding.importMode = [] { return FileImportMode::reference; };
    adding.addFile(dropped, QPointF(5, 6), child.id);
    const VelmCard folderCard = lib.store.cards().last();
    EXPECT_EQ(folderCard.kind, CardKind::file);
    EXPECT_EQ(folderCard.title, QStringLiteral("Recipes"));
    EXPECT_EQ(folderCard.filePath, QDir::cleanPath(dropped));
    EXPECT_TRUE(folderCard.isExternalFileReference.value_or(false));
    EXPECT_EQ(QSizeF(folderCard.width, folderCard.height), QSizeF(300, 220));
}

TEST(AddingFiles, ContentHashIsCachedUntilTheFileChanges)
{
    LibraryWithCanvases lib;
    const QString path = lib.folderOf(lib.home.id) + QStringLiteral("/data.bin");
    ASSERT_TRUE(writeFile(path, "abc"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    const auto first = adding.fileHash(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    ASSERT_TRUE(writeFile(path, "abcd"));  // another size: another fingerprint
    EXPECT_NE(adding.fileHash(path), first);
    EXPECT_EQ(adding.fileHash(lib.root() + QStringLiteral("/missing")), std::nullopt);
}

// ---- Folding canvases that point at the default canvas's folder

TEST(PathRepair, CanvasesOnTheDefaultFolderFoldIntoTheDefaultCanvas)
{
    LibraryWithCanvases lib;
    const QString defaultFolder = lib.folderOf(std::nullopt);
    const QString shared = defaultFolder + QStringLiteral("/shared.md");
    const QString own = defaultFolder + QStringLiteral("/own.md");
    ASSERT_TRUE(writeFile(shared, "s"));
    ASSERT_TRUE(writeFile(own, "o"));

    VelmBoard stray;
    stray.id = QUuid::createUuid();
    stray.name = QStringLiteral("Stray");
    stray.folderPath = defaultFolder;
    VelmBoard under;
    under.id = QUuid::createUuid();
    under.name = QStringLiteral("Under");
    under.parentID = stray.id;
    QList<VelmBoard> boards = lib.store.boards();
    boards << stray << under;
    lib.store.setBoards(boards);
    VelmCard onDefault;
    onDefault.filePath = shared;
    VelmCard copyOfShared;
    copyOfShared.boardID = stray.id;
    copyOfShared.filePath = shared;
    VelmCard strayOwn;
    strayOwn.boardID = stray.id;
    strayOwn.filePath = own;
    VelmCard second = strayOwn;
    second.id = QUuid::createUuid();
    lib.store.setCards({onDefault, copyOfShared, strayOwn, second});

    lib.library().pathRepair().repairPersistedWorkspacePaths();
    QList<QUuid> ids;
    for (const VelmCard& card : lib.store.cards()) {
        ids << card.id;
        EXPECT_EQ(card.boardID, std::nullopt);
    }
    EXPECT_EQ(ids, (QList<QUuid>{onDefault.id, strayOwn.id}));
    const auto found = std::find_if(lib.store.boards().begin(), lib.store.boards().end(),
                                    [&](const VelmBoard& b) { return b.id == stray.id; });
    EXPECT_EQ(found, lib.store.boards().end());
    EXPECT_EQ(lib.store.boards().last().id, under.id);
    EXPECT_EQ(lib.store.boards().last().parentID, std::nullopt);
}

TEST(PathRepair, SameNamedSiblingsDoNotShareAFolderAfterTheLibraryMoved)
{
    LibraryWithCanvases lib;
    ASSERT_TRUE(QDir().mkpath(lib.root() + QStringLiteral("/Plans")));
    VelmBoard first;
    first.id = QUuid::createUuid();
    first.name = QStringLiteral("Plans");
    first.folderPath = QStringLiteral("/old/library/Plans");
    VelmBoard second = first;
    second.id = QUuid::createUuid();
    second.folderPath = QStringLiteral("/old/library/Plans 2");
    lib.store.setBoards({first, second});

    lib.library().pathRepair().repairPersistedWorkspacePaths();
    EXPECT_EQ(lib.store.boards()[0].folderPath, lib.root() + QStringLiteral("/Plans"));
    EXPECT_EQ(lib.store.boards()[1].folderPath, std::nullopt);
    // The next folder pass gives the second its own folder.
    lib.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    EXPECT_EQ(lib.store.boards()[1].folderPath, lib.root() + QStringLiteral("/Plans 2"));
}

// ---- Moving the library and folders that stay the person's own

TEST(LibraryMove, OnlyWhatArrivedIsRewrittenAndTheRestIsReported)
{
    LibraryWithCanvases lib;
    const VelmCard note = lib.addNote(QStringLiteral("Travels"), lib.home.id);
    // An item that cannot be copied: a link whose target is gone.
    const QString broken = lib.root() + QStringLiteral("/broken");
    ASSERT_TRUE(QFile::link(lib.root() + QStringLiteral("/nowhere"), broken));
    VelmCard pointing;
    pointing.kind = CardKind::file;
    pointing.filePath = broken;
    lib.addCard(pointing);

    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("New library"));
    const auto report = lib.library().activateLibraryRoot(moved);
    EXPECT_EQ(report.notCopied, QStringList{QStringLiteral("broken")});
    ASSERT_TRUE(lib.store.notice());
    EXPECT_TRUE(lib.store.notice()->message.contains(QStringLiteral("broken")));
    EXPECT_EQ(lib.store.libraryRootURL(), QDir::cleanPath(moved));
    const QString notePath = *lib.now(note).filePath;
    EXPECT_TRUE(notePath.startsWith(QDir::cleanPath(moved) + u'/'));
    EXPECT_EQ(contents(notePath), QByteArray("Travels"));
    EXPECT_EQ(lib.now(pointing).filePath, broken);
}

TEST(LibraryMove, PuttingBackAndOutsideChangesFollowTheMovedLibrary)
{
    LibraryWithCanvases lib;
    QTemporaryDir elsewhere;
    const QString moved = QDir::cleanPath(elsewhere.filePath(QStringLiteral("New library")));
    const VelmCard deleted = lib.addNote(QStringLiteral("Groceries"), lib.home.id);
    const VelmCard edited = lib.addNote(QStringLiteral("Plans"), lib.trips.id);
    const QString oldFolder = QFileInfo(*deleted.filePath).absolutePath();
    const QString movedFolder = moved + oldFolder.mid(lib.root().size());
    lib.library().deleting().deleteCard(deleted.id);
    ExternalFileChange change;
    change.card = edited.id;
    change.path = *edited.filePath;
    change.kind = ExternalFileChange::Kind::removed;
    change.before = QStringLiteral("Plans");
    lib.library().outsideChanges().noteExternalChange(change);

    ASSERT_TRUE(lib.library().activateLibraryRoot(moved).notCopied.isEmpty());
    // The old library stays on disk, so its folders would still be taken if nothing said otherwise.
    ASSERT_TRUE(QFileInfo(oldFolder).isDir());
    const QStringList leftBehind = QDir(oldFolder).entryList(QDir::Files);

    // The file is gone from the moved library; bringing it back writes it there.
    const QString editedNow = *lib.now(edited).filePath;
    ASSERT_TRUE(editedNow.startsWith(moved + u'/'));
    ASSERT_TRUE(QFile::remove(editedNow));
    EXPECT_EQ(lib.library().outsideChanges().externalChanges().value(0).path, editedNow);
    lib.library().outsideChanges().restoreExternalChange(edited.id);
    EXPECT_EQ(contents(editedNow), QByteArray("Plans"));

    lib.library().puttingBack().restoreFromTrash(deleted.id);
    const QString putBack = *lib.now(deleted).filePath;
    EXPECT_EQ(QFileInfo(putBack).absolutePath(), movedFolder);
    EXPECT_EQ(contents(putBack), QByteArray("Groceries"));
    EXPECT_EQ(QDir(oldFolder).entryList(QDir::Files), leftBehind);
}

TEST(LibraryMove, AFolderInsideTheLibraryOrHoldingItIsRefusedAndNothingMoves)
{
    struct Case
    {
        const char* name;
        // The chosen folder, from the library and the folder that holds it.
        std::function<QString(const QString& library, const QString& outside)> chosen;
    };
    const Case cases[] = {
        {"a canvas folder", [](const QString& library, const QString&) -> QString { return library + QStringLiteral("/Home"); }},
        {"a new folder inside",
         [](const QString& library, const QString&) -> QString { return library + QStringLiteral("/Home/Moved/Library"); }},
        {"the folder holding it", [](const QString& library, const QString&) -> QString { return QFileInfo(library).path(); }},
        {"inside, through a link",
         [](const QString& library, const QString& outside) -> QString {
             const QString link = outside + QStringLiteral("/shortcut");
             QFile::link(library, link);
             return link + QStringLiteral("/Trips");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWithCanvases lib;
        const VelmCard note = lib.addNote(QStringLiteral("Travels"), lib.home.id);
        const QString library = lib.root();
        QTemporaryDir outside;
        const QString chosen = c.chosen(library, outside.path());
        // The canvas list is written on the save thread; what is above the library is compared
        // once it has landed.
        lib.store.waitForPendingWrites();
        const QList<VelmBoard> boardsBefore = lib.store.boards();
        const QStringList homeBefore = QDir(lib.folderOf(lib.home.id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList tripsBefore = QDir(lib.folderOf(lib.trips.id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList aboveBefore = QDir(QFileInfo(library).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const auto report = lib.library().activateLibraryRoot(chosen);
        EXPECT_TRUE(report.refused);
        ASSERT_TRUE(lib.store.notice());
        EXPECT_FALSE(lib.store.notice()->message.isEmpty());
        EXPECT_EQ(lib.store.libraryRootURL(), library);
        EXPECT_EQ(lib.store.stringPreference(libraryPreferenceKeys::libraryRootPath), std::nullopt);
        EXPECT_EQ(lib.now(note).filePath, note.filePath);
        EXPECT_EQ(lib.store.boards(), boardsBefore);
        EXPECT_EQ(QDir(lib.folderOf(lib.home.id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
        EXPECT_EQ(QDir(lib.folderOf(lib.trips.id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tripsBefore);
        EXPECT_EQ(QDir(QFileInfo(library).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), aboveBefore);
    }
}

TEST(AddingFiles, ACanvasOverAReferencedFolderNeverMovesThePersonsFiles)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString own = outside.filePath(QStringLiteral("Photos"));
    const QString picture = own + QStringLiteral("/summer.txt");
    ASSERT_TRUE(writeFile(picture, "sun"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };
    adding.importMode = [] { return FileImportMode::reference; };

    adding.addFile(own, QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
    const VelmBoard canvas = lib.store.boards().last();
    EXPECT_EQ(canvas.folderPath, QDir::cleanPath(own));
    const auto found = std::find_if(lib.store.cards().begin(), lib.store.cards().end(),
                                    [&](const VelmCard& c) { return c.filePath == picture; });
    ASSERT_NE(found, lib.store.cards().end());
    const VelmCard card = *found;
    EXPECT_TRUE(card.isExternalFileReference.value_or(false));

    // Its card stays with the canvas over the folder; nothing of the library goes into it.
    EXPECT_TRUE(lib.library().cardMoves().moveCardsKeepingMoves({card.id}, lib.trips.id).isEmpty());
    EXPECT_EQ(lib.now(card).boardID, canvas.id);
    const VelmCard note = lib.addNote(QStringLiteral("Library note"), lib.home.id);
    EXPECT_TRUE(lib.library().cardMoves().moveCardsKeepingMoves({note.id}, canvas.id).isEmpty());
    EXPECT_EQ(lib.now(note).filePath, note.filePath);
    adding.importMode = [] { return FileImportMode::copy; };
    adding.addFile(*note.filePath, QPointF(), canvas.id);
    EXPECT_EQ(QDir(own).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(lib.store.notice()->message.isEmpty());

    lib.library().deleting().deleteCard(card.id);
    // The next scan of the folder does not bring the deleted card back as a new one.
    const qsizetype count = lib.store.cards().size();
    lib.library().folderScan().scanBoardFolders();
    EXPECT_EQ(lib.store.cards().size(), count);
    lib.library().puttingBack().emptyTrash(std::nullopt);
    EXPECT_TRUE(lib.recycled.isEmpty());
    EXPECT_EQ(contents(picture), QByteArray("sun"));
}

TEST(AddingFiles, UndoingAFolderCanvasKeepsTheFolderWhereItIs)
{
    LibraryWithCanvases lib;
    QTemporaryDir outside;
    const QString own = outside.filePath(QStringLiteral("Letters"));
    ASSERT_TRUE(writeFile(own + QStringLiteral("/dear.md"), "Dear"));
    VelmStore_AddingFiles& adding = lib.library().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };
    const qsizetype boardsBefore = lib.store.boards().size();

    struct Case
    {
        const char* name;
        FileImportMode mode;
    };
    for (const Case& c : {Case{"referenced", FileImportMode::reference}, Case{"copied", FileImportMode::copy}}) {
        SCOPED_TRACE(c.name);
        adding.importMode = [&] { return c.mode; };
        adding.addFile(own, QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
        ASSERT_EQ(lib.store.boards().size(), boardsBefore + 1);
        const VelmBoard made = lib.store.boards().last();
        lib.store.undoManager().undo();
        EXPECT_EQ(lib.store.boards().size(), boardsBefore);
        EXPECT_FALSE(std::any_of(lib.store.cards().begin(), lib.store.cards().end(),
                                 [&](const VelmCard& card) { return card.boardID == made.id; }));
        // The person's folder is untouched, its marker gone with the canvas.
        EXPECT_EQ(contents(own + QStringLiteral("/dear.md")), QByteArray("Dear"));
        EXPECT_FALSE(QFileInfo::exists(own + u'/' + VelmStore_CanvasFolders::markerFileName));
    }
}

}  // namespace
}  // namespace tivorel
