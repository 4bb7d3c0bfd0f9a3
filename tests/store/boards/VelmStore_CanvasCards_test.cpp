#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCardMoves.h"
#include "store/boards/VelmStore_BoardNames.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasCardMoves.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/boards/VelmStore_SubCanvases.h"
#include "store/layout/VelmStore_Grouping.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

using Above = VelmStore_CanvasCards::Above;
using Trail = QList<VelmStore_CanvasCards::TrailEntry>;

VelmCard cardAt(const std::optional<QUuid>& board, double x, double y)
{
    VelmCard card;
    card.boardID = board;
    card.x = x;
    card.y = y;
    card.width = 100;
    card.height = 80;
    return card;
}

void append(VelmStore& store, const QList<VelmCard>& more)
{
    QList<VelmCard> cards = store.cards();
    cards.append(more);
    store.setCards(cards);
}

TEST(CanvasCards, PlacedOnceOnTheParentAndUndoable)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    VelmStore_CanvasCards& portals = t.boards.canvasCards();

    const auto first = portals.placeCanvasCard(top, std::nullopt, QPointF(5, 6));
    ASSERT_TRUE(first);
    EXPECT_EQ(portals.placeCanvasCard(top, std::nullopt, std::nullopt), first);
    const VelmCard placed = *t.store.card(*first);
    EXPECT_FALSE(placed.boardID);
    EXPECT_EQ(placed.title, QStringLiteral("Top"));
    EXPECT_EQ(QPointF(placed.x, placed.y), QPointF(5, 6));
    EXPECT_EQ(QSizeF(placed.width, placed.height), VelmStore_CanvasCards::canvasCardSize);

    const QUuid missing = QUuid::createUuid();
    const auto forSub = portals.placeCanvasCard(sub, missing, std::nullopt);
    ASSERT_TRUE(forSub);
    EXPECT_EQ(t.store.card(*forSub)->boardID, top);
    EXPECT_EQ(t.store.card(*forSub)->capturedFromCardID, missing);
    EXPECT_FALSE(portals.placeCanvasCard(QUuid::createUuid(), std::nullopt, std::nullopt));

    t.store.undoManager().undo();
    EXPECT_FALSE(t.store.card(*forSub));
    t.store.undoManager().redo();
    EXPECT_TRUE(t.store.card(*forSub));

    // Renaming the canvas renames its card.
    t.boards.names().renameBoard(top, QStringLiteral("Renamed"));
    EXPECT_EQ(t.store.card(*first)->title, QStringLiteral("Renamed"));
}

