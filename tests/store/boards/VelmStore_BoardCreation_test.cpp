#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/library/VelmStore_FolderScan.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

TEST(BoardCreation, NewCanvasGetsFolderMarkerPlaceAndFocus)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("Alpha"));
    const QUuid child = t.make(QStringLiteral("Child"), a);
    t.boards.creation().addBoard(std::nullopt);
    const QUuid fresh = *t.store.boardAwaitingName();

    // Two records before it (of any depth), so it is number 3; a new top-level canvas goes before the
    // first top-level canvas, a child of a parent with no children goes last.
    const VelmBoard b = t.board(fresh);
    EXPECT_EQ(b.name, L("新画布 %d", 3));
    EXPECT_EQ(t.store.boards().first().id, fresh);
    EXPECT_EQ(t.store.boards().last().id, child);
    EXPECT_EQ(t.store.activeBoardID(), fresh);
    EXPECT_EQ(b.createdAt, 800000000.0);
    ASSERT_TRUE(b.folderPath);
    EXPECT_EQ(BoardTestStore::marker(*b.folderPath), BoardTestStore::idText(fresh));
    EXPECT_TRUE(t.folder(child).startsWith(t.folder(a) + u'/'));
    EXPECT_EQ(t.store.undoManager().undoActionName(), L("新建画布"));
}

TEST(BoardCreation, WithoutLibraryThePickerDecides)
{
    BoardTestStore t(false);
    bool asked = false;
    t.boards.presentLibraryRootPicker = [&](std::function<void(bool)> done) {
        asked = true;
        done(false);
    };
    t.boards.creation().addBoard(std::nullopt);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(t.store.boards().isEmpty());
}

TEST(BoardCreation, UndoParksFolderAndCardsRedoBringsThemBack)
{
    BoardTestStore t;
    const QUuid keep = t.make(QStringLiteral("Keep"));
    const QUuid id = t.make(QStringLiteral("Temp"));
    const QString folder = t.folder(id);
    const VelmCard card = t.addFileCard(id, QStringLiteral("n.md"));
    const int index = t.boards.indexOfBoard(id);
    t.boards.creation().registerCreatedBoardForUndo(t.board(id));

    t.store.undoManager().undo();
    // Parked inside the library, where moving it is a rename whatever disk the library is on.
    const QString staged = t.root() + u'/' + VelmStore_BoardCreation::parkingFolderName + u'/'
                         + BoardTestStore::idText(id);
    EXPECT_FALSE(t.boards.board(id));
    EXPECT_FALSE(t.store.card(card.id));
    EXPECT_FALSE(BoardTestStore::exists(folder));
    EXPECT_TRUE(BoardTestStore::exists(staged + QStringLiteral("/n.md")));
    EXPECT_EQ(t.store.activeBoardID(), std::nullopt);

    t.store.undoManager().redo();
    EXPECT_EQ(t.boards.indexOfBoard(id), index);
    EXPECT_TRUE(t.store.card(card.id));
    EXPECT_TRUE(BoardTestStore::exists(folder + QStringLiteral("/n.md")));
    EXPECT_EQ(t.store.activeBoardID(), id);
    EXPECT_TRUE(t.boards.board(keep));

    // Undo again parks at the same place, which the redo emptied.
    t.store.undoManager().undo();
    EXPECT_TRUE(BoardTestStore::exists(staged + QStringLiteral("/n.md")));

    // The parked folder is hidden, so a scan makes no canvas of it.
    t.store.library().folderScan().scanBoardFolders();
    EXPECT_FALSE(t.boards.board(id));
    EXPECT_EQ(t.store.boards().size(), 1);
}

// The library on another disk than the data folder, as on an external drive: /dev/shm is a
// memory disk wherever it is mounted apart from the temporary folder.
TEST(BoardCreation, UndoAndRedoWorkWithTheLibraryOnAnotherDisk)
{
    struct stat shm {};
    struct stat temp {};
    BoardTestStore t(false);
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(t.storage.path()).constData(), &temp) != 0
        || shm.st_dev == temp.st_dev)
        GTEST_SKIP() << "no second disk to put the library on";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tivorel-library-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    t.store.library().useExplicitRoot(elsewhere.path());

    const QUuid id = t.make(QStringLiteral("Temp"));
    const QString folder = t.folder(id);
    const VelmCard card = t.addFileCard(id, QStringLiteral("n.md"));
    t.boards.creation().registerCreatedBoardForUndo(t.board(id));

    t.store.undoManager().undo();
    EXPECT_FALSE(t.store.notice());
    EXPECT_FALSE(t.boards.board(id));
    EXPECT_FALSE(t.store.card(card.id));
    EXPECT_FALSE(BoardTestStore::exists(folder));

    t.store.undoManager().redo();
    ASSERT_TRUE(t.boards.board(id));
    EXPECT_EQ(t.folder(id), folder);
    EXPECT_TRUE(BoardTestStore::exists(folder + QStringLiteral("/n.md")));
}

