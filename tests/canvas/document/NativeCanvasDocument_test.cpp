#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::waitUntil;
using test::O;

// A document on a real scroll view of 800 × 600, without a window of its own.
struct DocumentFixture
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};
    QList<QUuid> exits;

    DocumentFixture()
    {
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        document.playExit = [this](NativeCardView* v) {
            exits.append(v->card().id);
            document.removeItem(v);
            v->deleteLater();
        };
    }
    void sync() { document.sync(model.visibleCards(), &model, &scroll); }
    void settle()
    {
        EXPECT_TRUE(test::waitUntil([&] { return !document.buildingIsScheduled() && !document.theCanvasIsStillArriving(); }, 5000));
    }
};

TEST(NativeCanvasDocument, BuildsUpdatesAndRemovesCardViews)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.sync();
    ASSERT_EQ(f.document.cardViews().size(), 3);
    NativeCardView* first = f.document.cardViews().value(f.model.cards[0].id);

    // A changed card is synced in place, not rebuilt.
    f.model.cards[0].x = 40;
    const int builtBefore = NativeCanvasDocument::cardsBuilt;
    f.sync();
    EXPECT_EQ(f.document.cardViews().value(f.model.cards[0].id), first);
    EXPECT_EQ(first->card().x, 40);
    EXPECT_EQ(NativeCanvasDocument::cardsBuilt, builtBefore);

    // Removing some cards fades each out; emptying the canvas removes every view at once.
    const QUuid gone = f.model.cards.takeLast().id;
    f.sync();
    EXPECT_EQ(f.exits, QList<QUuid>{gone});
    EXPECT_EQ(f.document.cardViews().size(), 2);
    f.model.cards.clear();
    f.sync();
    EXPECT_EQ(f.exits.size(), 1);
    EXPECT_TRUE(f.document.cardViews().isEmpty());
}

TEST(NativeCanvasDocument, CardViewsStackInCardOrderEvenWhenBuiltLate)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(50, 50), makeCard(100, 100)};
    f.sync();
    const auto& views = f.document.cardViews();
    EXPECT_LT(views.value(f.model.cards[0].id)->zValue(), views.value(f.model.cards[1].id)->zValue());
    EXPECT_LT(views.value(f.model.cards[1].id)->zValue(), views.value(f.model.cards[2].id)->zValue());
    // The front-most card answers for a point where all three overlap.
    EXPECT_EQ(f.document.cardUnder(QPointF(O + 120, O + 110))->card().id, f.model.cards[2].id);
    // A card fading out is looked through.
    views.value(f.model.cards[2].id)->setOpacity(0.05);
    EXPECT_EQ(f.document.cardUnder(QPointF(O + 120, O + 110))->card().id, f.model.cards[1].id);
    EXPECT_EQ(f.document.cardUnder(QPointF(O - 10, O - 10)), nullptr);
}

TEST(NativeCanvasDocument, SwitchingBoardsParksViewsAndReturningWakesThem)
{
    DocumentFixture f;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    f.model.cards = {makeCard(0, 0, 200, 120, a), makeCard(300, 0, 200, 120, a), makeCard(0, 0, 200, 120, b)};
    f.model.board = a;
    f.sync();
    NativeCardView* parked = f.document.cardViews().value(f.model.cards[0].id);
    ASSERT_TRUE(parked);

    f.model.board = b;
    f.sync();
    EXPECT_TRUE(f.document.theCanvasIsStillArriving());
    EXPECT_TRUE(f.document.cardViews().isEmpty());
    f.sync();  // a pass while arriving changes nothing
    EXPECT_TRUE(f.document.cardViews().isEmpty());
    f.settle();
    ASSERT_EQ(f.document.cardViews().size(), 1);
    EXPECT_EQ(f.document.parkedBoardCount(), 1);

    const int builtBefore = NativeCanvasDocument::cardsBuilt;
    f.model.board = a;
    f.sync();
    f.settle();
    EXPECT_EQ(f.document.cardViews().size(), 2);
    EXPECT_EQ(f.document.cardViews().value(f.model.cards[0].id), parked) << "the parked view comes back";
    EXPECT_EQ(NativeCanvasDocument::cardsBuilt, builtBefore);
}

