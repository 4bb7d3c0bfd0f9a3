#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_BoardTree.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

TEST(BoardNames, ProblemCheckComparesSiblingsIgnoringCaseAndAccents)
{
    BoardTestStore t;
    const QUuid cafe = t.make(QStringLiteral("Café"));
    const QUuid other = t.make(QStringLiteral("Other"));
    const QUuid child = t.make(QStringLiteral("Inner"), other);
    struct Case { const char* what; QString name; std::optional<QUuid> id; bool refused; };
    const std::vector<Case> cases{
        {"empty", QStringLiteral("  "), other, true},
        {"accent and case", QStringLiteral("CAFE"), other, true},
        {"own name", QStringLiteral("Café"), cafe, false},
        {"other parent", QStringLiteral("Café"), child, false},
        {"default name at top level", t.boards.creation().defaultBoardName(), other, true},
        {"default may take a child's name", QStringLiteral("Inner"), std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.boards.names().problemWithBoardName(c.name, c.id).has_value(), c.refused) << c.what;
}

TEST(BoardNames, RenameMovesFolderChildrenAndCanvasCardsAndUndoes)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("Alpha"));
    const QUuid child = t.make(QStringLiteral("Child"), a);
    const VelmCard note = t.addFileCard(child, QStringLiteral("n.md"));
    VelmCard portal;
    portal.canvasPortalID = a;
    portal.title = QStringLiteral("Alpha");
    QList<VelmCard> cards = t.store.cards();
    cards.append(portal);
    t.store.setCards(cards);

    t.boards.names().renameBoard(a, QStringLiteral("  Beta "));
    EXPECT_EQ(t.board(a).name, QStringLiteral("Beta"));
    EXPECT_EQ(t.folder(a), t.root() + QStringLiteral("/Beta"));
    EXPECT_TRUE(t.folder(child).startsWith(t.root() + QStringLiteral("/Beta/")));
    EXPECT_TRUE(BoardTestStore::exists(t.store.card(note.id)->filePath.value()));
    EXPECT_EQ(t.store.card(portal.id)->title, QStringLiteral("Beta"));

    t.store.undoManager().undo();
    EXPECT_EQ(t.board(a).name, QStringLiteral("Alpha"));
    EXPECT_EQ(t.folder(a), t.root() + QStringLiteral("/Alpha"));
    t.store.undoManager().redo();
    EXPECT_EQ(t.board(a).name, QStringLiteral("Beta"));
}

TEST(BoardNames, RenameOntoATakenFolderChangesNothing)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("Alpha"));
    QDir().mkpath(t.root() + QStringLiteral("/Taken"));
    t.boards.names().renameBoard(a, QStringLiteral("Taken"));
    EXPECT_EQ(t.board(a).name, QStringLiteral("Alpha"));
    EXPECT_EQ(t.noticeText(), L("无法重命名：已经有一个叫这个名字的文件夹了。"));
    EXPECT_FALSE(t.store.undoManager().canUndo());
    // Same name with spaces: nothing to do.
    t.boards.names().renameBoard(a, QStringLiteral(" Alpha "));
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardTree, MoveUnderAnotherCanvasMovesFolderUnpinsAndUndoes)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid b = t.make(QStringLiteral("B"));
    const VelmCard note = t.addFileCard(b, QStringLiteral("n.md"));
    t.boards.tree().setPinned(b, true);
    const int place = t.boards.indexOfBoard(b);

    t.boards.tree().moveBoard(b, a);
    EXPECT_EQ(t.board(b).parentID, a);
    EXPECT_FALSE(t.board(b).isPinned);
    EXPECT_EQ(t.folder(b), t.folder(a) + QStringLiteral("/B"));
    EXPECT_TRUE(BoardTestStore::exists(*t.store.card(note.id)->filePath));
    EXPECT_EQ(t.boards.indexOfBoard(b), place);

    t.store.undoManager().undo();
    EXPECT_EQ(t.board(b).parentID, std::nullopt);
    EXPECT_TRUE(t.board(b).isPinned);
    EXPECT_EQ(t.folder(b), t.root() + QStringLiteral("/B"));
    EXPECT_TRUE(BoardTestStore::exists(t.folder(b) + QStringLiteral("/n.md")));
}

