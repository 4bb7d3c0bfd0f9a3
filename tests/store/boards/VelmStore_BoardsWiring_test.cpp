#include "tests/store/boards/BoardTestStore.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardDeletion.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_BoardTree.h"
#include "store/canvasviews/VelmStore_CanvasViews.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

// Every step through the store's own board features, undone and redone, with the folders in
// the library checked after each move.
TEST(BoardsOnTheStore, EveryTreeStepKeepsTheLibraryFoldersInStep)
{
    BoardTestStore t;
    UndoManager& undo = t.store.undoManager();
    ASSERT_EQ(&t.store.boardOps(), &t.boards);

    // Create: a folder with its marker; undo parks it, redo brings it back.
    t.boards.creation().addBoard(std::nullopt);
    const QUuid a = *t.store.boardAwaitingName();
    const QString made = t.folder(a);
    EXPECT_TRUE(BoardTestStore::exists(made));
    EXPECT_EQ(BoardTestStore::marker(made), BoardTestStore::idText(a));
    undo.undo();
    EXPECT_FALSE(t.boards.board(a));
    EXPECT_FALSE(BoardTestStore::exists(made));
    undo.redo();
    ASSERT_TRUE(t.boards.board(a));
    EXPECT_TRUE(BoardTestStore::exists(made));
    undo.removeAllActions();

    // Rename: the folder takes the new name and goes back on undo.
    t.boards.names().renameBoard(a, QStringLiteral("Alpha"));
    const QString alpha = t.root() + QStringLiteral("/Alpha");
    EXPECT_EQ(t.folder(a), alpha);
    EXPECT_TRUE(BoardTestStore::exists(alpha));
    undo.undo();
    EXPECT_EQ(t.folder(a), made);
    EXPECT_TRUE(BoardTestStore::exists(made));
    EXPECT_FALSE(BoardTestStore::exists(alpha));
    undo.redo();
    EXPECT_EQ(t.folder(a), alpha);

    const QUuid b = t.make(QStringLiteral("Beta"));
    const VelmCard note = t.addFileCard(b, QStringLiteral("note.md"));
    const QString beta = t.root() + QStringLiteral("/Beta");

    // Nest: Beta under Alpha moves its folder and its card's file inside Alpha's.
    t.boards.tree().moveBoard(b, a);
    const QString nested = alpha + QStringLiteral("/Beta");
    EXPECT_EQ(t.folder(b), nested);
    EXPECT_EQ(t.store.card(note.id)->filePath, nested + QStringLiteral("/note.md"));
    EXPECT_TRUE(BoardTestStore::exists(nested + QStringLiteral("/note.md")));
    undo.undo();
    EXPECT_EQ(t.folder(b), beta);
    EXPECT_TRUE(BoardTestStore::exists(beta + QStringLiteral("/note.md")));
    EXPECT_FALSE(BoardTestStore::exists(nested));
    undo.redo();
    EXPECT_EQ(t.folder(b), nested);
    EXPECT_EQ(t.board(b).parentID, a);

    // Move back out by dropping it before a top-level canvas.
    t.boards.tree().reorderBoard(b, a, false);
    EXPECT_FALSE(t.board(b).parentID);
    EXPECT_EQ(t.folder(b), beta);
    EXPECT_TRUE(BoardTestStore::exists(beta + QStringLiteral("/note.md")));
    undo.undo();
    EXPECT_EQ(t.folder(b), nested);
    undo.redo();
    EXPECT_EQ(t.folder(b), beta);
    const QList<QUuid> order{t.store.boards()[0].id, t.store.boards()[1].id};
    EXPECT_EQ(order, (QList<QUuid>{b, a}));

    // Pin: only the record changes.
    t.boards.tree().setPinned(a, true);
    EXPECT_TRUE(t.board(a).isPinned);
    undo.undo();
    EXPECT_FALSE(t.board(a).isPinned);
    undo.redo();
    EXPECT_TRUE(t.board(a).isPinned);
    EXPECT_EQ(t.folder(a), alpha);

    // Delete: the folder goes to the trash with its views; deleting is no undo step.
    t.boards.canvasViews().addCanvasView(CanvasViewKind::taskBoard, b);
    undo.removeAllActions();
    t.boards.deletion().deleteBoard(b);
    EXPECT_FALSE(t.boards.board(b));
    EXPECT_EQ(t.trashed, QStringList{beta});
    EXPECT_FALSE(t.store.card(note.id));
    EXPECT_TRUE(t.boards.canvasViews().canvasViews(b).isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(BoardTestStore::exists(alpha));
}

TEST(BoardsOnTheStore, BoardsFileFollowsEveryStepAndReadsBack)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("Alpha"));
    const QUuid b = t.make(QStringLiteral("Beta"), a);
    t.store.waitForPendingWrites();
    VelmStore reread(t.storage.path(), std::make_unique<Preferences>(t.storage.filePath(QStringLiteral("settings.ini"))));
    reread.loadBoards();
    ASSERT_EQ(reread.boards().size(), 2);
    EXPECT_EQ(reread.boards(), t.store.boards());
    EXPECT_EQ(reread.boards()[0].id == b ? reread.boards()[0].parentID : reread.boards()[1].parentID, a);
}

}  // namespace
}  // namespace tivorel::test