TEST(CanvasCards, StartWithTheColourChosenForNotes)
{
    BoardTestStore t;
    const QUuid plain = t.make(QStringLiteral("Plain"));
    const QUuid coloured = t.make(QStringLiteral("Coloured"));
    VelmStore_CanvasCards& portals = t.boards.canvasCards();

    const auto first = portals.placeCanvasCard(plain, std::nullopt, QPointF(0, 0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(t.store.card(*first)->colorIndex);

    t.store.preferences().settings().setValue(QStringLiteral("cardDefaultColor.note"), QStringLiteral("5"));
    const auto second = portals.placeCanvasCard(coloured, std::nullopt, QPointF(600, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(t.store.card(*second)->colorIndex, 5);
}

TEST(CanvasCards, ACardOpensItsCanvasAndShowingItLeadsBackToTheCard)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    VelmStore_CanvasCards& portals = t.boards.canvasCards();
    const QUuid cardID = *portals.placeCanvasCard(sub, std::nullopt, QPointF(10, 10));

    t.store.setActiveBoardID(top);
    t.store.setQuery(QStringLiteral("find"));
    t.store.setSelectedID(cardID);
    portals.enterCanvas(*t.store.card(cardID)->canvasPortalID);
    EXPECT_EQ(t.store.activeBoardID(), sub);
    EXPECT_TRUE(t.store.query().isEmpty());
    EXPECT_FALSE(t.store.selectedID());

    portals.enterCanvas(QUuid::createUuid());  // no such canvas: nothing happens
    EXPECT_EQ(t.store.activeBoardID(), sub);

    portals.showCanvasCard(sub);
    EXPECT_EQ(t.store.activeBoardID(), top);
    ASSERT_TRUE(t.store.cardFocusRequest());
    EXPECT_EQ(t.store.cardFocusRequest()->cardID, cardID);
    EXPECT_EQ(t.store.cards().size(), 1);  // the existing card is shown, no second one made
}

TEST(CanvasCards, TrailAndLeavingFollowTheCanvasAbove)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    VelmStore_CanvasCards& portals = t.boards.canvasCards();
    const QString inbox = t.store.boardOps().summary().nameOfBoard(std::nullopt);

    t.store.setActiveBoardID(top);
    EXPECT_EQ(portals.canvasTrail(), (Trail{{top, QStringLiteral("Top")}}));
    EXPECT_EQ(portals.canvasAbove(top), Above{});
    portals.leaveCanvas();
    EXPECT_EQ(t.store.activeBoardID(), top);

    const QUuid card = *portals.placeCanvasCard(top, std::nullopt, QPointF(0, 0));
    t.store.setActiveBoardID(sub);
    EXPECT_EQ(portals.canvasTrail(),
              (Trail{{std::nullopt, inbox}, {top, QStringLiteral("Top")}, {sub, QStringLiteral("Sub")}}));
    portals.leaveCanvas();  // the sub-canvas has no card: its parent shows, nothing focused
    EXPECT_EQ(t.store.activeBoardID(), top);
    EXPECT_FALSE(t.store.cardFocusRequest());
    portals.leaveCanvas();
    EXPECT_FALSE(t.store.activeBoardID());
    EXPECT_EQ(t.store.cardFocusRequest()->cardID, card);
    EXPECT_TRUE(portals.canvasTrail().isEmpty());

    // Parents that point at each other stop the trail after one round.
    QList<VelmBoard> boards = t.store.boards();
    for (VelmBoard& b : boards)
        b.parentID = b.id == top ? std::optional(sub) : std::optional(top);
    t.store.setBoards(boards);
    t.store.setActiveBoardID(sub);
    EXPECT_EQ(portals.canvasTrail().size(), 2);
}

TEST(CanvasCardMoves, SelectionBecomesASubCanvasWithItsFilesInOneUndoStep)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    t.store.setActiveBoardID(top);
    VelmCard a = t.addFileCard(top, QStringLiteral("a.md"));
    VelmCard b = t.addFileCard(top, QStringLiteral("b.md"));
    QList<VelmCard> cards = t.store.cards();
    cards[0].x = 300;
    cards[0].y = 40;
    cards[1].x = 120;
    cards[1].y = 500;
    t.store.setCards(cards);
    const QUuid portal = *t.boards.canvasCards().placeCanvasCard(
        *t.boards.subCanvases().makeSubCanvas(QStringLiteral("Other"), top), std::nullopt, QPointF(0, 0));
    t.store.undoManager().removeAllActions();
    t.store.setMultiSelection({a.id, b.id, portal});
    ASSERT_TRUE(t.boards.canvasCardMoves().canMoveSelectionIntoNewCanvas());

    const auto made = t.boards.canvasCardMoves().moveSelectionIntoNewCanvas();
    ASSERT_TRUE(made);
    EXPECT_EQ(t.board(*made).name, L("新子画布"));
    EXPECT_EQ(t.board(*made).parentID, top);
    const QString folder = t.folder(*made);
    for (const QUuid& id : {a.id, b.id}) {
        const VelmCard moved = *t.store.card(id);
        EXPECT_EQ(moved.boardID, *made);
        ASSERT_TRUE(moved.filePath);
        EXPECT_TRUE(moved.filePath->startsWith(folder + u'/'));
        EXPECT_TRUE(BoardTestStore::exists(*moved.filePath));
    }
    EXPECT_EQ(t.store.card(portal)->boardID, top);
    EXPECT_TRUE(t.store.multiSelection().isEmpty());
    const auto newCard = t.boards.canvasCards().canvasCard(*made);
    ASSERT_TRUE(newCard);
    EXPECT_EQ(QPointF(newCard->x, newCard->y), QPointF(120, 40));

    t.store.undoManager().undo();
    EXPECT_FALSE(t.boards.board(*made));
    EXPECT_FALSE(t.boards.canvasCards().canvasCard(*made));
    for (const QUuid& id : {a.id, b.id}) {
        const VelmCard back = *t.store.card(id);
        EXPECT_EQ(back.boardID, top);
        EXPECT_TRUE(back.filePath->startsWith(t.folder(top) + u'/'));
        EXPECT_TRUE(BoardTestStore::exists(*back.filePath));
    }

    // A move's undo has no redo: redo brings the canvas and its card back, and the cards stay
    // where they are with their files beside them.
    t.store.undoManager().redo();
    ASSERT_TRUE(t.boards.board(*made));
    EXPECT_TRUE(t.boards.canvasCards().canvasCard(*made));
    for (const QUuid& id : {a.id, b.id}) {
        const VelmCard again = *t.store.card(id);
        EXPECT_TRUE(again.filePath->startsWith(t.folder(again.boardID.value()) + u'/'));
        EXPECT_TRUE(BoardTestStore::exists(*again.filePath));
    }
}

TEST(CanvasCardMoves, RefusalsOnSubCanvasesAndWithoutALibrary)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    const VelmCard card = t.addFileCard(sub, QStringLiteral("n.md"));
    t.store.setActiveBoardID(sub);
    t.store.setMultiSelection({card.id});
    EXPECT_FALSE(t.boards.canvasCardMoves().canMoveSelectionIntoNewCanvas());
    const qsizetype count = t.store.boards().size();
    EXPECT_FALSE(t.boards.canvasCardMoves().moveSelectionIntoNewCanvas());
    EXPECT_EQ(t.noticeText(), L("子画布里暂时不能再放子画布。"));
    EXPECT_EQ(t.store.boards().size(), count);

    BoardTestStore none(false);
    const VelmCard loose = cardAt(std::nullopt, 0, 0);
    none.store.setCards({loose});
    none.store.setMultiSelection({loose.id});
    EXPECT_FALSE(none.boards.canvasCardMoves().moveSelectionIntoNewCanvas());
    EXPECT_EQ(none.noticeText(), L("先选一个存卡片的文件夹（侧栏底部），才能这样做。"));
}