TEST(BoardTree, RefusesCyclesAndDeeperNesting)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid child = t.make(QStringLiteral("Child"), a);
    const QUuid b = t.make(QStringLiteral("B"));
    const QUuid bChild = t.make(QStringLiteral("BChild"), b);
    const QList<VelmBoard> before = t.store.boards();

    // A canvas dropped beside its own sub-canvas would become its own parent.
    t.boards.tree().reorderBoard(a, child, true);
    ASSERT_TRUE(t.store.toast());
    EXPECT_EQ(t.store.toast()->text, L("画布不能放进它自己里面。"));
    // A canvas with sub-canvases may not go one level down, by move or by reorder.
    t.store.setToast(std::nullopt);
    t.boards.tree().moveBoard(b, a);
    EXPECT_EQ(t.store.toast()->text, L("画布只能套一层，先把里面的画布移出来。"));
    t.boards.tree().reorderBoard(b, child, false);
    // Under a sub-canvas: refused silently.
    t.boards.tree().moveBoard(b, bChild);

    EXPECT_EQ(t.store.boards(), before);
    EXPECT_TRUE(BoardTestStore::exists(t.root() + QStringLiteral("/B/BChild")));
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardTree, ReorderAcrossParentsMovesFolderAndUndoes)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid child = t.make(QStringLiteral("Child"), a);
    const QUuid b = t.make(QStringLiteral("B"));
    t.boards.tree().setPinned(b, true);

    // A sub-canvas dropped beside a top-level canvas becomes top-level.
    t.boards.tree().reorderBoard(child, b, true);
    EXPECT_EQ(t.board(child).parentID, std::nullopt);
    EXPECT_EQ(t.folder(child), t.root() + QStringLiteral("/Child"));
    EXPECT_EQ(t.boards.indexOfBoard(child), t.boards.indexOfBoard(b) + 1);
    EXPECT_TRUE(t.boards.order().boardsArrangedByHand());

    t.store.undoManager().undo();
    EXPECT_EQ(t.board(child).parentID, a);
    EXPECT_EQ(t.folder(child), t.folder(a) + QStringLiteral("/Child"));

    // A pinned canvas dropped beside a sub-canvas loses its pin.
    t.boards.tree().reorderBoard(b, child, false);
    EXPECT_EQ(t.board(b).parentID, a);
    EXPECT_FALSE(t.board(b).isPinned);
}

TEST(BoardTree, FolderClashRefusesReorderAndMove)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid b = t.make(QStringLiteral("B"));
    const QUuid inner = t.make(QStringLiteral("Inner"), b);
    QDir().mkpath(t.folder(a) + QStringLiteral("/Inner"));
    t.boards.tree().moveBoard(inner, a);
    EXPECT_EQ(t.noticeText(), L("无法移动画布：目标位置存在同名文件夹。"));
    const QUuid aChild = t.make(QStringLiteral("X"), a);
    t.boards.tree().reorderBoard(inner, aChild, true);
    EXPECT_EQ(t.noticeText(), L("那里已经有一个同名的画布，先改个名字。"));
    EXPECT_EQ(t.board(inner).parentID, b);
    EXPECT_EQ(t.folder(inner), t.folder(b) + QStringLiteral("/Inner"));
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardTree, PinRules)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid child = t.make(QStringLiteral("Child"), a);
    t.boards.tree().setPinned(a, false);      // already unpinned
    t.boards.tree().setPinned(child, true);   // sub-canvases are not pinned
    EXPECT_FALSE(t.store.undoManager().canUndo());
    t.boards.tree().setPinned(a, true);
    EXPECT_TRUE(t.board(a).isPinned);
    EXPECT_EQ(t.store.undoManager().undoActionName(), L("加入收藏"));
    t.store.undoManager().undo();
    EXPECT_FALSE(t.board(a).isPinned);
    t.store.undoManager().redo();
    EXPECT_TRUE(t.board(a).isPinned);
}

}  // namespace
}  // namespace tivorel::test
