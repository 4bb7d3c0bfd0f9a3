// The library keeps to itself: links in it, FIFOs, and stored canvas folders outside it or
// above it never make the app write, move or recycle anything outside the data folder. Each case
// lists and checksums a decoy folder beside the data folder before and after.
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardTree.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/files/FileImportMode.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace tivorel {
namespace {

using test::contents;
using test::TempStorage;
using test::writeFile;

const QByteArray kSecret("outside secret");


// A store started the way the app starts it, watchers on, on a temporary storage folder; a
// decoy folder of the person's lies beside it, outside the data folder.
struct ConfinedApp
{
    TempStorage storage;
    QTemporaryDir decoy;
    std::unique_ptr<VelmStore> store;
    QStringList recycled;
    QMap<QString, QByteArray> decoyBefore;
    QString defaultFolderPath;  // the default canvas's folder, known while the app is stopped

    ConfinedApp()
    {
        EXPECT_TRUE(writeFile(outside(QStringLiteral("secret.md")), kSecret));
        EXPECT_TRUE(writeFile(outside(QStringLiteral("inner/deep.md")), kSecret + " deep"));
        start();
        // Start from an empty library rather than the first run's sample cards.
        store->setCards({});
        defaultFolderPath = defaultFolder();
    }
    ~ConfinedApp() { stop(); }

    void start()
    {
        store = std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
        store->library().puttingBack().recycle = [this](const QString& path) {
            recycled << path;
            return QFile::remove(path);
        };
        store->undoManager().setGroupsByEvent(false);
    }
    void stop()
    {
        if (!store)
            return;
        store->flushPersistence();
        store.reset();
    }
    void restart()
    {
        stop();
        start();
    }
    // Takes the decoy's listing and checksums; expectDecoyUntouched() compares with them.
    void noteTheDecoy() { decoyBefore = test::listingWithChecksums(decoy.path()); }
    void expectDecoyUntouched() const { EXPECT_EQ(test::listingWithChecksums(decoy.path()), decoyBefore); }

    QString outside(const QString& name) const { return decoy.filePath(name); }
    QString library(const QString& name) const { return storage.libraryRoot() + u'/' + name; }
    QString defaultFolder() const { return *store->library().canvasFolders().boardFolderURL(std::nullopt); }
    VelmStore_Library& lib() { return store->library(); }

    // True when the path, links resolved, leads out of the library.
    bool leadsOutside(const QString& path) const
    {
        const QString root = QFileInfo(storage.libraryRoot()).canonicalFilePath();
        QFileInfo info(path);
        while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
            info = QFileInfo(info.absolutePath());
        return !info.canonicalFilePath().startsWith(root + u'/');
    }
    // Nothing of the library's own points out of it, and nothing from outside became a card.
    void expectConfined() const
    {
        for (const VelmBoard& board : store->boards()) {
            if (board.folderPath) {
                EXPECT_FALSE(leadsOutside(*board.folderPath)) << board.name.toStdString() << " at "
                                                              << board.folderPath->toStdString();
            }
        }
        for (const VelmCard& card : store->cards()) {
            EXPECT_FALSE(card.body.contains(QString::fromUtf8(kSecret))) << card.title.toStdString();
            if (card.filePath && !card.isExternalFileReference.value_or(false)) {
                EXPECT_FALSE(leadsOutside(*card.filePath)) << card.filePath->toStdString();
            }
        }
    }
    const VelmCard* cardAt(const QString& path) const
    {
        for (const VelmCard& card : store->cards()) {
            if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(path))
                return &card;
        }
        return nullptr;
    }
    VelmBoard addCanvas(const QString& name)
    {
        VelmBoard board = VelmBoard::make(QUuid::createUuid(), name);
        QList<VelmBoard> boards = store->boards();
        boards << board;
        store->setBoards(boards);
        lib().canvasFolders().materializeAllBoardFoldersAndMigrate();
        for (const VelmBoard& made : store->boards()) {
            if (made.id == board.id)
                return made;
        }
        return board;
    }
    // The canvas list as a stored file holds it, written while the app is not running.
    void storeBoards(const QByteArray& json) const
    {
        for (const char* name : {"boards.json", "boards.backup.json"})
            EXPECT_TRUE(writeFile(storage.filePath(QString::fromLatin1(name)), json));
    }
};

TEST(LibraryConfinement, StartingOnLinksFifosAndStrayFoldersWritesNothingOutside)
{
    struct Case
    {
        const char* name;
        std::function<void(ConfinedApp&)> prepare;  // while the app is not running
    };
    const Case cases[] = {
        {"a folder linked in at the top",
         [](ConfinedApp& app) { ASSERT_TRUE(QFile::link(app.decoy.path(), app.library(QStringLiteral("Linked")))); }},
        {"a folder linked into a canvas folder",
         [](ConfinedApp& app) {
             QDir().mkpath(app.library(QStringLiteral("Real")));
             ASSERT_TRUE(QFile::link(app.decoy.path(), app.library(QStringLiteral("Real/OutsideSub"))));
         }},
        {"links that lead nowhere or in a circle, and a FIFO",
         [](ConfinedApp& app) {
             ASSERT_TRUE(QFile::link(app.outside(QStringLiteral("gone")), app.library(QStringLiteral("Dangling"))));
             ASSERT_TRUE(QFile::link(app.outside(QStringLiteral("made.md")), app.defaultFolderPath + QStringLiteral("/made.md")));
             ASSERT_TRUE(QFile::link(app.defaultFolderPath + QStringLiteral("/loop.md"), app.defaultFolderPath + QStringLiteral("/loop.md")));
             ASSERT_TRUE(QFile::link(app.library(QStringLiteral("dir-b")), app.library(QStringLiteral("dir-a"))));
             ASSERT_TRUE(QFile::link(app.library(QStringLiteral("dir-a")), app.library(QStringLiteral("dir-b"))));
             ASSERT_EQ(::mkfifo(QFile::encodeName(app.defaultFolderPath + QStringLiteral("/pipe.md")).constData(), 0600), 0);
         }},
        {"the default canvas's marker replaced by a link",
         [](ConfinedApp& app) {
             const QString marker = app.defaultFolderPath + u'/' + VelmStore_CanvasFolders::markerFileName;
             ASSERT_TRUE(QFile::remove(marker));
             ASSERT_TRUE(QFile::link(app.outside(QStringLiteral("secret.md")), marker));
         }},
        {"a stored canvas folder outside the library",
         [](ConfinedApp& app) {
             app.storeBoards("[{\"id\":\"BBBBBBBB-0000-0000-0000-000000000001\",\"name\":\"Old\",\"folderPath\":\""
                             + app.decoy.path().toUtf8() + "\",\"role\":\"canvas\",\"isPinned\":false}]");
         }},
        {"a stored canvas folder above the library",
         [](ConfinedApp& app) {
             app.storeBoards("[{\"id\":\"BBBBBBBB-0000-0000-0000-000000000001\",\"name\":\"Old\",\"folderPath\":\""
                             + app.library(QStringLiteral("..")).toUtf8() + "\",\"role\":\"canvas\",\"isPinned\":false}]");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfinedApp app;
        app.stop();
        c.prepare(app);
        app.noteTheDecoy();

        app.start();

        app.expectDecoyUntouched();
        app.expectConfined();
        // The data folder's own files are no canvas's cards, and it gets no marker.
        for (const VelmCard& card : app.store->cards()) {
            if (card.filePath) {
                EXPECT_NE(QFileInfo(*card.filePath).absolutePath(), QDir::cleanPath(app.storage.path()));
            }
        }
        EXPECT_FALSE(QFileInfo::exists(app.storage.filePath(VelmStore_CanvasFolders::markerFileName)));
        // A link of the library is still the link, never a file written in its place.
        for (const QString& path : QStringList{app.library(QStringLiteral("Linked")), app.library(QStringLiteral("Real/OutsideSub")),
                                    app.library(QStringLiteral("Dangling")), app.defaultFolderPath + QStringLiteral("/made.md"),
                                    app.defaultFolderPath + QStringLiteral("/loop.md")}) {
            if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
                EXPECT_TRUE(QFileInfo(path).isSymLink()) << path.toStdString();
            }
        }
    }
}

TEST(LibraryConfinement, ACanvasWithAStrayFolderGetsOneInsideTheLibrary)
{
    struct Case
    {
        const char* name;
        std::function<QString(const ConfinedApp&)> folder;
    };
    const Case cases[] = {
        {"outside", [](const ConfinedApp& app) { return app.decoy.path(); }},
        {"above", [](const ConfinedApp& app) { return app.library(QStringLiteral("..")); }},
        {"through a link", [](const ConfinedApp& app) { return app.library(QStringLiteral("Linked/inner")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfinedApp app;
        app.stop();
        ASSERT_TRUE(QFile::link(app.decoy.path(), app.library(QStringLiteral("Linked"))));
        app.storeBoards("[{\"id\":\"BBBBBBBB-0000-0000-0000-000000000001\",\"name\":\"Old\",\"folderPath\":\""
                        + c.folder(app).toUtf8() + "\",\"role\":\"canvas\",\"isPinned\":false}]");
        app.noteTheDecoy();
        app.start();

        const auto old = std::find_if(app.store->boards().cbegin(), app.store->boards().cend(), [](const VelmBoard& b) {
            return b.name == QStringLiteral("Old");
        });
        ASSERT_NE(old, app.store->boards().cend());
        ASSERT_TRUE(old->folderPath);
        EXPECT_EQ(QFileInfo(*old->folderPath).absolutePath(), QDir::cleanPath(app.storage.libraryRoot()));
        EXPECT_FALSE(QFileInfo(*old->folderPath).isSymLink());
        EXPECT_EQ(VelmStore_CanvasFolders::readBoardMarker(*old->folderPath), old->id);
        app.expectDecoyUntouched();
        app.expectConfined();
    }
}

// A card an earlier version made of a file in a folder linked into the library: deleting it,
// moving it and emptying Recently Deleted leave the person's original where it is.
TEST(LibraryConfinement, ACardOverALinkedFolderNeverMovesTheOriginal)
{
    ConfinedApp app;
    ASSERT_TRUE(QFile::link(app.decoy.path(), app.library(QStringLiteral("Linked"))));
    const VelmBoard home = app.addCanvas(QStringLiteral("Home"));
    const VelmBoard trips = app.addCanvas(QStringLiteral("Trips"));
    VelmCard card;
    card.kind = CardKind::text;
    card.body = QStringLiteral("words");
    card.boardID = home.id;
    card.filePath = app.library(QStringLiteral("Linked/secret.md"));
    VelmCard deep = card;
    deep.id = QUuid::createUuid();
    deep.filePath = app.library(QStringLiteral("Linked/inner/deep.md"));
    app.store->setCards({card, deep});
    app.noteTheDecoy();

    app.lib().cardMoves().moveCardsKeepingMoves({card.id}, trips.id);
    app.expectDecoyUntouched();
    app.lib().deleting().deleteCard(card.id);
    app.lib().deleting().deleteCard(deep.id);
    app.expectDecoyUntouched();
    app.lib().puttingBack().emptyTrash(std::nullopt);
    EXPECT_TRUE(app.recycled.isEmpty()) << app.recycled.join(u'\n').toStdString();
    app.expectDecoyUntouched();
    EXPECT_EQ(contents(app.outside(QStringLiteral("secret.md"))), kSecret);
}

// A note whose file was replaced by a link: the app's next write of it neither overwrites what
// the link points to nor creates a file there, and the person is told.
TEST(LibraryConfinement, ANoteReplacedByALinkIsNotWrittenThrough)
{
    struct Case
    {
        const char* name;
        const char* target;  // in the decoy folder
    };
    const Case cases[] = {
        {"a link to a file outside", "secret.md"},
        {"a link to nothing yet", "would-be-made.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfinedApp app;
        VelmCard note;
        note.body = QStringLiteral("Groceries");
        app.lib().textCardFiles().writeTextCardFile(note, std::nullopt, QStringLiteral("Note"));
        ASSERT_TRUE(note.filePath);
        app.store->setCards({note});
        ASSERT_TRUE(QFile::remove(*note.filePath));
        ASSERT_TRUE(QFile::link(app.outside(QString::fromLatin1(c.target)), *note.filePath));
        app.noteTheDecoy();
        app.store->setNotice(std::nullopt);

        note.body = QStringLiteral("Groceries and eggs");
        app.lib().textCardFiles().scheduleTextFileWrite(note);
        app.lib().textCardFiles().flushTextWrite(note);

        app.expectDecoyUntouched();
        EXPECT_TRUE(QFileInfo(*note.filePath).isSymLink());
        ASSERT_TRUE(app.store->notice());
        EXPECT_TRUE(app.store->notice()->message.contains(QFileInfo(*note.filePath).fileName()));
    }
}

// A folder added by reference is the person's: its subfolders become no canvases, nothing is
// written into it, and undoing and redoing the addition leave it exactly as it was.
TEST(LibraryConfinement, AReferencedFolderWithSubfoldersIsOnlyShown)
{
    ConfinedApp app;
    app.noteTheDecoy();
    VelmStore_AddingFiles& adding = app.lib().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };
    adding.importMode = [] { return FileImportMode::reference; };
    const qsizetype boardsBefore = app.store->boards().size();

    adding.addFile(app.decoy.path(), QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
    ASSERT_EQ(app.store->boards().size(), boardsBefore + 1);
    const VelmBoard canvas = app.store->boards().last();
    EXPECT_EQ(canvas.folderPath, QDir::cleanPath(app.decoy.path()));
    for (const VelmBoard& board : app.store->boards()) {
        if (board.folderPath) {
            EXPECT_FALSE(board.folderPath->startsWith(canvas.folderPath.value() + u'/')) << board.name.toStdString();
        }
    }
    const VelmCard* shown = app.cardAt(app.outside(QStringLiteral("secret.md")));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isExternalFileReference.value_or(false));
    app.expectDecoyUntouched();

    app.store->undoManager().undo();
    EXPECT_EQ(app.store->boards().size(), boardsBefore);
    app.expectDecoyUntouched();
    app.store->undoManager().redo();
    EXPECT_EQ(app.store->boards().size(), boardsBefore + 1);
    app.expectDecoyUntouched();
}

// Renaming a canvas over a folder of the person's own, moving it under another canvas, and
// renaming the cards of files it does not own leave every outside name as it was.
TEST(LibraryConfinement, RenamesAndTreeMovesLeaveThePersonsFilesAlone)
{
    ConfinedApp app;
    app.noteTheDecoy();
    const VelmBoard other = app.addCanvas(QStringLiteral("Parent"));
    VelmStore_AddingFiles& adding = app.lib().addingFiles();
    adding.isTemporary = [](const QString&) { return false; };
    adding.importMode = [] { return FileImportMode::reference; };
    adding.addFile(app.decoy.path(), QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
    const VelmBoard canvas = app.store->boards().last();
    ASSERT_EQ(canvas.folderPath, QDir::cleanPath(app.decoy.path()));

    app.store->boardOps().names().renameBoard(canvas.id, QStringLiteral("Renamed here"));
    app.store->boardOps().tree().moveBoard(canvas.id, other.id);
    const VelmCard* shown = app.cardAt(app.outside(QStringLiteral("secret.md")));
    ASSERT_NE(shown, nullptr);
    app.store->cardTitles().renameCard(shown->id, QStringLiteral("Not my name"));
    app.expectDecoyUntouched();
    const auto renamed = std::find_if(app.store->boards().cbegin(), app.store->boards().cend(),
                                      [&](const VelmBoard& b) { return b.id == canvas.id; });
    ASSERT_NE(renamed, app.store->boards().cend());
    EXPECT_EQ(renamed->name, QStringLiteral("Renamed here"));
    EXPECT_EQ(renamed->parentID, other.id);
    EXPECT_EQ(renamed->folderPath, QDir::cleanPath(app.decoy.path()));

    // A visual duplicate shares its original's file: renaming it leaves the file under its name.
    VelmCard note;
    note.body = QStringLiteral("Shared words");
    app.lib().textCardFiles().writeTextCardFile(note, std::nullopt, QStringLiteral("Note"));
    VelmCard twin = note;
    twin.id = QUuid::createUuid();
    twin.isVisualDuplicate = true;
    QList<VelmCard> cards = app.store->cards();
    cards << note << twin;
    app.store->setCards(cards);
    app.store->cardTitles().renameCard(twin.id, QStringLiteral("Twin name"));
    EXPECT_TRUE(QFileInfo::exists(*note.filePath));
    EXPECT_EQ(app.store->card(note.id)->filePath, note.filePath);
}

}  // namespace
}  // namespace tivorel
