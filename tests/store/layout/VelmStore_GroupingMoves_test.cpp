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

using test::kDefault;

class GroupMovesTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    QPointF at(int n) const { return {store.card(testID(n)).x, store.card(testID(n)).y}; }

    LayoutTestStore store;
};

TEST_F(GroupMovesTest, ReflowPacksAtTheTopLeftOfTheMembers)
{
    store.cardList = {testCard(1, 400, 300, 100, 50, std::nullopt, 2), testCard(2, 100, 500, 100, 50, std::nullopt, 1),
                      testCard(3, 220, 260, 100, 50, std::nullopt, 3)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2), testID(3)})});
    store.groupingMoves().reflowCluster(testID(1001), std::nullopt, false);
    // Origin (100, 260); oldest first: 2, 1, 3; columns 2.
    EXPECT_EQ(at(2), QPointF(100, 260));
    EXPECT_EQ(at(1), QPointF(218, 260));
    EXPECT_EQ(at(3), QPointF(100, 328));
    EXPECT_EQ(store.layoutAnimationToken, 1);
    EXPECT_FALSE(store.undoManager().canUndo()) << "callers take their own snapshot";
}

TEST_F(GroupMovesTest, ReflowOfAPackedGroupStillPushesOthersAway)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 118, 0), testCard(3, 50, 20)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});
    store.groupingMoves().reflowCluster(testID(1001), std::nullopt, false);
    EXPECT_EQ(store.cardPublications, 0);
    EXPECT_EQ(store.layoutAnimationToken, 0);

    store.groupingMoves().reflowCluster(testID(1001), std::nullopt, true);
    EXPECT_EQ(at(1), QPointF(0, 0)) << "the anchored group stays";
    EXPECT_EQ(at(3).y(), 20 + (70 + 32 - 20)) << "the loose card moves below the group by the whole need";
}

TEST_F(GroupMovesTest, ReflowNeedsTwoMembersThatExist)
{
    store.cardList = {testCard(1, 500, 500), testCard(2, 0, 0, 100, 50, testID(900))};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(7), testID(8)}), testGroup(2, {testID(1), testID(2)})});
    store.groupingMoves().reflowCluster(testID(1001), std::nullopt, true);
    EXPECT_EQ(store.cardPublications, 0);
    // Members are found on every canvas.
    store.groupingMoves().reflowCluster(testID(1002), std::nullopt, false);
    EXPECT_EQ(at(1), QPointF(0, 0));
    EXPECT_EQ(at(2), QPointF(118, 0));
}

TEST_F(GroupMovesTest, MovingABoxByAnOffset)
{
    struct Case
    {
        const char* name;
        double dx;
        double dy;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"within the threshold", 0.005, -0.01, false},
        {"just beyond it", 0.02, 0, true},
        {"straight up", 0, -40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutTestStore local;
        local.cardList = {testCard(1, 0, 0), testCard(2, 200, 0), testCard(3, 400, 0)};
        local.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});
        local.groupingMoves().moveCluster(testID(1001), c.dx, c.dy);
        EXPECT_EQ(local.undoManager().canUndo(), c.moves);
        if (!c.moves)
            continue;
        EXPECT_EQ(local.card(testID(2)).x, 200 + c.dx);
        EXPECT_EQ(local.card(testID(2)).y, c.dy);
        EXPECT_EQ(local.card(testID(3)).x, 400);
        EXPECT_EQ(local.undoManager().undoActionName(), QStringLiteral("移动分组"));
        local.undoManager().undo();
        EXPECT_EQ(local.card(testID(1)).x, 0);
        EXPECT_EQ(local.card(testID(1)).y, 0);
        local.undoManager().redo();
        EXPECT_EQ(local.card(testID(1)).y, c.dy);
        local.undoManager().undo();
        EXPECT_EQ(local.card(testID(1)).y, 0);
    }
}

