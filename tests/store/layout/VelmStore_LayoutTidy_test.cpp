#include "tests/store/layout/LayoutTestStore.h"

#include "app/Localization.h"
#include "store/json/JsonCodec.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testCard;
using test::testGroup;
using test::testID;

class TidyTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    QPointF at(int n) const
    {
        const VelmCard& card = store.card(testID(n));
        return {card.x, card.y};
    }

    LayoutTestStore store;
};

TEST_F(TidyTest, PacksTheNewestUnitsFirstFromTheTopLeftOfTheView)
{
    // Without a viewport the rows are 1200 wide from (40, 74); newer cards come first.
    store.cardList = {testCard(1, 500, 500, 100, 50, std::nullopt, 10), testCard(2, 900, 900, 100, 50, std::nullopt, 30),
                      testCard(3, 0, 0, 100, 50, std::nullopt, 20)};
    store.layoutTidy().tidy();
    EXPECT_EQ(at(2), QPointF(40, 74));
    EXPECT_EQ(at(3), QPointF(172, 74));
    EXPECT_EQ(at(1), QPointF(304, 74));
    EXPECT_TRUE(store.isTidied);
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("整理卡片"));
}

TEST_F(TidyTest, PackingFrameFollowsTheViewport)
{
    struct Case
    {
        const char* name;
        std::optional<CanvasViewport> viewport;
        QPointF third;
    };
    // Four 150-wide cards: 182 each with the gap; a 400-wide band holds two per row, 1200 holds four.
    const std::vector<Case> cases = {
        {"no viewport: 1200 wide from (40, 74)", std::nullopt, QPointF(40 + 2 * 182, 74)},
        {"a 300-wide viewport still packs 400 wide", CanvasViewport{100, 200, 300, 500}, QPointF(140, 356)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutTestStore local;
        local.viewport = c.viewport;
        for (int i = 0; i < 4; ++i)
            local.cardList.append(testCard(i + 1, 0, 1000.0 * i, 150, 50, std::nullopt, 100 - i));
        local.layoutTidy().tidy();
        const VelmCard& third = local.card(testID(3));
        EXPECT_EQ(QPointF(third.x, third.y), c.third);
    }
}

TEST_F(TidyTest, EqualDatesGoTopToBottomThenLeftToRight)
{
    store.cardList = {testCard(1, 300, 10), testCard(2, 100, 10), testCard(3, 0, 0), testCard(4, 0, 500)};
    store.layoutTidy().tidy();
    EXPECT_EQ(at(3).x(), 40);
    EXPECT_EQ(at(2).x(), 172);
    EXPECT_EQ(at(1).x(), 304);
    EXPECT_EQ(at(4).x(), 436);
}

TEST_F(TidyTest, CardsToPlaceLastGoAfterEveryOtherUnit)
{
    store.cardList = {testCard(1, 0, 0, 100, 50, std::nullopt, 50), testCard(2, 0, 100, 100, 50, std::nullopt, 40),
                      testCard(3, 0, 200, 100, 50, std::nullopt, 30), testCard(4, 0, 300, 100, 50, std::nullopt, 20)};
    // A group with only some of its cards in the set is ordered as usual.
    store.clusterStates.insert(QStringLiteral("default"), {testGroup(1, {testID(3), testID(4)})});
    store.layoutTidy().tidy({testID(1), testID(4)});
    // The group is packed first (card 4 is older), then the units go: card 2 (dated 40), the
    // group (dated 30, 34 points of header above its 20-point margin), card 1 last.
    EXPECT_EQ(at(2), QPointF(40, 74));
    EXPECT_EQ(at(4), QPointF(192, 128));
    EXPECT_EQ(at(3), QPointF(310, 128));
    EXPECT_EQ(at(1), QPointF(462, 74));
}

TEST_F(TidyTest, ScatterPutsCardsBackWhereTheyWerePutByHand)
{
    store.cardList = {testCard(1, 500, 500), testCard(2, 900, 100), testCard(3, 0, 700)};
    store.layoutTidy().tidy();
    store.layoutTidy().tidy();  // a second tidy keeps the positions from before the first
    EXPECT_TRUE(store.isTidied);

    // A card moved by hand on the tidied canvas, and a card added after the tidy.
    store.layout().moveSelection(testID(2), {1234, 56});
    store.cardList.append(testCard(4, 77, 88));

    store.layoutTidy().scatter();
    EXPECT_FALSE(store.isTidied);
    EXPECT_EQ(at(1), QPointF(500, 500));
    EXPECT_EQ(at(2), QPointF(1234, 56));
    EXPECT_EQ(at(3), QPointF(0, 700));
    EXPECT_EQ(at(4), QPointF(77, 88)) << "a card without a remembered place stays";
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("恢复散落"));
    // The positions stay remembered after scattering.
    EXPECT_EQ(store.states.value(QStringLiteral("default")).loosePositions.size(), 3);
}

TEST_F(TidyTest, ScatterWithoutATidyDoesNothing)
{
    store.cardList = {testCard(1, 5, 5)};
    store.layoutTidy().scatter();
    store.states.insert(QStringLiteral("default"), BoardLayoutState{false, {}});
    store.layoutTidy().scatter();
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_EQ(store.cardPublications, 0);
}

