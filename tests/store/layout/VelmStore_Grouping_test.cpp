#include "tests/store/layout/LayoutTestStore.h"

#include "app/Localization.h"
#include "store/layout/geometry/GroupRules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testCard;
using test::testGroup;
using test::testID;

using test::kDefault;

class GroupingTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    QList<AISuggestedCluster> groups(const QString& key = kDefault) const { return store.clusterStates.value(key); }
    QPointF at(int n) const { return {store.card(testID(n)).x, store.card(testID(n)).y}; }

    LayoutTestStore store;
};

TEST(GroupRules, SmallGroupRule)
{
    struct Case
    {
        const char* name;
        int cards;
        std::optional<bool> fixed;
        std::optional<bool> kept;
        bool survives;
    };
    const std::vector<Case> cases = {
        {"two cards", 2, std::nullopt, std::nullopt, true},
        {"one card", 1, std::nullopt, std::nullopt, false},
        {"kept with one card", 1, std::nullopt, true, true},
        {"kept with none", 0, std::nullopt, true, false},
        {"fixed with none", 0, true, std::nullopt, true},
        {"fixed false with one", 1, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QUuid> members;
        for (int i = 0; i < c.cards; ++i)
            members.append(testID(i + 1));
        AISuggestedCluster group = testGroup(1, members);
        group.fixed = c.fixed;
        group.kept = c.kept;
        EXPECT_EQ(GroupRules::survives(group), c.survives);
    }
}

TEST(GroupRules, FramesAndNames)
{
    const QHash<QUuid, QRectF> frames = {{testID(1), QRectF(0, 0, 100, 100)}, {testID(2), QRectF(200, 50, 100, 100)}};
    const GroupRules::CardFrameLookup frameOf = [&](const QUuid& id) -> std::optional<QRectF> {
        return frames.contains(id) ? std::optional<QRectF>(frames.value(id)) : std::nullopt;
    };
    const AISuggestedCluster pair = testGroup(1, {testID(1), testID(2), testID(9)});
    EXPECT_EQ(GroupRules::frame(pair, frameOf), (CanvasViewport{-20, -20, 340, 190}));
    EXPECT_EQ(GroupRules::frame(pair, frameOf, testID(2)), (CanvasViewport{-20, -20, 140, 140}));
    EXPECT_EQ(GroupRules::frame(pair, frameOf, std::nullopt, QSet<QUuid>{testID(2)}),
              (CanvasViewport{180, 30, 140, 140}));
    EXPECT_FALSE(GroupRules::frame(pair, frameOf, std::nullopt, QSet<QUuid>{testID(7)}));
    EXPECT_FALSE(GroupRules::frame(testGroup(2, {testID(9)}), frameOf));

    AISuggestedCluster empty = testGroup(3, {});
    empty.place = CanvasViewport{10, 20, 200, 90};
    EXPECT_FALSE(GroupRules::frame(empty, frameOf)) << "not fixed: no frame even with a place";
    empty.fixed = true;
    EXPECT_EQ(GroupRules::frame(empty, frameOf), (CanvasViewport{10, 20, 280, 120}));
    empty.place->width = 400;
    EXPECT_EQ(GroupRules::frame(empty, frameOf), (CanvasViewport{10, 20, 400, 120}));

    const auto named = [](QStringList names) {
        QList<AISuggestedCluster> list;
        for (int i = 0; i < names.size(); ++i)
            list.append(testGroup(i, {}, names.at(i)));
        return list;
    };
    EXPECT_EQ(GroupRules::unusedName(named({}), QStringLiteral("新分组")), QStringLiteral("新分组"));
    EXPECT_EQ(GroupRules::unusedName(named({QStringLiteral("新分组"), QStringLiteral("新分组 2")}), QStringLiteral("新分组")),
              QStringLiteral("新分组 3"));
    EXPECT_EQ(GroupRules::unusedName(named({QStringLiteral("新分组 2")}), QStringLiteral("新分组")), QStringLiteral("新分组"));
}

TEST_F(GroupingTest, TheNameFollowsTheLanguage)
{
    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(store.grouping().unusedClusterName(std::nullopt), QStringLiteral("New Group"));
    Localized::setLanguage(ResolvedLanguage::chinese);
}

TEST_F(GroupingTest, CommitStoresPublishesAndSaves)
{
    const QUuid other = testID(900);
    store.grouping().commitClusters({testGroup(1, {testID(1), testID(2)})}, other);
    EXPECT_EQ(groups(other.toString(QUuid::WithoutBraces).toUpper()).size(), 1);
    EXPECT_TRUE(store.publishedClusters.isEmpty()) << "another canvas is not published";
    EXPECT_EQ(store.clusterSaves, 1);

    store.grouping().commitClusters({testGroup(2, {testID(3), testID(4)})}, std::nullopt);
    EXPECT_EQ(store.publishedClusters, groups());

    store.grouping().commitClusters({}, std::nullopt);
    EXPECT_FALSE(store.clusterStates.contains(kDefault)) << "an empty list removes the key";
    EXPECT_EQ(store.clusterSaves, 3);
}

TEST_F(GroupingTest, AFixedGroupThatLosesItsLastCardKeepsItsPlace)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 50, 100, 100)};
    AISuggestedCluster fixed = testGroup(1, {testID(1), testID(2)});
    fixed.fixed = true;
    store.clusterStates.insert(kDefault, {fixed});

    AISuggestedCluster emptied = fixed;
    emptied.cardIDs.clear();
    store.grouping().commitClusters({emptied}, std::nullopt);
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups().first().place, (CanvasViewport{-20, -20, 340, 190}));
}