TEST(CanvasCardMoves, DroppingOnACanvasCardMovesTheSelectionButNeverCanvasCards)
{
    BoardTestStore t;
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid other = t.make(QStringLiteral("Other"));
    const QUuid portal = *t.boards.canvasCards().placeCanvasCard(top, std::nullopt, QPointF(0, 0));
    const QUuid otherPortal = *t.boards.canvasCards().placeCanvasCard(other, std::nullopt, QPointF(600, 0));
    const VelmCard a = cardAt(std::nullopt, 10, 400);
    const VelmCard b = cardAt(std::nullopt, 300, 400);
    const VelmCard alone = cardAt(std::nullopt, 600, 400);
    append(t.store, {a, b, alone});

    t.store.setCardUnderTheHand(portal);
    EXPECT_FALSE(t.boards.canvasCardMoves().dropIntoCanvasCard(otherPortal));
    EXPECT_FALSE(t.boards.canvasCardMoves().dropIntoCanvasCard(portal));

    t.store.setMultiSelection({a.id, b.id, otherPortal});
    EXPECT_TRUE(t.boards.canvasCardMoves().dropIntoCanvasCard(a.id));
    EXPECT_EQ(t.store.card(a.id)->boardID, top);
    EXPECT_EQ(t.store.card(b.id)->boardID, top);
    EXPECT_FALSE(t.store.card(otherPortal)->boardID);
    EXPECT_EQ(t.store.card(alone.id)->boardID, std::nullopt);
    EXPECT_EQ(t.store.toast()->text, L("已放进「%@」· %d 张", QStringLiteral("Top"), 2));
    EXPECT_FALSE(t.store.cardUnderTheHand());

    t.store.setCardUnderTheHand(portal);
    EXPECT_TRUE(t.boards.canvasCardMoves().dropIntoCanvasCard(alone.id));
    EXPECT_EQ(t.store.card(alone.id)->boardID, top);
}