TEST_F(TidyTest, UndoAndRedoRestorePositionsAndStateTogether)
{
    store.cardList = {testCard(1, 500, 500), testCard(2, 900, 100)};
    store.layoutTidy().tidy();
    const QPointF tidied1 = at(1);
    const QPointF tidied2 = at(2);

    store.undoManager().undo();
    EXPECT_EQ(at(1), QPointF(500, 500));
    EXPECT_EQ(at(2), QPointF(900, 100));
    EXPECT_FALSE(store.isTidied);
    EXPECT_FALSE(store.states.value(QStringLiteral("default")).isTidied);
    EXPECT_EQ(store.undoManager().redoActionName(), QStringLiteral("整理卡片"));

    store.undoManager().redo();
    EXPECT_EQ(at(1), tidied1);
    EXPECT_EQ(at(2), tidied2);
    EXPECT_TRUE(store.isTidied);

    // Undo of a scatter brings the tidied layout back.
    store.layoutTidy().scatter();
    store.undoManager().undo();
    EXPECT_EQ(at(1), tidied1);
    EXPECT_TRUE(store.isTidied);
}

TEST_F(TidyTest, ScatterPassesOverKeysThatAreNoCard)
{
    store.cardList = {testCard(1, 0, 0)};
    BoardLayoutState state{true, {}};
    state.loosePositions.insert(json::uuidText(testID(1)), {10, 20});
    state.loosePositions.insert(QStringLiteral("not-a-card"), {30, 40});
    store.states.insert(QStringLiteral("default"), state);
    store.layoutTidy().scatter();
    EXPECT_EQ(at(1), QPointF(10, 20));
    EXPECT_TRUE(store.states.value(QStringLiteral("default")).loosePositions.contains(QStringLiteral("not-a-card")));
}

TEST_F(TidyTest, TidyingTheSelectionPacksItAtItsCorner)
{
    store.cardList = {testCard(1, 300, 40), testCard(2, 10, 400), testCard(3, 5000, 5000)};
    store.picked = {testID(1)};
    store.layoutTidy().tidySelectedCards();
    EXPECT_FALSE(store.undoManager().canUndo()) << "one card is not enough";

    store.picked = {testID(1), testID(2)};
    store.layoutTidy().tidySelectedCards();
    EXPECT_EQ(at(1), QPointF(10, 40));
    EXPECT_EQ(at(2), QPointF(128, 40));
    EXPECT_EQ(at(3), QPointF(5000, 5000));
    store.undoManager().undo();
    EXPECT_EQ(at(1), QPointF(300, 40));
    EXPECT_EQ(at(2), QPointF(10, 400));

    // Already packed: the step is still registered, and its undo changes nothing.
    LayoutTestStore packed;
    packed.cardList = {testCard(1, 0, 0), testCard(2, 118, 0)};
    packed.picked = {testID(1), testID(2)};
    packed.layoutTidy().tidySelectedCards();
    EXPECT_EQ(packed.cardPublications, 0);
    EXPECT_EQ(packed.undoManager().undoActionName(), QStringLiteral("整理卡片"));
    packed.undoManager().undo();
    EXPECT_EQ(packed.cardPublications, 0);
}

TEST_F(TidyTest, TidyingAGroupPacksItsCardsInPlace)
{
    AISuggestedCluster single = testGroup(1, {testID(1)});
    single.kept = true;
    store.cardList = {testCard(1, 0, 0), testCard(2, 400, 300), testCard(3, 0, 300)};
    store.clusterStates.insert(QStringLiteral("default"), {single, testGroup(2, {testID(2), testID(3)})});

    store.layoutTidy().tidyCluster(testID(1001));
    EXPECT_FALSE(store.undoManager().canUndo());

    store.layoutTidy().tidyCluster(testID(1002));
    EXPECT_EQ(at(2), QPointF(0, 300));
    EXPECT_EQ(at(3), QPointF(118, 300));
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("整理分组"));
    store.undoManager().undo();
    EXPECT_EQ(at(2), QPointF(400, 300));
}

TEST_F(TidyTest, KeepingATidiedTextCanBeUndoneButNotRedone)
{
    VelmCard card = testCard(1, 0, 0);
    card.body = QStringLiteral("before");
    store.cardList = {card};
    store.layoutTidy().registerTidyUndo(card);
    store.cardList[0].body = QStringLiteral("tidied");
    store.cardList[0].x = 50;
    store.undoManager().undo();
    EXPECT_EQ(store.card(testID(1)).body, QStringLiteral("before"));
    EXPECT_EQ(store.card(testID(1)).x, 50) << "only the text goes back";
    EXPECT_FALSE(store.undoManager().canRedo());
}

TEST_F(TidyTest, LooseCardsOfACanvasWithoutGroupsStayOverlappingAfterScatter)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 0)};
    BoardLayoutState state{true, {}};
    state.loosePositions.insert(json::uuidText(testID(1)), {10, 10});
    state.loosePositions.insert(json::uuidText(testID(2)), {10, 10});
    store.states.insert(QStringLiteral("default"), state);
    store.layoutTidy().scatter();
    EXPECT_EQ(at(1), at(2));
}

TEST_F(TidyTest, HandPlacedPositionsAreSavedLater)
{
    store.cardList = {testCard(1, 0, 0)};
    store.layoutTidy().rememberWhereTheseWerePutByHand({testID(1), testID(9)}, std::nullopt);
    EXPECT_TRUE(store.layoutSaves().isLayoutStateSavePending());
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_EQ(store.states.value(QStringLiteral("default")).loosePositions.value(json::uuidText(testID(1))),
              (StoredCardPosition{0, 0}));
}

}  // namespace
}  // namespace tivorel