TEST_F(GroupingTest, RemovingACardAppliesTheSmallGroupRule)
{
    AISuggestedCluster kept = testGroup(2, {testID(3), testID(4)});
    kept.kept = true;
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)}), kept});
    store.grouping().removeFromClusters(testID(9), std::nullopt);
    EXPECT_EQ(store.clusterSaves, 0) << "a card in no group changes nothing";

    store.grouping().removeFromClusters(testID(1), std::nullopt);
    store.grouping().removeFromClusters(testID(3), std::nullopt);
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups().first().cardIDs, QList<QUuid>{testID(4)});
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(GroupingTest, MakingAGroupTakesItsCardsFromOtherGroups)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 100), testCard(3, 500, 0), testCard(4, 500, 100)};
    AISuggestedCluster first = testGroup(1, {testID(1), testID(2)});
    first.colorIndex = 5;
    store.clusterStates.insert(kDefault, {first, testGroup(2, {testID(3), testID(4)})});

    const auto id = store.grouping().createCluster({testID(2), testID(3)}, QStringLiteral("x"), GroupPacking::inPlace);
    ASSERT_TRUE(id);
    ASSERT_EQ(groups().size(), 1) << "both old groups fell below two cards";
    const AISuggestedCluster made = groups().first();
    EXPECT_EQ(made.id, *id);
    EXPECT_EQ(made.cardIDs, (QList<QUuid>{testID(2), testID(3)}));
    EXPECT_EQ(made.colorIndex, 0);
    EXPECT_EQ(made.source, AISuggestedCluster::Source::user);
    EXPECT_FALSE(made.fixed || made.kept || made.place);
    EXPECT_EQ(store.clusterAwaitingRaise, id);
    EXPECT_EQ(at(2), QPointF(0, 100)) << "in place";

    EXPECT_FALSE(store.grouping().createCluster({testID(1)}, QStringLiteral("y"), GroupPacking::packed));
}