TEST(NativeCanvasDocument, AtMostThreeLeftBoardsKeepTheirViews)
{
    DocumentFixture f;
    QList<QUuid> boards;
    for (int i = 0; i < 5; ++i) {
        boards.append(QUuid::createUuid());
        f.model.cards.append(makeCard(0, 0, 200, 120, boards.last()));
    }
    for (const QUuid& board : boards) {
        f.model.board = board;
        f.sync();
        f.settle();
    }
    EXPECT_EQ(f.document.parkedBoardCount(), NativeCanvasDocument::parkedBoardCap);
}

TEST(NativeCanvasDocument, LargeCanvasBuildsAroundTheViewportAndCapsLiveViews)
{
    DocumentFixture f;
    // Every clock read takes 5 ms, so the time budgets run out after a few cards.
    double now = 0;
    f.document.clock = [&now] { return now += 0.005; };
    // A 30 × 30 grid of cards 400 points apart, the viewport over its top-left corner.
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col)
            f.model.cards.append(makeCard(col * 400, row * 400));
    }
    // Zoomed out, the area around the view holds more cards than may be live at once.
    f.scroll.setTransform(QTransform::fromScale(0.2, 0.2));
    f.scroll.setVisibleOrigin(QPointF(O, O));
    f.sync();
    f.settle();
    const QRectF viewport = f.scroll.unobscuredDocumentRect();
    for (const VelmCard& c : f.model.cards) {
        if (NativeCanvasGeometry::meets(NativeCanvasGeometry::documentRect(c), viewport)) {
            EXPECT_TRUE(f.document.cardViews().contains(c.id)) << "a card in view has a view";
        }
    }
    EXPECT_LE(f.document.cardViews().size(), NativeCanvasLazyBuilding::liveViewCap) << "far cards wait";
    EXPECT_GT(f.document.cardsWaitingToBeBuilt().size(), 500);

    // Scrolling far away releases views beyond the cap and keeps them for reuse.
    f.scroll.setVisibleOrigin(QPointF(O + 8000, O + 8000));
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), 0.2);
    f.settle();
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), 0.2);
    f.settle();
    EXPECT_LE(f.document.cardViews().size(), NativeCanvasLazyBuilding::liveViewCap);
    EXPECT_FALSE(f.document.farParkedOrder().isEmpty());
    for (const QUuid& id : f.document.farParkedOrder())
        EXPECT_TRUE(f.document.cardsWaitingToBeBuilt().contains(id)) << "a far-parked card also waits";
}

// Views released for distance are kept for reuse, at most 160, those released longest ago
// going first; a card whose view was dropped still waits and is built afresh, while a kept view
// comes back as it was. The card in use, selected and being typed in, is never released.
TEST(NativeCanvasDocument, FarParkedViewsAreCappedDroppingTheOldestAndSparingTheCardInUse)
{
    DocumentFixture f;
    // A canvas of 150 cards is built whole.
    for (int i = 0; i < 150; ++i)
        f.model.cards.append(makeCard((i % 15) * 300, (i / 15) * 200));
    f.sync();
    f.settle();
    ASSERT_EQ(f.document.cardViews().size(), 150);
    const QUuid inUse = f.model.cards[0].id;
    f.document.cardViews().value(inUse)->beginEditingInPlace();
    ASSERT_EQ(f.model.selected, inUse);

    // The view moves far away from every card, and the cards near it need room.
    f.scroll.setVisibleOrigin(QPointF(O + 20000, O + 20000));
    const QRectF far = f.scroll.unobscuredDocumentRect();
    f.document.releaseFarCards(200, far);
    EXPECT_TRUE(f.document.cardViews().contains(inUse)) << "the card in use keeps its view";
    EXPECT_TRUE(f.document.cardViews().value(inUse)->isEditingInPlace());
    const QList<QUuid> firstReleased = f.document.farParkedOrder();
    ASSERT_EQ(firstReleased.size(), 149);

    // More cards come and are released in turn: only the newest 160 released views are kept.
    for (int i = 0; i < 150; ++i)
        f.model.cards.append(makeCard((i % 15) * 300, 3000 + (i / 15) * 200));
    f.sync();
    f.document.releaseFarCards(200, far);
    const QList<QUuid>& kept = f.document.farParkedOrder();
    ASSERT_EQ(kept.size(), NativeCanvasLazyBuilding::farParkedCap);
    EXPECT_EQ(kept.mid(0, 10), firstReleased.mid(139)) << "the last ten of the first release are kept";
    for (const QUuid& dropped : firstReleased.mid(0, 139)) {
        EXPECT_FALSE(f.document.isFarParked(dropped));
        EXPECT_TRUE(f.document.cardsWaitingToBeBuilt().contains(dropped)) << "a dropped view's card still waits";
    }

    const auto cardOf = [&](const QUuid& id) { return *f.model.card(id); };
    const int built = NativeCanvasDocument::cardsBuilt;
    f.document.buildOrBringBack(cardOf(firstReleased.last()));
    EXPECT_EQ(NativeCanvasDocument::cardsBuilt, built) << "a kept view comes back";
    f.document.buildOrBringBack(cardOf(firstReleased.first()));
    EXPECT_EQ(NativeCanvasDocument::cardsBuilt, built + 1) << "a dropped view is built afresh";
    for (const QUuid& id : {firstReleased.last(), firstReleased.first()}) {
        EXPECT_TRUE(f.document.cardViews().contains(id));
        EXPECT_FALSE(f.document.cardsWaitingToBeBuilt().contains(id));
    }
}

