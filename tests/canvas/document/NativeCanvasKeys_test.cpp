// The keys that reach the canvas itself: Delete and Backspace, and Escape.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/content/CardContentHost.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/records/VelmBoard.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::O;

struct KeyCase
{
    const char* name;
    QSet<int> picked;                // indexes of the two cards
    std::optional<int> active;       // index of the active card
    bool canBackUp = false;
    bool typingInTheCard = false;    // the active card is being typed in
    int key = Qt::Key_Delete;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QStringList calls;               // what the store was asked
    bool pickedAfter = false;        // cards still picked afterwards
    bool activeAfter = false;        // a card still active afterwards
};

TEST(NativeCanvasKeys, DeleteAndEscapeActOnWhatIsInHandThenOnTheCanvas)
{
    const QString deletePicked = QStringLiteral("delete");
    const QString deleteOne = QStringLiteral("delete one");
    const QString backUp = QStringLiteral("back up");
    const std::vector<KeyCase> cases{
        {"Delete with picked cards deletes them", {0, 1}, 0, false, false, Qt::Key_Delete, {}, {deletePicked}, true, true},
        {"Backspace deletes the active card", {}, 0, false, false, Qt::Key_Backspace, {}, {deleteOne}, false, true},
        {"Delete with nothing in hand is left alone", {}, std::nullopt, true, false, Qt::Key_Delete, {}, {}, false, false},
        {"Delete while a note is typed in stays with the note", {}, 0, false, true, Qt::Key_Delete, {}, {}, false, true},
        {"Ctrl+Delete is not the canvas's", {}, 0, false, false, Qt::Key_Delete, Qt::ControlModifier, {}, false, true},
        {"Escape lets go of picked cards first", {0, 1}, 0, true, false, Qt::Key_Escape, {}, {}, false, true},
        {"Escape then lets go of the active card", {}, 0, true, false, Qt::Key_Escape, {}, {}, false, false},
        {"Escape with nothing in hand backs up a level", {}, std::nullopt, true, false, Qt::Key_Escape, {}, {backUp}, false, false},
        {"Escape on the default canvas with nothing in hand does nothing", {}, std::nullopt, false, false, Qt::Key_Escape, {}, {}, false, false},
        {"Escape while a note is typed in is the note's", {}, 0, true, true, Qt::Key_Escape, {}, {}, false, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCanvasFakeModel model;
        NativeCanvasDocument document;
        NativeCanvasScrollView scroll(&document);
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        model.cards = {makeCard(0, 0), makeCard(300, 0)};
        model.canBackUp = c.canBackUp;
        document.sync(model.visibleCards(), &model, &scroll);
        // Building in view keeps to a time budget a busy machine can use up; build them all.
        for (const VelmCard& c : document.cardsWaitingToBeBuilt().cards())
            document.buildOrBringBack(c);
        for (int i : c.picked)
            model.multi.insert(model.cards[i].id);
        if (c.active)
            document.activateCard(model.cards[*c.active].id);
        if (c.typingInTheCard) {
            NativeCardView* view = document.cardViews().value(model.cards[*c.active].id);
            view->beginEditingInPlace();
            ASSERT_TRUE(view->isEditingInPlace());
        }

        QTest::keyClick(&scroll, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(model.calls, c.calls);
        EXPECT_EQ(!model.multi.isEmpty(), c.pickedAfter);
        EXPECT_EQ(document.activeCardID().has_value(), c.activeAfter);
    }
}

// Space, Return, Ctrl+C, the arrows and Escape's search step, on five cards: two notes in
// the top row, two pictures below them, and a link.
TEST(NativeCanvasKeys, OpeningEditingCopyingAndSteppingFromTheKeyboard)
{
    struct Case
    {
        const char* name;
        QSet<int> picked;
        std::optional<int> active;
        std::optional<int> fillingBefore;  // a card already filling the canvas
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString query;
        std::optional<int> fillingAfter;
        std::optional<int> editing;  // typed into in place
        std::optional<int> renaming;
        QStringList calls;
        bool held = false;  // the Space that opened is noted as held
    };
    const QString copy = QStringLiteral("copy");
    const std::vector<Case> cases{
        {"Space with nothing in hand does nothing", {}, std::nullopt, std::nullopt, Qt::Key_Space},
        {"Space opens the active note's page", {}, 0, std::nullopt, Qt::Key_Space, {}, {}, 0, {}, {}, {}, true},
        {"Space opens the one picked card", {2}, std::nullopt, std::nullopt, Qt::Key_Space, {}, {}, 2, {}, {}, {}, true},
        {"Space on several picked cards opens the first one read", {3, 2}, std::nullopt, std::nullopt, Qt::Key_Space,
         {}, {}, 2, {}, {}, {}, true},
        {"Space keeps an open card open", {}, 2, 2, Qt::Key_Space, {}, {}, 2, {}, {}, {}, true},
        {"Return types into the active note", {}, 0, std::nullopt, Qt::Key_Return, {}, {}, {}, 0},
        {"Return renames a link", {}, 4, std::nullopt, Qt::Key_Return, {}, {}, {}, {}, 4},
        {"Return with picked cards is left alone", {0, 1}, 0, std::nullopt, Qt::Key_Return},
        {"Ctrl+C copies the active card", {}, 1, std::nullopt, Qt::Key_C, Qt::ControlModifier, {}, {}, {}, {}, {copy}},
        {"Ctrl+C copies the card filling the canvas", {}, std::nullopt, 3, Qt::Key_C, Qt::ControlModifier, {}, 3, {}, {},
         {copy}},
        {"Ctrl+C with nothing in hand is left alone", {}, std::nullopt, std::nullopt, Qt::Key_C, Qt::ControlModifier},
        {"Right steps to the next picture", {}, 2, 2, Qt::Key_Right, {}, {}, 3},
        {"Left on the first picture stays", {}, 2, 2, Qt::Key_Left, {}, {}, 2},
        {"Right with nothing filling is left alone", {}, 2, std::nullopt, Qt::Key_Right},
        {"Escape clears a search", {}, std::nullopt, std::nullopt, Qt::Key_Escape, {}, QStringLiteral("tulip"), {}, {},
         {}, {QStringLiteral("clear search")}},
        {"Escape leaves a search of spaces alone", {}, std::nullopt, std::nullopt, Qt::Key_Escape, {},
         QStringLiteral("  "), {}, {}, {}, {}},
        {"Escape closes a filling picture before the search", {}, std::nullopt, 2, Qt::Key_Escape, {},
         QStringLiteral("tulip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCanvasFakeModel model;
        NativeCanvasDocument document;
        NativeCanvasScrollView scroll(&document);
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(0, 300), makeCard(300, 300), makeCard(600, 0)};
        model.cards[2].kind = model.cards[3].kind = CardKind::image;
        model.cards[4].kind = CardKind::link;
        model.cards[4].body = QStringLiteral("https://example.org/");
        model.query = c.query;
        document.sync(model.visibleCards(), &model, &scroll);
        // Building in view keeps to a time budget a busy machine can use up; build them all.
        for (const VelmCard& c : document.cardsWaitingToBeBuilt().cards())
            document.buildOrBringBack(c);
        for (int i : c.picked)
            model.multi.insert(model.cards[i].id);
        if (c.active)
            document.activateCard(model.cards[*c.active].id);
        const auto viewOf = [&](int i) { return document.cardViews().value(model.cards[i].id); };
        if (c.fillingBefore)
            viewOf(*c.fillingBefore)->setExpanded(true);

        QTest::keyClick(&scroll, Qt::Key(c.key), c.modifiers);
        NativeCardView* filling = document.cardFillingCanvas();
        EXPECT_EQ(filling, c.fillingAfter ? viewOf(*c.fillingAfter) : nullptr);
        for (int i = 0; i < model.cards.size(); ++i) {
            EXPECT_EQ(viewOf(i)->isEditingInPlace(), c.editing == i) << i;
            EXPECT_EQ(viewOf(i)->isRenaming(), c.renaming == i) << i;
        }
        EXPECT_EQ(model.calls, c.calls);
        EXPECT_EQ(document.spaceThatOpenedIsHeld(), c.held);
        if (c.fillingAfter && c.key != Qt::Key_Space && c.key != Qt::Key_C) {
            EXPECT_EQ(document.activeCardID(), std::optional(model.cards[*c.fillingAfter].id));
        }
    }
}

// A held Space repeats; only the press that opened says it is held.
TEST(NativeCanvasKeys, OnlyTheFirstPressOfSpaceIsHeld)
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll(&document);
    scroll.resize(800, 600);
    model.cards = {makeCard(0, 0)};
    model.cards[0].kind = CardKind::image;
    document.sync(model.visibleCards(), &model, &scroll);
    document.activateCard(model.cards[0].id);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(&scroll, &repeat);
    EXPECT_TRUE(document.cardFillingCanvas());
    EXPECT_FALSE(document.spaceThatOpenedIsHeld());
}

// Several picked cards open together in floating windows: at least 2, at most 6.
TEST(NativeCanvasKeys, APickOpensBetweenTwoAndSixWindows)
{
    const std::vector<std::pair<int, int>> limits{{1, 2}, {2, 2}, {3, 3}, {5, 5}, {10, 6}};
    for (const auto& [limit, count] : limits)
        EXPECT_EQ(NativeCanvasDocument::pickWindowCount(limit), count) << limit;
}

// The canvas on a real store over a temporary library.
struct StoreCanvas
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false,
        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    NativeCanvasStoreModel model{store.get()};
    NativeCanvas canvas;

    StoreCanvas()
    {
        store->finishRestoringPersistence();
        canvas.resize(800, 600);
        canvas.show();
        canvas.setModel(&model);
    }
    QUuid note(const QString& body)
    {
        CardContentHost& host = *store;
        return host.appendTextCard(body, QPointF(40, 40), std::nullopt, std::nullopt);
    }
    void press(Qt::Key key) { QTest::keyClick(canvas.scrollView(), key); }
};

TEST(NativeCanvasKeys, TheDeleteKeySendsTheSelectedCardToRecentlyDeleted)
{
    StoreCanvas s;
    const QUuid id = s.note(QStringLiteral("Shopping list"));
    const QString path = *s.store->card(id)->filePath;
    s.store->setSelectedID(id);
    ASSERT_TRUE(test::waitUntil([&] { return s.canvas.document()->activeCardID() == id; }, 5000));

    s.press(Qt::Key_Delete);
    const auto bin = s.store->library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);
    EXPECT_EQ(s.store->card(id)->boardID, std::optional(bin->id));
    EXPECT_FALSE(QFileInfo::exists(path)) << "the file went along to Recently Deleted";

    // There, the key asks before anything goes to the system trash; a no keeps the card.
    int asked = 0;
    s.store->confirmMovingToTrash = [&](const QList<VelmCard>&) {
        ++asked;
        return false;
    };
    s.store->activeCanvas().switchToBoard(bin->id);
    s.store->setSelectedID(id);
    ASSERT_TRUE(test::waitUntil([&] { return s.canvas.document()->activeCardID() == id; }, 5000));
    s.press(Qt::Key_Backspace);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(s.store->card(id));
}