TEST(CardMoves, ReferencedAndSharedFilesStayWhereTheyAre)
{
    BoardTestStore t;
    const QUuid from = t.make(QStringLiteral("From"));
    const QUuid to = t.make(QStringLiteral("To"));
    VelmCard own = t.addFileCard(from, QStringLiteral("own.md"));
    VelmCard shared = t.addFileCard(from, QStringLiteral("shared.png"));
    VelmCard duplicate = shared;
    duplicate.id = QUuid::createUuid();
    QFile outside(t.storage.filePath(QStringLiteral("outside.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    VelmCard referenced;
    referenced.boardID = from;
    referenced.filePath = outside.fileName();
    referenced.isExternalFileReference = true;
    append(t.store, {duplicate, referenced});

    const auto moves = t.boards.cardMoves().moveCardsKeepingMoves({own.id, shared.id, referenced.id}, to);
    EXPECT_EQ(moves.size(), 3);
    EXPECT_EQ(t.store.card(own.id)->filePath, t.folder(to) + QStringLiteral("/own.md"));
    EXPECT_EQ(t.store.card(shared.id)->filePath, shared.filePath);
    EXPECT_EQ(t.store.card(referenced.id)->filePath, outside.fileName());
    EXPECT_TRUE(BoardTestStore::exists(outside.fileName()));
    EXPECT_TRUE(BoardTestStore::exists(*shared.filePath));
    EXPECT_EQ(t.store.toast()->text, L("已移到「%@」", QStringLiteral("To")));
}

TEST(CanvasMiniature, SnapshotDescribesTheCanvasAndFollowsChanges)
{
    BoardTestStore t;
    const QUuid c = t.make(QStringLiteral("Mini"));
    EXPECT_FALSE(t.boards.miniature().canvasPortalSnapshot(QUuid::createUuid()));
    auto empty = t.boards.miniature().canvasPortalSnapshot(c);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tiles.isEmpty());
    EXPECT_FALSE(empty->updated);

    QList<VelmCard> cards;
    for (int i = 0; i < 25; ++i) {
        VelmCard card = cardAt(c, i * 10, 0);
        card.createdAt = 1000 + i;
        card.title = QStringLiteral("Card %1").arg(i);
        cards << card;
    }
    cards[24].title = QStringLiteral("## ") + QString(60, u'x');
    cards[23].title = QStringLiteral(" # - * ");
    VelmCard elsewhere = cardAt(std::nullopt, 0, 0);
    cards << elsewhere;
    t.store.setCards(cards);
    AISuggestedCluster group;
    group.cardIDs = {cards[0].id, elsewhere.id};
    AISuggestedCluster away;
    away.cardIDs = {elsewhere.id};
    t.store.grouping().commitClusters({group, away}, c);

    const auto snapshot = t.boards.miniature().canvasPortalSnapshot(c);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->tiles.size(), 25);
    EXPECT_EQ(snapshot->cardCount, 25);
    EXPECT_EQ(snapshot->updated, 1024.0);
    ASSERT_EQ(snapshot->recent.size(), 10);
    EXPECT_EQ(snapshot->recent[0], QString(48, u'x'));
    EXPECT_EQ(snapshot->recent[1], QStringLiteral("Card 22"));
    EXPECT_EQ(snapshot->groups, (QList<QRectF>{QRectF(-14, -14, 128, 108)}));

    t.boards.names().renameBoard(c, QStringLiteral("Renamed"));
    EXPECT_EQ(t.boards.miniature().canvasPortalSnapshot(c)->name, QStringLiteral("Renamed"));
    cards[0].colorIndex = 3;
    t.store.setCards(cards);
    EXPECT_NE(*t.boards.miniature().canvasPortalSnapshot(c), *snapshot);

    t.boards.miniature().liveRun = [](const QUuid&) {
        return std::optional(VelmStore_CanvasMiniature::RunLine{QString(), 2, 8});
    };
    const auto running = t.boards.miniature().canvasPortalSnapshot(c);
    EXPECT_EQ(running->activity, L("正在想怎么做"));
    EXPECT_EQ(running->steps, (CanvasPortalSnapshot::Steps{2, 8}));
    EXPECT_FALSE(running->findings);
}

}  // namespace
}  // namespace tivorel::test
