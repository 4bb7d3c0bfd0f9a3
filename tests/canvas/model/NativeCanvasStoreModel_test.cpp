#include "canvas/host/NativeCanvas.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/records/VelmBoard.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tivorel {
namespace {

using test::cardAt;

// A real store on a fresh folder, loaded and past start-up, seen through the adapter.
struct StoreFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    NativeCanvasStoreModel model{store.get()};

    StoreFixture() { store->finishRestoringPersistence(); }
    VelmCard stored(const QUuid& id) const { return *store->card(id); }
};

TEST(NativeCanvasStoreModel, ShowsTheCardsOfTheActiveCanvasOnly)
{
    StoreFixture f;
    const QUuid board = QUuid::createUuid();
    const VelmCard older = cardAt(0, 0, std::nullopt, 100);
    const VelmCard newer = cardAt(300, 0, std::nullopt, 200);
    const VelmCard elsewhere = cardAt(0, 0, board);
    f.store->setCards({older, elsewhere, newer});

    QList<QUuid> ids;
    for (const VelmCard& c : f.model.visibleCards())
        ids.append(c.id);
    EXPECT_EQ(ids, (QList<QUuid>{older.id, newer.id}));
    EXPECT_EQ(f.model.recentFirstCards().first().id, newer.id);
    // A card of another canvas is still found by id.
    EXPECT_TRUE(f.model.card(elsewhere.id).has_value());

    f.store->setActiveBoardID(board);
    ASSERT_EQ(f.model.visibleCards().size(), 1);
    EXPECT_EQ(f.model.visibleCards().first().id, elsewhere.id);
    EXPECT_EQ(f.model.activeBoardID(), board);
}

// In Recently Deleted the card deleted last comes first, whenever it was made; a card the bin
// has no record of falls back to its making.
TEST(NativeCanvasStoreModel, RecentlyDeletedPutsTheLastDeletedFirst)
{
    StoreFixture f;
    VelmBoard bin = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Recently Deleted"));
    bin.role = VelmBoard::Role::recentlyDeleted;
    f.store->setBoards({bin});
    const VelmCard madeFirstDeletedLast = cardAt(0, 0, bin.id, 100);
    const VelmCard madeLastDeletedFirst = cardAt(300, 0, bin.id, 200);
    const VelmCard noRecord = cardAt(600, 0, bin.id, 150);
    f.store->setCards({madeLastDeletedFirst, noRecord, madeFirstDeletedLast});
    TrashStore& trash = f.store->library().recentlyDeleted().trash();
    trash.add(TrashStore::Entry{.cardID = madeFirstDeletedLast.id, .deletedAt = 300});
    trash.add(TrashStore::Entry{.cardID = madeLastDeletedFirst.id, .deletedAt = 250});
    f.store->setActiveBoardID(bin.id);
    ASSERT_TRUE(f.model.isViewingRecentlyDeleted());

    const auto order = [&] {
        QList<QUuid> ids;
        for (const VelmCard& c : f.model.recentFirstCards())
            ids.append(c.id);
        return ids;
    };
    EXPECT_EQ(order(), (QList<QUuid>{madeFirstDeletedLast.id, madeLastDeletedFirst.id, noRecord.id}));
}

TEST(NativeCanvasStoreModel, EveryChangeTheCanvasShowsAsksForAnUpdate)
{
    StoreFixture f;
    const VelmCard card = cardAt(0, 0);
    const std::pair<const char*, std::function<void(VelmStore&)>> cases[] = {
        {"cards", [&](VelmStore& s) { s.setCards({card}); }},
        {"active canvas", [](VelmStore& s) { s.setActiveBoardID(QUuid::createUuid()); }},
        {"selection", [&](VelmStore& s) { s.setSelectedID(card.id); }},
        {"focus request", [&](VelmStore& s) { s.requestFocus(card.id); }},
        {"view restore", [](VelmStore& s) { s.raiseViewRestoreToken(); }},
        {"layout animation", [](VelmStore& s) { s.raiseLayoutAnimationToken(); }},
        {"fresh cards", [&](VelmStore& s) { s.setFreshCardIDs({card.id}); }},
        {"tidy revision", [](VelmStore& s) { s.raiseTidyRevision(); }},
    };
    for (const auto& [name, change] : cases) {
        QSignalSpy spy(&f.model, &NativeCanvasModel::changed);
        change(*f.store);
        EXPECT_GE(spy.count(), 1) << name;
    }

    // A new multi-selection alone (every step of a marquee sweep) asks only for the picked
    // cards to be shown anew, not for a whole update pass.
    QSignalSpy passes(&f.model, &NativeCanvasModel::changed);
    QSignalSpy picks(&f.model, &NativeCanvasModel::multiSelectionChanged);
    f.store->setMultiSelection({card.id});
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(passes.count(), 0);
}

