#include "tests/store/layout/LayoutTestStore.h"

#include "app/Localization.h"
#include "store/layout/geometry/GroupMembership.h"

#include <gtest/gtest.h>

#include <limits>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testCard;
using test::testGroup;
using test::testID;

using test::kDefault;

VelmCard portal(int n, double x, double y, double width, double height)
{
    VelmCard card = testCard(n, x, y, width, height);
    card.canvasPortalID = test::testID(5000 + n);
    return card;
}

class MembershipTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    QList<AISuggestedCluster> groups() const { return store.clusterStates.value(kDefault); }
    QPointF at(int n) const { return {store.card(testID(n)).x, store.card(testID(n)).y}; }

    // One drag as the canvas runs it: begin, pointer moves, drop, pointer at infinity.
    static void drag(LayoutTestStore& s, int n, QPointF to, QPointF hand)
    {
        s.groupingMembership().beginCardDrag(testID(n));
        s.underTheHand = s.groupingMembership().cardAbsorbingDrop(testID(n), hand);
        s.layout().moveSelection(testID(n), to);
        const double far = std::numeric_limits<double>::infinity();
        s.underTheHand = s.groupingMembership().cardAbsorbingDrop(testID(n), {far, far});
    }
    void drag(int n, QPointF to, QPointF hand) { drag(store, n, to, hand); }

    LayoutTestStore store;
};

TEST_F(MembershipTest, WhichCardTakesADraggedCard)
{
    struct Case
    {
        const char* name;
        QList<VelmCard> cards;
        QList<AISuggestedCluster> groups;
        QPointF hand;
        std::optional<QUuid> expected;
    };
    const VelmCard note = testCard(1, 2000, 2000);
    const std::vector<Case> cases = {
        {"anywhere inside a canvas card", {note, portal(2, 0, 0, 300, 200)}, {}, {1, 199}, testID(2)},
        {"not on a canvas card's right edge", {note, portal(2, 0, 0, 300, 200)}, {}, {300, 100}, std::nullopt},
        {"the later of two overlapping canvas cards", {note, portal(2, 0, 0, 300, 200), portal(3, 100, 0, 300, 200)},
         {}, {150, 100}, testID(3)},
        {"inside the central 150 x 100 of a 300 x 200 card", {note, testCard(2, 0, 0, 300, 200)}, {}, {75, 50}, testID(2)},
        {"outside that central zone", {note, testCard(2, 0, 0, 300, 200)}, {}, {74.9, 100}, std::nullopt},
        {"a 100 x 50 card takes its central 60 x 50", {note, testCard(2, 0, 0, 100, 50)}, {}, {20, 0}, testID(2)},
        {"but not beyond it", {note, testCard(2, 0, 0, 100, 50)}, {}, {19.9, 0}, std::nullopt},
        {"a grouped card is offered no ungrouped card", {note, testCard(2, 0, 0, 300, 200), testCard(3, 900, 0)},
         {testGroup(1, {testID(1), testID(3)})}, {150, 100}, std::nullopt},
        {"a grouped card is still offered a canvas card", {note, portal(2, 0, 0, 300, 200), testCard(3, 900, 0)},
         {testGroup(1, {testID(1), testID(3)})}, {150, 100}, testID(2)},
        {"a grouped card is not taken", {note, testCard(2, 0, 0, 300, 200), testCard(3, 900, 0)},
         {testGroup(1, {testID(2), testID(3)})}, {150, 100}, std::nullopt},
        {"a card on another canvas is not taken", {note, testCard(2, 0, 0, 300, 200, testID(900))}, {}, {150, 100},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupMembership::absorbingCard(c.cards, testID(1), c.hand, c.groups), c.expected);
    }

    // A dragged canvas card is never offered another canvas card, but can be offered a card.
    const VelmCard draggedPortal = portal(1, 2000, 2000, 100, 50);
    EXPECT_EQ(GroupMembership::absorbingCard({draggedPortal, portal(2, 0, 0, 300, 200)}, testID(1), {150, 100}, {}),
              testID(2));
    EXPECT_EQ(GroupMembership::absorbingCard({draggedPortal, portal(2, 0, 0, 300, 200)}, testID(1), {10, 10}, {}),
              std::nullopt);
}