// On a large canvas a build pass waits while the view moves: it comes back every frame and
// builds nothing until the view has been still for a moment, then builds what is near.
TEST(NativeCanvasDocument, BuildPassesWaitWhileTheViewMoves)
{
    DocumentFixture f;
    double now = 0;
    double tick = 0.005;  // every clock read takes 5 ms while the canvas opens
    f.document.clock = [&] { return now += tick; };
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 20; ++col)
            f.model.cards.append(makeCard(col * 400, row * 400));
    }
    f.sync();
    f.settle();

    // The clock stands still now; a move to another part of the canvas builds what came into
    // view and leaves the cards around it to a pass.
    tick = 0;
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), 1);
    f.scroll.setVisibleOrigin(QPointF(O + 4000, O + 4000));
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), 1);
    ASSERT_TRUE(f.document.isMoving());
    ASSERT_TRUE(f.document.buildingIsScheduled()) << "cards near the view are left to a pass";
    const int built = NativeCanvasDocument::cardsBuilt;
    QTest::qWait(120);  // several passes' worth
    EXPECT_EQ(NativeCanvasDocument::cardsBuilt, built) << "nothing is built while the view moves";
    EXPECT_TRUE(f.document.buildingIsScheduled()) << "the pass keeps coming back";

    now += NativeCanvasLazyBuilding::movingWindow + 0.1;
    EXPECT_TRUE(waitUntil([&] { return NativeCanvasDocument::cardsBuilt > built; })) << "still, it builds";
    f.settle();
    const QRectF around = NativeCanvasLazyBuilding::selectionArea(f.scroll.unobscuredDocumentRect());
    for (const VelmCard& c : f.model.cards) {
        if (NativeCanvasGeometry::meets(NativeCanvasGeometry::documentRect(c), around))
            EXPECT_TRUE(f.document.cardViews().contains(c.id));
    }
}

// A canvas switched while no scroll view is there still arrives, so later passes are taken.
TEST(NativeCanvasDocument, SwitchingBoardsWithoutAScrollViewStillArrives)
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    const QUuid other = QUuid::createUuid();
    model.cards = {makeCard(0, 0), makeCard(300, 0, 200, 120, other)};
    document.sync(model.visibleCards(), &model, nullptr);
    ASSERT_EQ(document.cardViews().size(), 1);

    model.board = other;
    document.sync(model.visibleCards(), &model, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !document.theCanvasIsStillArriving(); }));
    EXPECT_TRUE(document.cardViews().contains(model.cards[1].id));
    model.cards.append(makeCard(600, 0, 200, 120, other));
    document.sync(model.visibleCards(), &model, nullptr);
    EXPECT_TRUE(document.cardViews().contains(model.cards[2].id)) << "a later pass is taken";
}

// Putting every card at rest when the canvas goes leaves no card active, and the views in place.
TEST(NativeCanvasDocument, PausingEveryCardLeavesNoneActive)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.model.selected = f.model.cards[1].id;
    f.sync();
    NativeCardView* active = f.document.cardViews().value(f.model.cards[1].id);
    ASSERT_TRUE(active && active->isActive());
    f.document.pauseAllWebPreviews();
    EXPECT_FALSE(active->isActive());
    EXPECT_FALSE(f.document.activeCardID());
    EXPECT_EQ(f.document.cardViews().size(), 2);
}