TEST(NativeCanvasStoreModel, PassesPublishedStateThrough)
{
    StoreFixture f;
    const VelmCard card = cardAt(0, 0);
    f.store->setCards({card});
    f.store->setSelectedID(card.id);
    f.store->requestFocus(card.id, true, false);
    f.store->requestFocus(card.id, true, true);
    f.store->raiseViewRestoreToken();

    EXPECT_EQ(f.model.selectedID(), card.id);
    const std::optional<CanvasFocusRequest> focus = f.model.cardFocusRequest();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->cardID, card.id);
    EXPECT_EQ(focus->token, 2);
    EXPECT_TRUE(focus->toLeftOpen);
    EXPECT_TRUE(focus->flies);
    EXPECT_EQ(f.model.viewRestoreToken(), f.store->viewRestoreToken());
    EXPECT_EQ(f.model.imageDirectory(), f.store->imageDirectory());
    EXPECT_EQ(f.model.linkPreviewRevision(), f.store->linkPreviewRevision());
    EXPECT_EQ(f.model.documentTextRevision(), f.store->documentTextRevision());
    EXPECT_FALSE(f.model.recentlyDeletedName().isEmpty());

    // The minimap preference reaches the canvas, and so do notices about files.
    QSignalSpy changed(&f.model, &NativeCanvasModel::changed);
    f.store->preferences().setShowsCanvasMinimap(true);
    EXPECT_TRUE(f.model.showsCanvasMinimap());
    EXPECT_GE(changed.count(), 1);
    f.model.setWorkspaceNotice(QStringLiteral("could not save"));
    ASSERT_TRUE(f.store->notice());
    EXPECT_EQ(f.store->notice()->message, QStringLiteral("could not save"));
}

TEST(NativeCanvasStoreModel, SelectionOperationsWriteTheStore)
{
    StoreFixture f;
    const VelmCard a = cardAt(0, 0), b = cardAt(500, 0), c = cardAt(1000, 0);
    const VelmCard otherCanvas = cardAt(0, 0, QUuid::createUuid());
    f.store->setCards({a, b, c, otherCanvas});

    f.model.toggleMultiSelection(a.id);
    f.model.toggleMultiSelection(b.id);
    f.model.toggleMultiSelection(a.id);
    EXPECT_EQ(f.store->multiSelection(), QSet<QUuid>{b.id});

    // A marquee drawn right to left still selects; cards of other canvases never are.
    f.model.selectCards(QRectF(QPointF(1100, 50), QPointF(-10, 60)), false);
    EXPECT_EQ(f.store->multiSelection(), (QSet<QUuid>{a.id, b.id, c.id}));
    f.model.selectCards(QRectF(0, 0, 10, 10), false);
    EXPECT_EQ(f.store->multiSelection(), QSet<QUuid>{a.id});
    f.model.selectCards(QRectF(1000, 0, 10, 10), true);
    EXPECT_EQ(f.store->multiSelection(), (QSet<QUuid>{a.id, c.id}));

    // Clearing an empty selection does not republish it.
    f.model.clearMultiSelection();
    EXPECT_TRUE(f.store->multiSelection().isEmpty());
    QSignalSpy spy(f.store.get(), &VelmStore::multiSelectionChanged);
    f.model.clearMultiSelection();
    EXPECT_EQ(spy.count(), 0);

    f.model.setSelectedID(b.id);
    EXPECT_EQ(f.store->selectedID(), b.id);
    f.store->setEditingInPlaceCardID(b.id);
    f.model.endEditingInPlace();
    EXPECT_FALSE(f.store->editingInPlaceCardID());
}