TEST_F(GroupingTest, ColourSlots)
{
    struct Case
    {
        const char* name;
        QList<qint64> used;
        qint64 expected;
    };
    const std::vector<Case> cases = {
        {"none used", {}, 0},
        {"0 and 2 used", {0, 2}, 1},
        {"all twelve used", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<AISuggestedCluster> list;
        for (int i = 0; i < c.used.size(); ++i) {
            AISuggestedCluster group = testGroup(i, {testID(100 + 2 * i), testID(101 + 2 * i)});
            group.colorIndex = c.used.at(i);
            list.append(group);
        }
        LayoutTestStore local;
        local.clusterStates.insert(kDefault, list);
        const auto id = local.grouping().createCluster({testID(1), testID(2)}, QStringLiteral("n"), GroupPacking::inPlace);
        EXPECT_EQ(local.clusterStates.value(kDefault).last().colorIndex, c.expected);
        EXPECT_EQ(local.clusterStates.value(kDefault).last().id, *id);
    }
}

TEST_F(GroupingTest, GroupingTheSelectionPacksItAndUndoPutsEverythingBack)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 300, 300), testCard(3, 900, 0), testCard(4, 0, 0, 100, 50, testID(900))};
    AISuggestedCluster old = testGroup(1, {testID(3), testID(1)});
    store.clusterStates.insert(kDefault, {old});
    store.states.insert(kDefault, BoardLayoutState{true, {}});
    store.picked = {testID(1), testID(2), testID(4)};
    EXPECT_TRUE(store.grouping().canGroupSelection());

    store.grouping().groupSelectedCards();
    EXPECT_TRUE(store.picked.isEmpty());
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups().first().name, QStringLiteral("新分组"));
    EXPECT_EQ(groups().first().cardIDs, (QList<QUuid>{testID(1), testID(2)})) << "the card on another canvas is left out";
    EXPECT_EQ(at(2), QPointF(118, 0)) << "packed at the group's place";
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("编成一组"));

    store.states[kDefault].isTidied = false;
    store.undoManager().undo();
    EXPECT_EQ(at(2), QPointF(300, 300));
    EXPECT_EQ(groups(), QList<AISuggestedCluster>{old}) << "the dropped group is back";
    EXPECT_TRUE(store.states.value(kDefault).isTidied);
    EXPECT_TRUE(store.isTidied);
    store.undoManager().redo();
    EXPECT_EQ(groups().size(), 1);
    EXPECT_EQ(at(2), QPointF(118, 0));
}

TEST_F(GroupingTest, GroupingNeedsTwoCardsOfThisCanvas)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 0, 100, 50, testID(900))};
    store.picked = {testID(1), testID(2)};
    EXPECT_FALSE(store.grouping().canGroupSelection());
    store.grouping().groupSelectedCards();
    EXPECT_EQ(store.picked.size(), 2) << "the multi-selection stays";
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(GroupingTest, UngroupingCanBeUndoneButNotRedone)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 100), testCard(3, 300, 0), testCard(4, 300, 100)};
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(2)}), testGroup(2, {testID(3), testID(4)})};
    store.clusterStates.insert(kDefault, before);

    store.grouping().ungroupClusters({testID(5000)});
    EXPECT_FALSE(store.undoManager().canUndo()) << "no group of this canvas named";

    store.selected = testID(3);
    store.picked = {testID(9)};
    EXPECT_EQ(store.grouping().clustersTouchingSelection().size(), 1);
    store.grouping().ungroupSelectedCards();
    EXPECT_EQ(groups(), QList<AISuggestedCluster>{before.first()});
    EXPECT_TRUE(store.picked.isEmpty());
    EXPECT_EQ(at(3), QPointF(300, 0));
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("取消编组"));
    store.undoManager().undo();
    EXPECT_EQ(groups(), before);
    EXPECT_FALSE(store.undoManager().canRedo());
}

TEST_F(GroupingTest, RenamingTrimsPublishesAndUndoesAsRenamingBack)
{
    const QList<AISuggestedCluster> before = {testGroup(1, {testID(1), testID(2)}, QStringLiteral("Trip")),
                                              testGroup(2, {testID(3), testID(4)}, QStringLiteral("Work"))};
    store.clusterStates.insert(kDefault, before);

    store.grouping().renameAICluster(testID(1001), QStringLiteral("  Holiday\n"));
    EXPECT_EQ(groups().at(0).name, QStringLiteral("Holiday"));
    EXPECT_EQ(groups().at(1), before.at(1));
    EXPECT_EQ(store.publishedClusters, groups());
    EXPECT_EQ(store.clusterSaves, 1);
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("重命名分组"));

    store.undoManager().undo();
    EXPECT_EQ(groups(), before);
    ASSERT_TRUE(store.undoManager().canRedo());
    store.undoManager().redo();
    EXPECT_EQ(groups().at(0).name, QStringLiteral("Holiday"));
}