TEST(NativeCanvasDocument, SelectedCardBecomesActiveAndEmptyPressClearsIt)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.model.selected = f.model.cards[1].id;
    f.sync();
    EXPECT_EQ(f.document.activeCardID(), f.model.cards[1].id);
    EXPECT_TRUE(f.document.cardViews().value(f.model.cards[1].id)->isActive());

    f.model.multi = {f.model.cards[0].id};
    f.document.pressOnEmptyCanvas(false);
    EXPECT_FALSE(f.document.activeCardID());
    EXPECT_FALSE(f.model.selected);
    EXPECT_TRUE(f.model.multi.isEmpty());

    f.document.doubleClickOnEmptyCanvas(QPointF(O + 100, O + 200));
    ASSERT_EQ(f.model.addedTexts.size(), 1);
    EXPECT_EQ(f.model.addedTexts[0], QPointF(100, 200));
}

TEST(NativeCanvasDocument, SearchDimsUnlitCardsAndClearingBringsThemBack)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    f.model.lit = QSet<QUuid>{f.model.cards[0].id};
    f.sync();
    NativeCardView* dimmed = f.document.cardViews().value(f.model.cards[1].id);
    EXPECT_EQ(dimmed->searchStanding(), NativeCardView::SearchStanding::dimmed);
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(dimmed->opacity(), 0.26); }, 1000));
    f.model.lit.reset();
    f.sync();
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(dimmed->opacity(), 1.0); }, 1000));
}

TEST(NativeCanvasDocument, CardClosuresReachTheModelAndGoQuietWithoutIt)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    NativeCardView* view = f.document.cardViews().value(f.model.cards[0].id);
    view->callbacks.onMove(view->card().id, 10, 20);
    ASSERT_EQ(f.model.moves.size(), 1);
    EXPECT_EQ(f.model.moves[0].second, QPointF(10, 20));

    // Drag companions: the rest of a multi-selection the card belongs to.
    f.model.multi = {f.model.cards[0].id, f.model.cards[1].id};
    EXPECT_EQ(view->callbacks.dragCompanionsProvider().size(), 1);
    f.model.multi = {f.model.cards[1].id};
    EXPECT_TRUE(view->callbacks.dragCompanionsProvider().isEmpty());
    EXPECT_DOUBLE_EQ(view->scaleProvider(), 1.0);
    view->callbacks.onPDFSaveFailed();
    EXPECT_EQ(f.model.notices, QStringList{L("没能下载这份 PDF，可能需要登录。可以在浏览器里下载后拖进来。")});

    auto model = std::make_unique<NativeCanvasFakeModel>();
    model->cards = {makeCard(0, 0)};
    NativeCanvasDocument doc;
    doc.sync(model->visibleCards(), model.get(), nullptr);
    NativeCardView* orphan = doc.cardViews().begin().value();
    model.reset();
    orphan->callbacks.onMove(orphan->card().id, 1, 1);  // nothing happens
    EXPECT_EQ(orphan->callbacks.displayBody(orphan->card()), orphan->card().body);
    EXPECT_DOUBLE_EQ(orphan->scaleProvider(), 1.0);
}

TEST(NativeCanvasDocument, NewCardsEnterOneAfterAnotherAndAFewOrTheLastOfManyGlow)
{
    struct Case
    {
        int added;
        QList<int> fresh;        // which of the added cards are fresh from the AI
        QList<int> expectGlow;   // which of the added cards are greeted with a glow
    };
    const Case cases[] = {
        {2, {}, {0, 1}},
        {3, {}, {0, 1, 2}},
        {5, {}, {4}},
        {2, {0}, {1}},
        {1, {0}, {}},
        {5, {4}, {}},
    };
    for (const Case& c : cases) {
        DocumentFixture f;
        f.model.cards = {makeCard(0, 0)};
        f.sync();
        EXPECT_FALSE(f.document.cardViews().begin().value()->isGlowing()) << "the first fill has no entrances";
        QList<QUuid> added;
        for (int i = 0; i < c.added; ++i) {
            f.model.cards.append(makeCard(250 * (i + 1), 0));
            added.append(f.model.cards.last().id);
        }
        for (int i : c.fresh)
            f.model.fresh.insert(added[i]);
        f.sync();
        for (int i = 0; i < c.added; ++i) {
            NativeCardView* view = f.document.cardViews().value(added[i]);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->isGlowing(), c.expectGlow.contains(i)) << c.added << " added, card " << i;
            EXPECT_EQ(view->isFreshFromAI(), c.fresh.contains(i));
        }
    }
}