TEST(NativeCanvasStoreModel, MovingCarriesTheMultiSelectionAlong)
{
    StoreFixture f;
    const VelmCard a = cardAt(0, 0), b = cardAt(500, 100), loose = cardAt(900, 900);
    f.store->setCards({a, b, loose});

    f.model.moveSelection(a.id, QPointF(10, 20));
    EXPECT_EQ(QPointF(f.stored(a.id).x, f.stored(a.id).y), QPointF(10, 20));
    EXPECT_EQ(f.stored(b.id).x, 500);  // not picked: stays

    f.store->setMultiSelection({a.id, b.id});
    f.model.moveSelection(a.id, QPointF(110, 70));
    EXPECT_EQ(QPointF(f.stored(a.id).x, f.stored(a.id).y), QPointF(110, 70));
    EXPECT_EQ(QPointF(f.stored(b.id).x, f.stored(b.id).y), QPointF(600, 150));
    EXPECT_EQ(QPointF(f.stored(loose.id).x, f.stored(loose.id).y), QPointF(900, 900));

    // A card the store no longer has, or a point that is not a number, changes nothing.
    const int revision = f.store->cardsRevision();
    f.model.moveSelection(QUuid::createUuid(), QPointF(1, 1));
    f.model.moveSelection(a.id, QPointF(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(f.store->cardsRevision(), revision);
}

TEST(NativeCanvasStoreModel, CardEditsReachTheStoredCard)
{
    StoreFixture f;
    const VelmCard card = cardAt(0, 0);
    f.store->setCards({card});

    // Resizing goes through the layout, which keeps a card at least its smallest size.
    f.model.updateFrame(card.id, QRectF(5, 6, 300, 40));
    EXPECT_EQ(f.stored(card.id).height, 72);
    f.model.updateFrame(card.id, QRectF(5, 6, 300, 80));
    f.model.renameCard(card.id, QStringLiteral("计划"));
    f.model.setCardColor(card.id, 3);
    f.model.setPreviewOpen(card.id, true);
    VelmCard s = f.stored(card.id);
    EXPECT_EQ(QRectF(s.x, s.y, s.width, s.height), QRectF(5, 6, 300, 80));
    EXPECT_EQ(s.title, QStringLiteral("计划"));
    EXPECT_EQ(s.colorIndex, 3);
    EXPECT_EQ(s.previewIsOpen, true);

    f.model.setCardColor(card.id, std::nullopt);
    EXPECT_FALSE(f.stored(card.id).colorIndex);

    // Frames no card can have are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF& bad : {QRectF(0, 0, 0, 50), QRectF(0, 0, -10, 50), QRectF(nan, 0, 10, 10)}) {
        f.model.updateFrame(card.id, bad);
        s = f.stored(card.id);
        EXPECT_EQ(QRectF(s.x, s.y, s.width, s.height), QRectF(5, 6, 300, 80));
    }

    VelmCard edited = f.stored(card.id);
    edited.body = QStringLiteral("new text");
    f.model.update(edited);
    EXPECT_EQ(f.stored(card.id).body, QStringLiteral("new text"));
}

TEST(NativeCanvasStoreModel, ViewStatesAndViewportGoThroughTheStore)
{
    StoreFixture f;
    const QUuid board = QUuid::createUuid();
    f.model.updateViewState(board, CanvasViewport{100, 100, 400, 200}, 2.0);
    const CanvasViewState state = f.model.viewState(board);
    EXPECT_EQ(state.x, 300);
    EXPECT_EQ(state.y, 200);
    EXPECT_EQ(state.zoom, 2.0);
    EXPECT_EQ(state.holdsTheMiddle, true);
    EXPECT_EQ(f.model.viewState(std::nullopt).zoom, 1.0);

    f.model.setCanvasViewport(CanvasViewport{1, 2, 3, 4});
    EXPECT_EQ(f.model.canvasViewport(), (CanvasViewport{1, 2, 3, 4}));
}

TEST(NativeCanvasStoreModel, InstallsAndRemovesTheStoreHooks)
{
    test::TempStorage storage;
    VelmStore store(storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    int flushes = 0;
    {
        NativeCanvasStoreModel model(&store);
        model.setPersistenceFlushHook([&flushes] { ++flushes; });
        model.setPasteAnchorProvider([] { return std::optional<QPointF>(QPointF(7, 8)); });
        model.setOpenCardsAtQuitHook([] { return QList<QUuid>{QUuid(), QUuid()}; });
        ASSERT_TRUE(store.onPersistenceFlush);
        store.onPersistenceFlush();
        EXPECT_EQ(flushes, 1);
        ASSERT_TRUE(store.canvasPasteAnchorProvider);
        EXPECT_EQ(store.canvasPasteAnchorProvider(), QPointF(7, 8));
        EXPECT_EQ(model.openCardsAtQuit().size(), 2);
    }
    // The canvas behind the hooks is gone with the model.
    EXPECT_FALSE(store.onPersistenceFlush);
    EXPECT_FALSE(store.canvasPasteAnchorProvider);
}

TEST(NativeCanvasStoreModel, AnswersNeutrallyOnceTheStoreIsGone)
{
    StoreFixture f;
    const VelmCard card = cardAt(0, 0);
    f.store->setCards({card});
    f.store->setSelectedID(card.id);
    f.store->setMultiSelection({card.id});

    QSignalSpy spy(&f.model, &NativeCanvasModel::changed);
    f.store.reset();
    EXPECT_EQ(spy.count(), 1);  // the canvas empties itself
    EXPECT_TRUE(f.model.visibleCards().isEmpty());
    EXPECT_FALSE(f.model.card(card.id));
    EXPECT_FALSE(f.model.selectedID());
    EXPECT_TRUE(f.model.multiSelection().isEmpty());
    EXPECT_FALSE(f.model.cardFocusRequest());
    EXPECT_EQ(f.model.viewState(std::nullopt).zoom, 1.0);
    EXPECT_FALSE(f.model.imageDirectory());
    // Operations do nothing rather than crash.
    f.model.moveSelection(card.id, QPointF(1, 1));
    f.model.updateFrame(card.id, QRectF(0, 0, 10, 10));
    f.model.toggleMultiSelection(card.id);
    f.model.selectCards(QRectF(0, 0, 10, 10), true);
    f.model.updateViewState(std::nullopt, CanvasViewport{0, 0, 10, 10}, 1);
    f.model.setPasteAnchorProvider({});
}

// The canvas on a real store: cards of the shown canvas get views, and follow the store.
TEST(NativeCanvasStoreModel, DrivesTheCanvasFromTheStore)
{
    StoreFixture f;
    const QUuid board = QUuid::createUuid();
    const VelmCard a = cardAt(0, 0), b = cardAt(300, 0), away = cardAt(0, 0, board);
    f.store->setCards({a, b, away});

    NativeCanvas canvas;
    canvas.resize(800, 600);
    canvas.show();
    canvas.setModel(&f.model);
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().size() == 2; }, 5000));
    EXPECT_TRUE(canvas.document()->cardViews().contains(a.id));

    f.store->setActiveBoardID(board);
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().contains(away.id); }, 5000));
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().size() == 1; }, 5000));

    // The canvas installed its hooks on the store through the adapter.
    EXPECT_TRUE(f.store->canvasPasteAnchorProvider);
    EXPECT_TRUE(f.store->onPersistenceFlush);
}