TEST(BoardCreation, RedoOntoATakenPlaceKeepsTheCardsAndTheirFiles)
{
    BoardTestStore t;
    const QUuid id = t.make(QStringLiteral("Temp"));
    const QString folder = t.folder(id);
    const VelmCard card = t.addFileCard(id, QStringLiteral("n.md"));
    t.boards.creation().registerCreatedBoardForUndo(t.board(id));
    t.store.undoManager().undo();
    QDir().mkpath(folder);  // someone made a folder of that name meanwhile

    t.store.undoManager().redo();
    EXPECT_EQ(t.noticeText(), L("那里已经有同名的画布了。"));
    ASSERT_TRUE(t.boards.board(id));
    const auto restored = t.store.card(card.id);
    ASSERT_TRUE(restored);
    EXPECT_NE(t.folder(id), folder);
    EXPECT_EQ(*restored->filePath, t.folder(id) + QStringLiteral("/n.md"));
    EXPECT_TRUE(BoardTestStore::exists(*restored->filePath));
}

TEST(BoardCreation, FilesParkedByARedoThatCouldNotBringTheFolderBackOutliveTheNextUndo)
{
    BoardTestStore t;
    const QUuid parent = t.make(QStringLiteral("Parent"));
    const QUuid id = t.make(QStringLiteral("Temp"), parent);
    const VelmCard card = t.addFileCard(id, QStringLiteral("n.md"));
    t.boards.creation().registerCreatedBoardForUndo(t.board(id));
    t.store.undoManager().undo();
    // The parent's folder is gone and a file stands in its place: the folder cannot return.
    const QString parentFolder = t.folder(parent);
    ASSERT_TRUE(QDir(parentFolder).removeRecursively());
    QFile blocker(parentFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    t.store.undoManager().redo();
    ASSERT_TRUE(t.boards.board(id));
    EXPECT_FALSE(t.board(id).folderPath);
    const auto restored = t.store.card(card.id);
    ASSERT_TRUE(restored);
    const QString parked = *restored->filePath;
    EXPECT_TRUE(parked.startsWith(t.root() + u'/' + VelmStore_BoardCreation::parkingFolderName + u'/'));
    EXPECT_TRUE(BoardTestStore::exists(parked));
    EXPECT_EQ(t.noticeText(), L("无法重做新建画布：%@", L("画布的文件夹移不回原处。")));

    // The cards point into the parked folder now: undoing and redoing again keeps their files.
    t.store.undoManager().undo();
    EXPECT_FALSE(t.store.card(card.id));
    EXPECT_TRUE(BoardTestStore::exists(parked));
    t.store.undoManager().redo();
    ASSERT_TRUE(t.store.card(card.id));
    EXPECT_EQ(*t.store.card(card.id)->filePath, parked);
    EXPECT_TRUE(BoardTestStore::exists(parked));
}

TEST(BoardCreation, UnderASubCanvasTheNewCanvasGoesBesideIt)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    t.boards.creation().addBoard(sub);
    const QUuid fresh = *t.store.boardAwaitingName();
    EXPECT_EQ(t.board(fresh).parentID, top);
    EXPECT_EQ(QFileInfo(t.folder(fresh)).absolutePath(), t.folder(top));
}

TEST(BoardCreation, AgentWritesRegisterNoUndo)
{
    BoardTestStore t;
    t.store.beginAgentWrite();
    t.boards.creation().addBoard(std::nullopt);
    t.store.endAgentWrite();
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardCreation, DefaultBoardNameStoresOnlyTypedNames)
{
    BoardTestStore t;
    struct Case { QString typed; QString stored; };
    const std::vector<Case> cases{
        {QStringLiteral("  Inbox "), QString()},
        {QStringLiteral("随手放"), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral(" Desk "), QStringLiteral("Desk")},
    };
    for (const Case& c : cases) {
        t.boards.creation().setDefaultBoardName(c.typed);
        EXPECT_EQ(t.store.preferences().typedDefaultBoardName(), c.stored) << c.typed.toStdString();
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(t.boards.creation().defaultBoardName(), c.stored);
        }
    }
}

TEST(BoardSelection, ChangingBoardResetsPerCanvasState)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    t.boards.selection().selectBoard(std::nullopt);
    t.store.layoutStates()[QStringLiteral("default")].isTidied = true;
    t.store.setSelectedID(QUuid::createUuid());

    // The same board again changes nothing.
    t.boards.selection().selectBoard(std::nullopt);
    EXPECT_TRUE(t.store.selectedID());

    t.boards.selection().selectBoard(a);
    EXPECT_EQ(t.store.activeBoardID(), a);
    EXPECT_FALSE(t.store.selectedID());
    EXPECT_FALSE(t.store.isTidied());
    t.boards.selection().selectBoard(std::nullopt);
    EXPECT_TRUE(t.store.isTidied());
}

}  // namespace
}  // namespace tivorel::test
