#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardDeletion.h"
#include "store/boards/VelmStore_BoardOrder.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

CardRelation relationBetween(const QUuid& from, const QUuid& to)
{
    CardRelation r;
    r.source.cardID = from;
    r.target.cardID = to;
    return r;
}

TEST(BoardDeletion, RecyclesFolderAndForgetsEverythingKeptForTheCanvases)
{
    BoardTestStore t;
    const QUuid keep = t.make(QStringLiteral("Keep"));
    const QUuid gone = t.make(QStringLiteral("Gone"));
    const QUuid inner = t.make(QStringLiteral("Inner"), gone);
    const VelmCard kept = t.addFileCard(keep, QStringLiteral("k.md"));
    const VelmCard doomed = t.addFileCard(inner, QStringLiteral("d.md"));
    t.store.setRelations({relationBetween(kept.id, doomed.id)});
    t.store.viewStates()[BoardTestStore::idText(inner)] = CanvasViewState{};
    t.store.layoutStates()[BoardTestStore::idText(gone)].isTidied = true;
    t.store.aiClusterStates()[BoardTestStore::idText(inner)] = {AISuggestedCluster{}};
    t.store.aiClusterStates()[BoardTestStore::idText(keep)] = {AISuggestedCluster{}};
    QList<QUuid> closed;
    t.boards.closeCardSessions = [&](const QUuid& id) { closed << id; };
    t.store.setActiveBoardID(inner);
    const QString folder = t.folder(gone);

    t.boards.deletion().deleteBoard(gone);
    EXPECT_EQ(t.trashed, QStringList{folder});
    EXPECT_FALSE(t.boards.board(gone));
    EXPECT_FALSE(t.boards.board(inner));
    EXPECT_TRUE(t.boards.board(keep));
    EXPECT_FALSE(t.store.card(doomed.id));
    EXPECT_TRUE(t.store.card(kept.id));
    EXPECT_EQ(closed, QList<QUuid>{doomed.id});
    EXPECT_TRUE(t.store.relations().isEmpty());
    EXPECT_TRUE(t.store.viewStates().isEmpty());
    EXPECT_TRUE(t.store.layoutStates().isEmpty());
    EXPECT_EQ(t.store.aiClusterStates().keys(), QStringList{BoardTestStore::idText(keep)});
    EXPECT_EQ(t.store.activeBoardID(), std::nullopt);
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardDeletion, RefusedTrashDeletesNothing)
{
    BoardTestStore t;
    const QUuid id = t.make(QStringLiteral("Gone"));
    t.trashRefuses = true;
    t.boards.deletion().deleteBoard(id);
    EXPECT_TRUE(t.boards.board(id));
    EXPECT_EQ(t.noticeText(), L("文件夹未能移到废纸篓：%@", QStringLiteral("disk says no")));
}

TEST(BoardDeletion, FolderOutsideTheLibraryIsNeverRecycled)
{
    BoardTestStore t;
    const QString own = t.storage.path() + QStringLiteral("/MyOwnFolder");
    QDir().mkpath(own);
    QList<VelmBoard> boards = t.store.boards();
    VelmBoard referenced = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Ref"), std::nullopt, own);
    boards.append(referenced);
    t.store.setBoards(boards);

    t.boards.deletion().deleteBoard(referenced.id);
    EXPECT_TRUE(t.trashed.isEmpty());
    EXPECT_TRUE(BoardTestStore::exists(own));
    EXPECT_FALSE(t.boards.board(referenced.id));
}

TEST(BoardOrder, RecencyLiftsParentsAndSortsNewestFirst)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const QUuid b = t.make(QStringLiteral("B"));
    const QUuid bChild = t.make(QStringLiteral("BChild"), b);
    // Both made "now" by the fixed clock; a card on the sub-canvas edited later lifts B.
    VelmCard card;
    card.boardID = bChild;
    card.createdAt = 800000100.0;
    VelmCard visited;
    visited.boardID = a;
    visited.createdAt = 1.0;
    visited.linkHistory = QList<LinkVisit>{LinkVisit{.visitedAt = 800000050.0}};
    t.store.setCards({card, visited});
    t.boards.order().setBoardsArrangedByHand(false);

    const auto recency = t.boards.order().boardRecency();
    EXPECT_EQ(recency.value(b), 800000100.0);
    EXPECT_EQ(recency.value(a), 800000050.0);
    const QList<VelmBoard> roots = t.boards.order().unpinnedRootBoards();
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[0].id, b);

    t.boards.order().setBoardsArrangedByHand(true);
    EXPECT_EQ(t.boards.order().unpinnedRootBoards()[0].id, t.store.boards()[0].id);
}

TEST(BoardOrder, SortByNewestWithoutChangeLeavesNoUndo)
{
    BoardTestStore t;
    t.make(QStringLiteral("A"));
    QList<VelmBoard> boards = t.store.boards();
    boards.append(VelmBoard::make(QUuid::createUuid(), QStringLiteral("NoFolder")));
    t.store.setBoards(boards);
    t.boards.order().setBoardsArrangedByHand(false);
    t.boards.order().sortBoardsByNewest();
    EXPECT_TRUE(t.boards.order().boardsArrangedByHand());
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(BoardOrder, UndoingASortReordersTheCanvasesThereAreNow)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    const VelmBoard x = VelmBoard::make(QUuid::createUuid(), QStringLiteral("X"));
    const VelmBoard y = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Y"));
    t.store.setBoards({x, y, t.board(a)});
    t.boards.order().sortBoardsByNewest();
    auto order = [&t] {
        QList<QUuid> ids;
        for (const VelmBoard& b : t.store.boards())
            ids << b.id;
        return ids;
    };
    // Only A has a folder, so it is the newest.
    ASSERT_EQ(order(), (QList<QUuid>{a, x.id, y.id}));
    ASSERT_TRUE(t.store.undoManager().canUndo());

    // Meanwhile, with no undo of their own: X is deleted and a scan finds a new canvas N.
    const VelmBoard n = VelmBoard::make(QUuid::createUuid(), QStringLiteral("N"));
    QList<VelmBoard> now = t.store.boards();
    now.removeAt(1);
    now << n;
    t.store.setBoards(now);

    t.store.undoManager().undo();
    EXPECT_EQ(order(), (QList<QUuid>{y.id, a, n.id}));
    t.store.undoManager().redo();
    EXPECT_EQ(order(), (QList<QUuid>{a, y.id, n.id}));
}

}  // namespace
}  // namespace tivorel::test