// Raising a grouped card brings its whole group above the other cards, the card itself on top;
// a card of no group comes up alone.
TEST(NativeCanvasStoreModel, RaisingAGroupedCardRaisesItsGroup)
{
    StoreFixture f;
    const VelmCard a = cardAt(0, 0), b = cardAt(300, 0), c = cardAt(600, 0), loose = cardAt(900, 0);
    f.store->setCards({a, b, c, loose});
    AISuggestedCluster group;
    group.name = QStringLiteral("组");
    group.cardIDs = {a.id, b.id, QUuid::createUuid()};  // a member may outlive its card
    f.store->setAIClusters({group});

    NativeCanvas canvas;
    canvas.resize(1200, 600);
    canvas.show();
    canvas.setModel(&f.model);
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().size() == 4; }, 5000));
    const auto z = [&](const VelmCard& card) { return canvas.document()->cardViews().value(card.id)->zValue(); };

    canvas.document()->raiseCard(loose.id);
    canvas.document()->raiseCard(a.id);
    EXPECT_GT(z(a), z(b));
    EXPECT_GT(z(b), z(loose));
    EXPECT_LT(z(c), z(loose));

    canvas.document()->raiseCard(c.id);
    EXPECT_GT(z(c), z(a));
    EXPECT_LT(z(b), z(c));
    canvas.document()->raiseCard(QUuid::createUuid());  // no view: nothing
}

}  // namespace
}  // namespace tivorel

