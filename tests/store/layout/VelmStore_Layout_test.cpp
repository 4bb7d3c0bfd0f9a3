#include "tests/store/layout/LayoutTestStore.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

#include <limits>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testCard;
using test::testID;

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    static void expectFrame(const VelmCard& card, double x, double y, double width, double height)
    {
        EXPECT_EQ(card.x, x);
        EXPECT_EQ(card.y, y);
        EXPECT_EQ(card.width, width);
        EXPECT_EQ(card.height, height);
    }

    LayoutTestStore store;
};

TEST_F(LayoutTest, ResizingKeepsTheMinimumFrameAndSkipsNoChange)
{
    VelmCard card = testCard(1, 10, 20, 200, 100);
    card.sizedFromImage = true;
    store.cardList = {card};

    store.layout().updateFrame(testID(1), 10, 20, 200, 100);
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_FALSE(store.card(testID(1)).sizedFromImage) << "the image mark is cleared even without a change";

    store.layout().updateFrame(testID(1), 5, 6, 50, 40);
    expectFrame(store.card(testID(1)), 5, 6, 96, 72);
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("调整卡片大小"));
    store.undoManager().undo();
    expectFrame(store.card(testID(1)), 10, 20, 200, 100);
    store.undoManager().redo();
    expectFrame(store.card(testID(1)), 5, 6, 96, 72);
}

TEST_F(LayoutTest, AFrameThatIsNotFiniteNeverReachesTheCard)
{
    store.cardList = {testCard(1, 10, 20, 200, 100)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    store.layout().updateFrame(testID(1), nan, 0, 100, 100);
    store.layout().updateFrame(testID(1), 0, 0, inf, 100);
    store.layout().updatePosition(testID(1), 0, -inf);
    store.layout().moveSelection(testID(1), QPointF(nan, nan));
    expectFrame(store.card(testID(1)), 10, 20, 200, 100);
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(LayoutTest, MovingByHandEndsTheWaitToBePlaced)
{
    const QString waiting = VelmStore_Layout::waitingTag();
    VelmCard file = testCard(1, 10, 20, 80, 50);
    file.isUnplacedFile = true;
    file.tags = {waiting, QStringLiteral("读过"), waiting};
    store.cardList = {file};

    // Even without moving, placing it registers a move and ends the waiting state.
    store.layout().moveSelection(testID(1), {10, 20});
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("移动卡片"));
    EXPECT_EQ(store.card(testID(1)).isUnplacedFile, false);
    EXPECT_EQ(store.card(testID(1)).tags, QStringList{QStringLiteral("读过")});
    EXPECT_EQ(store.card(testID(1)).width, 96) << "a single move applies the minimum frame";

    store.undoManager().undo();
    EXPECT_EQ(store.card(testID(1)).isUnplacedFile, true);
    EXPECT_EQ(store.card(testID(1)).tags, file.tags);
}

TEST_F(LayoutTest, DraggingAMultiSelectedCardMovesTheSelectionOnThisCanvas)
{
    const QUuid elsewhere = testID(900);
    VelmCard narrow = testCard(2, 100, 0, 80, 50);
    narrow.tags = {VelmStore_Layout::waitingTag()};
    store.cardList = {testCard(1, 0, 0), narrow, testCard(3, 200, 0), testCard(4, 300, 0, 100, 50, elsewhere),
                      testCard(5, 400, 0)};
    store.picked = {testID(1), testID(2), testID(3), testID(4)};

    const int publications = store.cardPublications;
    store.layout().moveSelection(testID(2), {140, -10});
    EXPECT_EQ(store.cardPublications, publications + 1) << "one publication for the whole selection";
    EXPECT_EQ(store.card(testID(1)).x, 40);
    EXPECT_EQ(store.card(testID(1)).y, -10);
    EXPECT_EQ(store.card(testID(2)).x, 140);
    EXPECT_EQ(store.card(testID(2)).width, 80) << "no minimum frame for a selection move";
    EXPECT_EQ(store.card(testID(3)).x, 240);
    EXPECT_EQ(store.card(testID(4)).x, 300) << "a selected card on another canvas stays";
    EXPECT_EQ(store.card(testID(5)).x, 400);
    // The moves are remembered as placed by hand.
    EXPECT_EQ(store.states.value(QStringLiteral("default")).loosePositions.size(), 3);

    ASSERT_TRUE(store.undoManager().canUndo());
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("移动卡片"));
    store.undoManager().undo();
    EXPECT_EQ(store.card(testID(1)).x, 0);
    EXPECT_EQ(store.card(testID(2)).x, 100);
    EXPECT_EQ(store.card(testID(3)).y, 0);
    EXPECT_TRUE(store.card(testID(2)).tags.isEmpty()) << "undo puts positions back, not the waiting tag";
    EXPECT_FALSE(store.undoManager().canUndo());
    store.undoManager().redo();
    EXPECT_EQ(store.card(testID(3)).x, 240);
}