TEST_F(GroupingTest, RenamingThatChangesNothingLeavesNoStep)
{
    const QUuid otherCanvas = testID(900);
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)}, QStringLiteral("Trip"))});
    store.clusterStates.insert(otherCanvas.toString(QUuid::WithoutBraces).toUpper(),
                               {testGroup(2, {testID(3), testID(4)}, QStringLiteral("Work"))});
    struct Case
    {
        const char* name;
        QUuid group;
        QString newName;
    };
    const std::vector<Case> cases = {
        {"blank", testID(1001), QStringLiteral(" \n\t")},
        {"same name after trimming", testID(1001), QStringLiteral(" Trip ")},
        {"unknown group", testID(1999), QStringLiteral("Other")},
        {"group of a canvas not on screen", testID(1002), QStringLiteral("Other")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.grouping().renameAICluster(c.group, c.newName);
        EXPECT_EQ(groups().at(0).name, QStringLiteral("Trip"));
        EXPECT_EQ(store.clusterSaves, 0);
        EXPECT_FALSE(store.undoManager().canUndo());
    }
}

TEST_F(GroupingTest, RenamingByAnAgentLeavesNoUndoStep)
{
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)}, QStringLiteral("Trip"))});
    store.agentWriteDepth = 1;
    store.grouping().renameAICluster(testID(1001), QStringLiteral("Holiday"));
    EXPECT_EQ(groups().at(0).name, QStringLiteral("Holiday"));
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(GroupingTest, DeletingAGroupSendsItsCardsAway)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 100)};
    store.clusterStates.insert(kDefault, {testGroup(1, {testID(1), testID(2)})});
    store.grouping().deleteCluster(testID(1001));
    EXPECT_EQ(store.deleted, (QList<QUuid>{testID(1), testID(2)}));
    EXPECT_FALSE(store.clusterStates.contains(kDefault));
    EXPECT_FALSE(store.undoManager().canUndo()) << "the group was already gone; no ungroup step";

    // A fixed group survives losing its cards and is removed with its own step.
    AISuggestedCluster fixed = testGroup(2, {testID(1), testID(2)});
    fixed.fixed = true;
    LayoutTestStore local;
    local.cardList = store.cardList;
    local.clusterStates.insert(kDefault, {fixed});
    local.grouping().deleteCluster(fixed.id);
    EXPECT_FALSE(local.clusterStates.contains(kDefault));
    EXPECT_EQ(local.undoManager().undoActionName(), QStringLiteral("取消编组"));
}

TEST(AISuggestedCluster, ReadsOlderRecordsAndWritesOptionalKeysOnlyWhenSet)
{
    const QByteArray older = R"({"id":"00000001-0000-0000-0000-000000000000","name":"n","cardIDs":[],"colorIndex":3,
        "fixed":false,"extra":1})";
    const auto read = AISuggestedCluster::fromJson(QJsonDocument::fromJson(older).object());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->source, AISuggestedCluster::Source::user);
    EXPECT_FALSE(read->holdsAIOutput);
    EXPECT_EQ(read->fixed, false);
    const QJsonObject written = read->toJson();
    EXPECT_EQ(written.value(QStringLiteral("source")).toString(), QStringLiteral("user"));
    EXPECT_EQ(written.value(QStringLiteral("holdsAIOutput")), QJsonValue(false));
    EXPECT_TRUE(written.contains(QStringLiteral("fixed")));
    EXPECT_FALSE(written.contains(QStringLiteral("kept")));
    EXPECT_FALSE(written.contains(QStringLiteral("place")));
    EXPECT_FALSE(written.contains(QStringLiteral("extra")));

    for (const char* bad : {R"({"id":"00000001-0000-0000-0000-000000000000","name":"n","cardIDs":[],"colorIndex":3,"source":"robot"})",
                            R"({"id":"00000001-0000-0000-0000-000000000000","name":"n","cardIDs":[]})",
                            R"({"id":"00000001-0000-0000-0000-000000000000","name":"n","cardIDs":[],"colorIndex":1,"place":{"x":1,"y":2}})"}) {
        EXPECT_FALSE(AISuggestedCluster::fromJson(QJsonDocument::fromJson(bad).object())) << bad;
    }
}

}  // namespace
}  // namespace tivorel