namespace tivorel {
namespace {

// A to-do is ticked only as the view showed it: a stale state or an index past the list
// changes nothing.
TEST(NativeCanvasStoreModel, TickingFollowsWhatTheViewShowed)
{
    StoreFixture f;
    VelmCard card = cardAt(0, 0);
    card.kind = CardKind::text;
    card.body = QStringLiteral("- [ ] milk\n- [ ] bread");
    f.store->setCards({card});
    f.model.tickToDo(card.id, 1, false);
    EXPECT_EQ(f.stored(card.id).body, QStringLiteral("- [ ] milk\n- [x] bread"));
    for (const auto& [index, shown] : {std::pair{1, false}, std::pair{2, false}, std::pair{-1, false}})
        f.model.tickToDo(card.id, index, shown);
    EXPECT_EQ(f.stored(card.id).body, QStringLiteral("- [ ] milk\n- [x] bread"));
    f.model.tickToDo(card.id, 1, true);
    EXPECT_EQ(f.stored(card.id).body, QStringLiteral("- [ ] milk\n- [ ] bread"));
}

// What the canvas draws and offers from the store: lines of the canvas on screen only, confirmed
// first and then the agents' proposals; the switch that shows them all; where cards can go.
TEST(NativeCanvasStoreModel, RelationsLinesAndDestinationsOfTheCanvasOnScreen)
{
    StoreFixture f;
    const QUuid boardID = QUuid::createUuid();
    VelmBoard board = VelmBoard::make(boardID, QStringLiteral("Plans"));
    f.store->setBoards({board});
    const VelmCard a = cardAt(0, 0), b = cardAt(300, 0), c = cardAt(600, 0), away = cardAt(0, 0, boardID);
    f.store->setCards({a, b, c, away});
    const auto relation = [](const VelmCard& from, const VelmCard& to, RelationStatus status, RelationOrigin origin) {
        CardRelation r;
        r.id = QUuid::createUuid();
        r.source.cardID = from.id;
        r.target.cardID = to.id;
        r.status = status;
        r.origin = origin;
        return r;
    };
    const CardRelation proposed = relation(a, c, RelationStatus::proposed, RelationOrigin::agent);
    const CardRelation confirmed = relation(a, b, RelationStatus::confirmed, RelationOrigin::user);
    f.store->setRelations({proposed, confirmed, relation(b, c, RelationStatus::proposed, RelationOrigin::ai),
                           relation(a, c, RelationStatus::dismissed, RelationOrigin::agent),
                           relation(a, away, RelationStatus::confirmed, RelationOrigin::user)});
    EXPECT_EQ(f.model.relationsOnActiveBoard(), (QList<CardRelation>{confirmed, proposed}));
    EXPECT_EQ(f.model.agentRelationsFrom(a.id).size(), 2);
    EXPECT_FALSE(f.model.linesAlwaysShown());

    const QList<CanvasDestination> destinations = f.model.boardsCardsCanMoveTo();
    ASSERT_EQ(destinations.size(), 1);
    EXPECT_EQ(destinations.first().boardID, boardID);

    board.linesAlwaysShown = true;
    f.store->setBoards({board});
    f.store->setActiveBoardID(boardID);
    EXPECT_TRUE(f.model.linesAlwaysShown());
    EXPECT_TRUE(f.model.relationsOnActiveBoard().isEmpty());
    ASSERT_FALSE(f.model.boardsCardsCanMoveTo().isEmpty());
    EXPECT_FALSE(f.model.boardsCardsCanMoveTo().first().boardID) << "the default canvas comes first";
}

// Moving and resizing through the canvas are undoable steps of the store's layout.
TEST(NativeCanvasStoreModel, MovesAndResizesCanBeUndone)
{
    StoreFixture f;
    const VelmCard card = cardAt(10, 20);
    f.store->setCards({card});
    f.model.moveSelection(card.id, QPointF(400, 300));
    EXPECT_EQ(f.stored(card.id).x, 400);
    ASSERT_TRUE(f.store->undoManager().canUndo());
    f.store->undoManager().undo();
    EXPECT_EQ(f.stored(card.id).x, 10);

    f.model.updateFrame(card.id, QRectF(10, 20, 500, 300));
    EXPECT_EQ(f.stored(card.id).width, 500);
    f.store->undoManager().undo();
    EXPECT_EQ(f.stored(card.id).width, 200);
}

// The view of each canvas outlives the app: the canvas writes it, the store saves it, and the
// next start opens every canvas where it was left, at its zoom.
TEST(NativeCanvasStoreModel, ViewportAndZoomSurviveARestart)
{
    test::TempStorage storage;
    const QString settings = storage.filePath(QStringLiteral("settings.ini"));
    const QUuid board = QUuid::createUuid();
    const VelmCard here = cardAt(0, 0), there = cardAt(4000, 3000, board);
    namespace geo = NativeCanvasGeometry;
    {
        VelmStore store(storage.path(), std::make_unique<Preferences>(settings));
        store.finishRestoringPersistence();
        store.setCards({here, there});
        NativeCanvasStoreModel model(&store);
        NativeCanvas canvas;
        canvas.resize(800, 600);
        canvas.show();
        canvas.setModel(&model);
        EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().size() == 1; }, 5000));
        // The stored view is put in place on the next turn of the event loop; zoom after it.
        QTest::qWait(20);
        canvas.scrollView()->setMagnificationCentred(1.5, geo::toDocument(QPointF(120, 80)));
        canvas.scrollView()->publishViewport();
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(model.viewState(std::nullopt).zoom, 1.5); }, 5000));

        store.setActiveBoardID(board);
        EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().contains(there.id); }, 5000));
        canvas.scrollView()->setMagnificationCentred(0.5, geo::toDocument(QPointF(4100, 3050)));
        canvas.scrollView()->publishViewport();
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(model.viewState(board).zoom, 0.5); }, 5000));
        store.flushPersistence();
    }

    VelmStore store(storage.path(), std::make_unique<Preferences>(settings));
    ASSERT_TRUE(store.load());
    store.loadViewStates();
    store.finishRestoringPersistence();
    NativeCanvasStoreModel model(&store);
    NativeCanvas canvas;
    canvas.resize(800, 600);
    canvas.show();
    canvas.setModel(&model);
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().size() == 1; }, 5000));
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(canvas.scrollView()->magnification(), 1.5);
    QPointF middle = canvas.scrollView()->unobscuredDocumentRect().center() - geo::toDocument(QPointF(0, 0));
    EXPECT_NEAR(middle.x(), 120, 2);
    EXPECT_NEAR(middle.y(), 80, 2);

    store.setActiveBoardID(board);
    EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().contains(there.id); }, 5000));
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(canvas.scrollView()->magnification(), 0.5); }, 5000));
    middle = canvas.scrollView()->unobscuredDocumentRect().center() - geo::toDocument(QPointF(0, 0));
    EXPECT_NEAR(middle.x(), 4100, 2);
    EXPECT_NEAR(middle.y(), 3050, 2);
}