TEST_F(MembershipTest, DroppingOnAnUngroupedCardMakesANewGroupBesideIt)
{
    store.cardList = {testCard(1, 1000, 1000), testCard(2, 0, 0, 300, 200)};
    store.clusterStates.insert(kDefault, {testGroup(5, {testID(7), testID(8)}, QStringLiteral("新分组"))});
    drag(1, {100, 80}, {150, 100});

    ASSERT_EQ(groups().size(), 2);
    const AISuggestedCluster made = groups().last();
    EXPECT_EQ(made.name, QStringLiteral("新分组 2"));
    EXPECT_EQ(made.cardIDs, (QList<QUuid>{testID(2), testID(1)})) << "the partner comes first";
    EXPECT_EQ(at(1), QPointF(318, 0)) << "18 points right of the partner, tops aligned";
    EXPECT_FALSE(store.underTheHand);

    // One undo takes the card back to where the drag began and the groups to what they were.
    store.undoManager().undo();
    EXPECT_EQ(at(1), QPointF(1000, 1000));
    EXPECT_EQ(groups().size(), 1);
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(MembershipTest, AGroupedCardDroppedOnAnUngroupedOneMakesNoGroup)
{
    store.cardList = {testCard(1, 1000, 1000), testCard(2, 0, 0, 300, 200), testCard(3, 1200, 1000)};
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(3)})};
    store.clusterStates.insert(kDefault, before);
    // Dragged out of its own group, onto a card: it leaves the group, which dissolves.
    drag(1, {100, 80}, {150, 100});
    EXPECT_TRUE(groups().isEmpty());
    EXPECT_EQ(at(1), QPointF(100, 80)) << "no group made, nothing laid beside";
}

TEST_F(MembershipTest, ASmallMoveInsideTheOwnBoxChangesNothing)
{
    // Two cards side by side; dragging the right one a little keeps its centre inside the box
    // as it was when the drag began, though the box without it would not hold the centre.
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(2)})};
    store.clusterStates.insert(kDefault, before);
    drag(2, {210, 0}, {260, 25});
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("移动卡片"));
    EXPECT_TRUE(store.frozen.isEmpty()) << "the frozen boxes serve one check only";
}

TEST_F(MembershipTest, DraggingOutOfATwoCardGroup)
{
    struct Case
    {
        const char* name;
        std::optional<bool> kept;
        std::optional<bool> fixed;
        QList<QList<QUuid>> remaining;
    };
    const std::vector<Case> cases = {
        {"an ordinary group dissolves", std::nullopt, std::nullopt, {}},
        {"a kept group stays with the other card", true, std::nullopt, {{testID(1)}}},
        {"a fixed group stays with the other card", std::nullopt, true, {{testID(1)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutTestStore s;
        s.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
        AISuggestedCluster group = testGroup(1, {testID(1), testID(2)});
        group.kept = c.kept;
        group.fixed = c.fixed;
        s.clusterStates.insert(kDefault, {group});
        drag(s, 2, {2000, 2000}, {2050, 2025});
        QList<QList<QUuid>> remaining;
        for (const AISuggestedCluster& g : s.clusterStates.value(kDefault))
            remaining.append(g.cardIDs);
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(s.undoManager().undoActionName(), QStringLiteral("卡片分组"));
        s.undoManager().undo();
        EXPECT_EQ(s.clusterStates.value(kDefault), QList<AISuggestedCluster>{group});
        EXPECT_EQ(s.card(testID(2)).x, 200);
        EXPECT_EQ(s.card(testID(2)).y, 0);
    }
}

TEST_F(MembershipTest, ACentreOnTheEdgeOfAnotherBoxJoinsIt)
{
    // Group box of cards 2 and 3: (-20, -20) to (320, 70). Card 1 (100 x 50) dropped with its
    // centre exactly on the right edge x = 320.
    store.cardList = {testCard(1, 1000, 1000), testCard(2, 0, 0), testCard(3, 200, 0)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(2), testID(3)})});
    drag(1, {270, 0}, {5000, 5000});
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups().first().cardIDs, (QList<QUuid>{testID(2), testID(3), testID(1)}));
    EXPECT_EQ(at(1), QPointF(270, 0)) << "the card stays where it was dropped";
}

