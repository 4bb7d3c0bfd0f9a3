#include "store/core/CardListRules.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

VelmCard card(Timestamp createdAt, std::optional<QUuid> board = std::nullopt)
{
    return VelmCard{.id = QUuid::createUuid(), .kind = CardKind::text, .createdAt = createdAt, .boardID = board};
}

QList<int> positions(const QList<VelmCard>& sorted, const QList<VelmCard>& incoming)
{
    QList<int> out;
    for (const VelmCard& c : sorted) {
        for (int i = 0; i < incoming.size(); ++i) {
            if (incoming[i].id == c.id)
                out.append(i);
        }
    }
    return out;
}

TEST(CardListRules, RecentFirstIsNewestFirstAndKeepsTiesInTheirOrder)
{
    struct Case
    {
        const char* name;
        QList<Timestamp> times;
        QList<int> expected;
    };
    const QList<Case> cases = {
        {"empty", {}, {}},
        {"one", {5}, {0}},
        {"newest first", {1, 3, 2}, {1, 2, 0}},
        {"equal times keep their order", {2, 7, 2, 2}, {1, 0, 2, 3}},
        {"already in order", {9, 8, 7}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        QList<VelmCard> cards;
        for (Timestamp t : c.times)
            cards.append(card(t));
        const auto byCreation = [](const VelmCard& v) { return v.createdAt; };
        EXPECT_EQ(positions(CardListRules::recentFirst(cards, byCreation), cards), c.expected) << c.name;
    }
}

TEST(CardListRules, RecentFirstOrdersByTheTimeItIsGiven)
{
    // In the bin the time is when a card was deleted; a card with no record there falls back to
    // its creation, which the caller's time function answers.
    const QList<VelmCard> cards = {card(100), card(1), card(50)};
    const QHash<QUuid, Timestamp> deleted = {{cards[0].id, 10}, {cards[1].id, 200}};
    const auto time = [&](const VelmCard& v) { return deleted.value(v.id, v.createdAt); };
    EXPECT_EQ(positions(CardListRules::recentFirst(cards, time), cards), (QList<int>{1, 2, 0}));
}

TEST(CardListRules, OnCanvasComparesTheCanvasAsAnOptional)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QList<VelmCard> cards = {card(1), card(1, a), card(1), card(1, b), card(1, a)};
    EXPECT_EQ(CardListRules::onCanvas(cards, std::nullopt), (QList<QUuid>{cards[0].id, cards[2].id}));
    EXPECT_EQ(CardListRules::onCanvas(cards, a), (QList<QUuid>{cards[1].id, cards[4].id}));
    EXPECT_TRUE(CardListRules::onCanvas(cards, QUuid::createUuid()).isEmpty());
    EXPECT_TRUE(CardListRules::onCanvas({}, a).isEmpty());
}

TEST(CardListRules, WaitingAgentCardsArePickedWaitingCardsInListOrder)
{
    QList<VelmCard> cards = {card(1), card(1), card(1), card(1)};
    cards[0].agentPending = true;
    cards[1].agentPending = false;  // kept already
    cards[2].agentPending = true;
    // cards[3] never was an agent's
    cards[3].agentPending.reset();
    const QSet<QUuid> picked = {cards[3].id, cards[2].id, cards[1].id, cards[0].id};
    EXPECT_EQ(CardListRules::waitingAgentCards(cards, picked), (QList<QUuid>{cards[0].id, cards[2].id}));
    EXPECT_EQ(CardListRules::waitingAgentCards(cards, {cards[2].id}), QList<QUuid>{cards[2].id});
    EXPECT_TRUE(CardListRules::waitingAgentCards(cards, {}).isEmpty());
}

}  // namespace
}  // namespace tivorel