// Ctrl+A picks the cards of the canvas on screen and no other, and lets go of the active card;
// while a note is typed in, Ctrl+A stays with the note.
TEST(NativeCanvasKeys, CtrlAPicksEveryCardOfTheCanvasOnScreen)
{
    StoreCanvas s;
    const QUuid first = s.note(QStringLiteral("Apples"));
    const QUuid second = s.note(QStringLiteral("Pears"));
    const QUuid elsewhere = QUuid::createUuid();
    s.store->setBoards({VelmBoard::make(elsewhere, QStringLiteral("Garden"))});
    CardContentHost& host = *s.store;
    const QUuid roses = host.appendTextCard(QStringLiteral("Roses"), QPointF(40, 40),
                                            std::optional<std::optional<QUuid>>(elsewhere), std::nullopt);
    QSet<QUuid> onScreen;
    for (const VelmCard& card : s.store->cards()) {
        if (!card.boardID)
            onScreen.insert(card.id);
    }
    ASSERT_TRUE(onScreen.contains(first) && onScreen.contains(second) && !onScreen.contains(roses));
    s.store->setSelectedID(first);
    ASSERT_TRUE(test::waitUntil([&] { return s.canvas.document()->activeCardID() == first; }, 5000));

    QTest::keyClick(s.canvas.scrollView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s.store->multiSelection(), onScreen);
    EXPECT_FALSE(s.canvas.document()->activeCardID());

    s.store->setMultiSelection({});
    s.store->setSelectedID(second);
    ASSERT_TRUE(test::waitUntil([&] { return s.canvas.document()->activeCardID() == second; }, 5000));
    NativeCardView* typed = s.canvas.document()->cardViews().value(second);
    typed->beginEditingInPlace();
    ASSERT_TRUE(typed->isEditingInPlace());
    QTest::keyClick(s.canvas.scrollView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(s.store->multiSelection().isEmpty());
}

TEST(NativeCanvasKeys, EscapeWithNothingInHandLeavesTheCanvasUntilTheDefaultOne)
{
    StoreCanvas s;
    const QUuid top = QUuid::createUuid();
    const QUuid inner = QUuid::createUuid();
    s.store->setBoards({VelmBoard::make(top, QStringLiteral("Projects")),
                        VelmBoard::make(inner, QStringLiteral("Garden"), top)});
    s.store->activeCanvas().switchToBoard(inner);

    s.press(Qt::Key_Escape);
    EXPECT_EQ(s.store->activeBoardID(), std::optional(top));
    s.press(Qt::Key_Escape);
    EXPECT_EQ(s.store->activeBoardID(), std::nullopt);
    // The way back in was put where the person now stands.
    EXPECT_TRUE(s.store->boardOps().canvasCards().canvasCard(top));
    s.press(Qt::Key_Escape);
    EXPECT_EQ(s.store->activeBoardID(), std::nullopt);
}

}  // namespace
}  // namespace tivorel