TEST_F(MembershipTest, ADropIntoACanvasCardLeavesGroupsAlone)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(2)})};
    store.clusterStates.insert(kDefault, before);
    store.canvasCardDrop = testID(2);
    store.groupingMembership().beginCardDrag(testID(2));
    store.layout().moveSelection(testID(2), {5000, 5000});
    EXPECT_EQ(groups(), before);
    EXPECT_FALSE(store.frozen.isEmpty()) << "kept until the next drag replaces them";
}

TEST_F(MembershipTest, EachCardOfAMultiSelectionIsSettledInTurn)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0), testCard(3, 1000, 0), testCard(4, 1200, 0)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});
    store.picked = {testID(3), testID(4)};
    // Both land inside the group's box: both join, in card-list order, as one undo step.
    drag(3, {-10, 0}, {5000, 5000});
    EXPECT_EQ(groups().first().cardIDs, (QList<QUuid>{testID(1), testID(2), testID(3), testID(4)}));
    store.undoManager().undo();
    EXPECT_EQ(groups().first().cardIDs, (QList<QUuid>{testID(1), testID(2)}));
    EXPECT_EQ(at(3), QPointF(1000, 0));
    EXPECT_EQ(at(4), QPointF(1200, 0));
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(MembershipTest, MovingACardIntoANamedGroup)
{
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(2)}, QStringLiteral("Reading")),
                                              testGroup(2, {testID(3)}, QStringLiteral("Later"))};
    store.clusterStates.insert(kDefault, before);

    store.groupingMembership().moveCardToGroupNamed(testID(2), QStringLiteral("nothing"), std::nullopt);
    store.groupingMembership().moveCardToGroupNamed(testID(2), QStringLiteral("reading"), std::nullopt);
    EXPECT_FALSE(store.undoManager().canUndo()) << "an unknown name, or the group that holds it already";

    store.groupingMembership().moveCardToGroupNamed(testID(2), QStringLiteral("LATER"), std::nullopt);
    ASSERT_EQ(groups().size(), 2) << "the group it left stays, even with one card";
    EXPECT_EQ(groups().at(0).cardIDs, QList<QUuid>{testID(1)});
    EXPECT_EQ(groups().at(1).cardIDs, (QList<QUuid>{testID(3), testID(2)}));
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("移到「LATER」"));
    store.undoManager().undo();
    EXPECT_EQ(groups(), before);
    store.undoManager().redo();
    EXPECT_EQ(groups().at(1).cardIDs.size(), 2);
}

TEST_F(MembershipTest, BeginningADragFreezesTheBoxesOfItsCanvas)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0), testCard(3, 0, 0, 100, 50, testID(900))};
    store.groupingMembership().beginCardDrag(testID(1));
    EXPECT_TRUE(store.frozen.isEmpty());
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)}), testGroup(2, {testID(8), testID(9)})});
    store.groupingMembership().beginCardDrag(testID(1));
    EXPECT_EQ(store.frozen.size(), 1) << "a group without a box is skipped";
    EXPECT_EQ(store.frozen.value(testID(1001)), (CanvasViewport{-20, -20, 340, 90}));
}

}  // namespace
}  // namespace tivorel