TEST_F(LayoutTest, DraggingOutsideTheSelectionMovesOneCard)
{
    struct Case
    {
        const char* name;
        QSet<QUuid> picked;
    };
    const std::vector<Case> cases = {
        {"the dragged card is not picked", {testID(2), testID(3)}},
        {"a selection of one card", {testID(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutTestStore local;
        local.cardList = {testCard(1, 0, 0, 80, 50), testCard(2, 100, 0), testCard(3, 200, 0)};
        local.picked = c.picked;
        local.layout().moveSelection(testID(1), {10, 500});
        EXPECT_EQ(local.card(testID(1)).y, 500);
        EXPECT_EQ(local.card(testID(1)).width, 96);
        EXPECT_EQ(local.card(testID(2)).y, 0);
        EXPECT_EQ(local.card(testID(3)).y, 0);
    }
}

TEST_F(LayoutTest, AnUnknownCardChangesNothing)
{
    store.cardList = {testCard(1, 0, 0)};
    store.layout().updateFrame(testID(9), 1, 2, 300, 300);
    store.layout().updatePosition(testID(9), 1, 2);
    store.layout().moveSelection(testID(9), {1, 2});
    store.layout().duplicateCard(testID(9), std::nullopt);
    EXPECT_EQ(store.cardPublications, 0);
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_TRUE(store.states.isEmpty());
    EXPECT_TRUE(store.duplicated.isEmpty());
}

TEST_F(LayoutTest, UnitsCountGroupsWithTheirHeader)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 50), testCard(3, 500, 0), testCard(4, 900, 0)};
    // Card 4's partner lies on another canvas: a one-card group forms no unit.
    VelmCard away = testCard(5, 0, 0, 100, 50, testID(900));
    store.cardList.append(away);
    store.clusterStates.insert(QStringLiteral("default"),
                               {test::testGroup(1, {testID(1), testID(2)}), test::testGroup(2, {testID(4), testID(5)})});
    const auto units = store.layout().layoutUnits(std::nullopt);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].clusterID, testID(1001));
    EXPECT_EQ(units[0].rect, QRectF(-20, -54, 340, 174));
    EXPECT_EQ(units[1].cardIDs, QList<QUuid>{testID(3)});
    EXPECT_EQ(units[2].cardIDs, QList<QUuid>{testID(4)});
}

TEST_F(LayoutTest, TranslateDropsTinyMovesAndPublishesOnce)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 200, 0)};
    auto units = store.layout().layoutUnits(std::nullopt);
    store.layout().translate(units, {{0, {0.01, -0.01}}, {1, {0.005, 0}}});
    EXPECT_EQ(store.cardPublications, 0);
    EXPECT_EQ(store.layoutAnimationToken, 0);

    store.layout().translate(units, {{0, {0.01, 0}}, {1, {0, 0.02}}});
    EXPECT_EQ(store.cardPublications, 1);
    EXPECT_EQ(store.layoutAnimationToken, 1);
    EXPECT_EQ(store.card(testID(1)).x, 0);
    EXPECT_EQ(store.card(testID(2)).y, 0.02);
}

TEST_F(LayoutTest, OverlapsArePushedApartOnTheRightCanvasOnly)
{
    const QUuid other = testID(900);
    store.cardList = {testCard(1, 0, 0), testCard(2, 0, 0), testCard(3, 0, 0, 100, 50, other),
                      testCard(4, 0, 0, 100, 50, other)};
    store.layout().resolveUnitOverlaps(std::nullopt, std::nullopt);
    EXPECT_EQ(store.card(testID(1)).y, -41);
    EXPECT_EQ(store.card(testID(2)).y, 41);
    EXPECT_EQ(store.card(testID(3)).y, 0);
    EXPECT_EQ(store.layoutAnimationToken, 1);
}

TEST_F(LayoutTest, FreeSpotAvoidsUnitsAndHonoursIgnoredCards)
{
    store.cardList = {testCard(1, 200, 150, 300, 200)};
    EXPECT_EQ(store.layout().freeSpot(std::nullopt, 200, 100, {500, 300}, std::nullopt), QPointF(400, 394));
    EXPECT_EQ(store.layout().freeSpot(std::nullopt, 200, 100, {500, 300}, std::nullopt, {testID(1)}),
              QPointF(400, 250));

    // Ignoring one card of a two-card group still leaves the whole group in the way.
    store.cardList.append(testCard(2, 200, 400, 300, 50));
    store.clusterStates.insert(QStringLiteral("default"), {test::testGroup(1, {testID(1), testID(2)})});
    const QPointF spot = store.layout().freeSpot(std::nullopt, 200, 100, {500, 300}, std::nullopt, {testID(1)});
    EXPECT_NE(spot, QPointF(400, 250));
}

TEST_F(LayoutTest, VisibleBoundsFollowTheViewportSize)
{
    store.centre = {1000, 1000};
    EXPECT_EQ(store.layout().visibleBounds(testID(5)), (CanvasViewport{360, 600, 1280, 800}));
    store.viewport = CanvasViewport{0, 0, 400, 300};
    EXPECT_EQ(store.layout().visibleBounds(testID(5)), (CanvasViewport{800, 850, 400, 300}));
}

TEST_F(LayoutTest, RoomForCountsOnlyTheOtherCardsOfTheTarget)
{
    const QUuid target = testID(900);
    store.cardList = {testCard(1, 50, 0, 100, 50, target), testCard(2, 10, 10), testCard(3, 300, 100, 100, 80, target)};
    const QList<VelmCard> arriving = {store.card(testID(2)), store.card(testID(1))};
    // Only card 3 counts: left edge 300, bottom 180; the block's corner is (10, 0).
    EXPECT_EQ(store.layout().roomFor(arriving, target), QPointF(290, 228));
    EXPECT_EQ(store.layout().roomFor(arriving, testID(901)), QPointF(0, 0));
}

}  // namespace
}  // namespace tivorel