// Emptying Recently Deleted cannot be undone, so it happens only after the person said yes;
// with nobody to ask, nothing is deleted for good.
TEST(NativeCanvasStoreModel, EmptyingRecentlyDeletedNeedsAYes)
{
    struct Case
    {
        const char* name;
        std::optional<bool> answer;  // none: no one to ask
        bool emptied;
    };
    const std::vector<Case> cases{
        {"no one to ask", std::nullopt, false},
        {"the person says no", false, false},
        {"the person says yes", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        VelmBoard bin = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Recently Deleted"));
        bin.role = VelmBoard::Role::recentlyDeleted;
        f.store->setBoards({bin});
        const VelmCard binned = cardAt(0, 0, bin.id), kept = cardAt(300, 0);
        f.store->setCards({binned, kept});
        f.store->setMultiSelection({binned.id});
        QList<int> askedAbout;
        if (c.answer) {
            f.store->confirmEmptyingTrash = [&](int count) {
                askedAbout.append(count);
                return *c.answer;
            };
        }
        ASSERT_EQ(f.model.recentlyDeletedCount(), 1);
        EXPECT_EQ(f.model.emptyRecentlyDeletedAfterAsking(), c.emptied);
        EXPECT_EQ(askedAbout, c.answer ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(f.store->card(binned.id).has_value(), !c.emptied);
        EXPECT_TRUE(f.store->card(kept.id));
        EXPECT_EQ(f.model.multiSelection().isEmpty(), c.emptied) << "the selection stays when nothing went";
    }
}

}  // namespace
}  // namespace tivorel