TEST_F(GroupMovesTest, MovingAGroupToAnotherCanvas)
{
    const QUuid destination = testID(900);
    const QString destinationKey = json::uuidText(destination);
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0), testCard(3, 50, 50, 100, 50, destination)};
    const AISuggestedCluster moving = testGroup(1, {testID(1), testID(2)});
    const AISuggestedCluster staying = testGroup(2, {testID(7), testID(8)});
    store.clusterStates.insert(kDefault, {moving, staying});
    store.clusterStates.insert(destinationKey, {testGroup(3, {testID(3), testID(9)})});

    store.groupingMoves().moveCluster(testID(1001), destination);
    EXPECT_EQ(store.clusterStates.value(kDefault), QList<AISuggestedCluster>{staying});
    ASSERT_EQ(store.clusterStates.value(destinationKey).size(), 2);
    EXPECT_EQ(store.clusterStates.value(destinationKey).last(), moving);
    // Below what the destination holds, at its left edge.
    EXPECT_EQ(store.card(testID(1)).boardID, destination);
    EXPECT_EQ(at(1), QPointF(50, 148));
    EXPECT_EQ(at(2), QPointF(250, 148));
    ASSERT_TRUE(store.toast);
    EXPECT_EQ(store.toast->text, QStringLiteral("已移到「%1」").arg(destination.toString()));
    EXPECT_EQ(store.toast->actionTitle, QStringLiteral("去看看"));
    EXPECT_EQ(store.toast->cardID, testID(1));
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("移到画布"));

    store.undoManager().undo();
    EXPECT_EQ(store.card(testID(1)).boardID, std::nullopt);
    EXPECT_EQ(at(2), QPointF(200, 0));
    EXPECT_EQ(store.clusterStates.value(kDefault), (QList<AISuggestedCluster>{staying, moving}))
        << "the group comes back as the canvas's last";
    EXPECT_EQ(store.clusterStates.value(destinationKey).size(), 1);
    EXPECT_FALSE(store.undoManager().canRedo());
}

TEST_F(GroupMovesTest, AMoveToAnotherCanvasNeedsSomewhereToGo)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});

    store.groupingMoves().moveCluster(testID(1001), std::optional<QUuid>());
    EXPECT_FALSE(store.undoManager().canUndo()) << "the canvas already shown";

    store.folder.reset();
    store.groupingMoves().moveCluster(testID(1001), testID(900));
    EXPECT_EQ(store.notices, QStringList{QStringLiteral("先选一个存卡片的文件夹（侧栏底部），才能这样做。")});
    EXPECT_EQ(store.card(testID(1)).boardID, std::nullopt);
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(GroupMovesTest, ADestinationThatAlreadyHoldsTheGroupKeepsItsRecord)
{
    const QUuid destination = testID(900);
    const QString destinationKey = json::uuidText(destination);
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});
    const AISuggestedCluster there = testGroup(1, {testID(5), testID(6)}, QStringLiteral("there"));
    store.clusterStates.insert(destinationKey, {there});
    store.groupingMoves().moveCluster(testID(1001), destination);
    EXPECT_EQ(store.clusterStates.value(destinationKey), QList<AISuggestedCluster>{there});
    EXPECT_FALSE(store.clusterStates.contains(kDefault));
}

TEST_F(GroupMovesTest, CardsWhoseFilesCouldNotMoveStayGroupedWhereTheyAre)
{
    const QUuid destination = testID(900);
    const QString destinationKey = json::uuidText(destination);
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0), testCard(3, 400, 0), testCard(4, 600, 0)};
    const AISuggestedCluster group = testGroup(1, {testID(1), testID(2), testID(3), testID(4)});
    store.clusterStates.insert(kDefault, {group});
    store.filesThatCannotMove = {testID(3), testID(4)};

    store.groupingMoves().moveCluster(testID(1001), destination);
    ASSERT_EQ(store.clusterStates.value(destinationKey).size(), 1);
    EXPECT_EQ(store.clusterStates.value(destinationKey).first().cardIDs, (QList<QUuid>{testID(1), testID(2)}))
        << "the group that arrives lists only the cards that arrived";
    ASSERT_EQ(store.clusterStates.value(kDefault).size(), 1);
    const AISuggestedCluster remainder = store.clusterStates.value(kDefault).first();
    EXPECT_EQ(remainder.cardIDs, (QList<QUuid>{testID(3), testID(4)}));
    EXPECT_NE(remainder.id, group.id);
    EXPECT_EQ(remainder.name, group.name);

    store.undoManager().undo();
    EXPECT_EQ(store.clusterStates.value(kDefault), QList<AISuggestedCluster>{group});
    EXPECT_FALSE(store.clusterStates.contains(destinationKey));
    EXPECT_EQ(store.card(testID(1)).boardID, std::nullopt);

    // Only one card left behind: it stays loose.
    LayoutTestStore local;
    local.cardList = store.cardList;
    local.clusterStates.insert(kDefault, {group});
    local.filesThatCannotMove = {testID(4)};
    local.groupingMoves().moveCluster(testID(1001), destination);
    EXPECT_FALSE(local.clusterStates.contains(kDefault));
    EXPECT_EQ(local.clusterStates.value(destinationKey).first().cardIDs.size(), 3);
}

}  // namespace
}  // namespace tivorel
