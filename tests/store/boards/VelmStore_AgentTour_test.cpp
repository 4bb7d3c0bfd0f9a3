#include "store/boards/VelmStore_AgentTour.h"

#include "app/Localization.h"
#include "tests/store/boards/BoardTestStore.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QList<QUuid> someIDs(int n)
{
    QList<QUuid> ids;
    for (int i = 0; i < n; ++i)
        ids.append(QUuid::createUuid());
    return ids;
}

CardRelation relation(const QUuid& from, const QUuid& to, RelationStatus status)
{
    CardRelation r;
    r.source.cardID = from;
    r.target.cardID = to;
    r.status = status;
    return r;
}

TEST(AgentTour, OnlyTheFirstBatchOfSixOrMoreWhoseNewestCardJustArrivedIsAnnounced)
{
    using Notice = VelmStore_AgentTour::BatchNotice;
    const QList<QUuid> five = someIDs(5);
    const QList<QUuid> six = someIDs(6);
    const QList<QUuid> seven = someIDs(7);
    const QUuid outside = QUuid::createUuid();
    const auto authors = [&](const QUuid& card) -> std::optional<QString> {
        if (card == seven.last())
            return QStringLiteral("Scout");
        return std::nullopt;
    };
    // Proposed lines with one end or both in the batch of six count; settled ones and those
    // outside it do not.
    const QList<CardRelation> relations{relation(six[0], six[1], RelationStatus::proposed),
                                        relation(six[2], outside, RelationStatus::proposed),
                                        relation(outside, six[3], RelationStatus::proposed),
                                        relation(six[4], six[5], RelationStatus::confirmed),
                                        relation(six[0], outside, RelationStatus::dismissed),
                                        relation(outside, outside, RelationStatus::proposed)};
    struct Case
    {
        const char* name;
        QSet<QUuid> added;
        QList<QList<QUuid>> batches;
        std::optional<Notice> notice;
    };
    const QList<Case> cases{
        {"nothing added", {}, {six}, std::nullopt},
        {"five cards are too few", {five.last()}, {five}, std::nullopt},
        {"the sixth card arriving", {six.last()}, {six}, Notice{L(QStringLiteral("AI")), 6, 3}},
        {"an older card of the batch changing", {six.first()}, {six}, std::nullopt},
        {"two batches qualify: the first is told, with its author", {seven.last(), six.last()}, {seven, six},
         Notice{QStringLiteral("Scout"), 7, 0}},
        {"a small batch before a qualifying one is passed over", {five.last(), six.last()}, {five, six},
         Notice{L(QStringLiteral("AI")), 6, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmStore_AgentTour::batchNotice(c.added, c.batches, authors, relations), c.notice) << c.name;
}

TEST(AgentTour, TheTourKeepsToTheCardsStillPending)
{
    test::BoardTestStore t;
    VelmStore& store = t.store;
    VelmStore_AgentTour tour(store);
    QList<VelmCard> cards;
    for (int i = 0; i < 4; ++i) {
        VelmCard card{.kind = CardKind::text, .width = 100, .height = 100};
        card.agentPending = true;
        cards.append(card);
    }
    store.setCards(cards);
    const auto answer = [&](int i) {
        QList<VelmCard> now = store.cards();
        now[i].agentPending.reset();
        store.setCards(now);
        tour.agentTourAnswered();
    };
    store.setAgentTour({cards[0].id, cards[1].id, cards[2].id, cards[3].id});
    store.setAgentTourIndex(2);

    // Another card answered: the current one stays current at its new place.
    answer(0);
    EXPECT_EQ(store.agentTour(), (QList<QUuid>{cards[1].id, cards[2].id, cards[3].id}));
    EXPECT_EQ(store.agentTourIndex(), 1);
    // The current card answered: the card now at its place is brought into view.
    answer(2);
    EXPECT_EQ(store.agentTour(), (QList<QUuid>{cards[1].id, cards[3].id}));
    EXPECT_EQ(store.agentTourIndex(), 1);
    ASSERT_TRUE(store.cardFocusRequest().has_value());
    EXPECT_EQ(store.cardFocusRequest()->cardID, cards[3].id);
    // The last card of the tour answered while it is current: the one before takes its place.
    answer(3);
    EXPECT_EQ(store.agentTourIndex(), 0);
    // None left: the tour ends.
    answer(1);
    EXPECT_TRUE(store.agentTour().isEmpty());
    EXPECT_EQ(store.agentTourIndex(), 0);
}

}  // namespace
}  // namespace tivorel