TEST(NativeCanvasDocument, EveryPassBringsTheFreshAndOutsideEditMarksInStep)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    const QUuid a = f.model.cards[0].id;
    const QUuid b = f.model.cards[1].id;
    f.model.fresh = {a};
    f.model.outsideEdits.insert(b, QStringLiteral("changed outside"));
    f.sync();
    NativeCardView* viewA = f.document.cardViews().value(a);
    NativeCardView* viewB = f.document.cardViews().value(b);
    EXPECT_TRUE(viewA->isFreshFromAI()) << "a card built by the pass gets its marks too";
    EXPECT_EQ(viewB->outsideEditText(), QStringLiteral("changed outside"));

    // The cards themselves did not change; the marks still follow the store.
    f.model.fresh.clear();
    f.model.outsideEdits.clear();
    f.sync();
    EXPECT_FALSE(viewA->isFreshFromAI());
    EXPECT_FALSE(viewB->outsideEditText());
}

TEST(NativeCanvasDocument, CardsOnTheRecentlyDeletedCanvasOfferPuttingBackOrTheTrash)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0)};
    const QUuid id = f.model.cards[0].id;
    f.sync();
    NativeCardView* view = f.document.cardViews().value(id);
    EXPECT_FALSE(view->callbacks.binActions) << "no bin menu on an ordinary canvas";
    std::unique_ptr<QMenu> ordinary(f.document.cardMenu(id));
    for (QAction* a : ordinary->actions())
        EXPECT_NE(a->text(), L("还原到原来的画布"));

    f.model.recentlyDeleted = true;
    f.sync();
    ASSERT_TRUE(view->callbacks.binActions);
    std::unique_ptr<QMenu> bin(view->callbacks.binActions(id));
    EXPECT_EQ(bin->title(), QStringLiteral("Recently Deleted"));
    const QList<QAction*> items = bin->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), L("还原到原来的画布"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), L("移到废纸篓…"));
    items[0]->trigger();
    items[2]->trigger();
    EXPECT_EQ(f.model.calls, (QStringList{QStringLiteral("restore one"), QStringLiteral("trash")}));

    // The card's own menu there is the bin menu.
    std::unique_ptr<QMenu> own(f.document.cardMenu(id));
    EXPECT_EQ(own->actions().size(), 3);

    f.model.recentlyDeleted = false;
    f.sync();
    EXPECT_FALSE(view->callbacks.binActions);
}

TEST(NativeCanvasDocument, AnEmptyNoteTheStoreSelectsTakesTypingAtOnce)
{
    DocumentFixture f;
    VelmCard empty = makeCard(0, 0);
    empty.body.clear();
    f.model.cards = {makeCard(300, 0), empty};
    f.sync();
    NativeCardView* written = f.document.cardViews().value(f.model.cards[0].id);
    NativeCardView* blank = f.document.cardViews().value(empty.id);

    f.model.selected = written->card().id;
    f.sync();
    EXPECT_TRUE(written->isActive());
    EXPECT_FALSE(written->isEditingInPlace()) << "a note with text waits for a double click";

    f.model.selected = empty.id;
    f.sync();
    EXPECT_TRUE(blank->isActive());
    EXPECT_TRUE(blank->isEditingInPlace());
}

TEST(NativeCanvasDocument, FacesAreHeldAsPicturesWhileTheCanvasZoomsAndRedrawnOnceItStops)
{
    DocumentFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    NativeCardView* view = f.document.cardViews().value(f.model.cards[0].id);
    const QRectF v = f.scroll.unobscuredDocumentRect();
    f.document.updateViewport(v, 1.0);
    f.document.updateViewport(v.translated(40, 0), 1.0);
    EXPECT_FALSE(f.document.notesAreHeld()) << "panning redraws nothing";

    f.document.updateViewport(v, 0.9);
    EXPECT_TRUE(f.document.notesAreHeld());
    EXPECT_EQ(view->cacheMode(), QGraphicsItem::ItemCoordinateCache);
    f.document.updateViewport(v, 0.8);
    EXPECT_TRUE(waitUntil([&] { return !f.document.notesAreHeld(); }));
    EXPECT_EQ(view->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

}  // namespace
}  // namespace tivorel
