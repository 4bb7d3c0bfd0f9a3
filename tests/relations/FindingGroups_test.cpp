// Finding groups: which citations make a plan, what the groups are named, and how they fill the
// clusters an organizer proposed without moving what it placed.
#include "relations/FindingGroups.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// Cards made in order, each a second after the one before.
struct Canvas
{
    QList<VelmCard> cards;
    QUuid add(const QList<QUuid>& cites = {}, const QString& title = QStringLiteral("结论"))
    {
        VelmCard card{.title = title, .createdAt = 1'000'000.0 + double(cards.size())};
        if (!cites.isEmpty())
            card.citedCardIDs = cites;
        cards.append(card);
        return card.id;
    }
    std::optional<QList<FindingGroups::Group>> plan() const
    {
        return FindingGroups::plan(cards, [](const VelmCard& card) { return card.title; });
    }
};

TEST(FindingGroups, APlanNeedsEnoughWellFilledGroups)
{
    struct Case
    {
        const char* what;
        int findings;
        int citedEach;
        bool planned;
    };
    const Case cases[] = {
        {"one finding citing five cards", 1, 5, false},
        {"two findings citing one card each: average 2", 2, 1, false},
        {"two findings citing two cards each: average 3", 2, 2, true},
        {"thirteen findings: too many groups", 13, 3, false},
        {"twelve findings", 12, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        for (int f = 0; f < c.findings; ++f) {
            QList<QUuid> sources;
            for (int s = 0; s < c.citedEach; ++s)
                sources.append(canvas.add());
            canvas.add(sources);
        }
        const auto plan = canvas.plan();
        ASSERT_EQ(plan.has_value(), c.planned);
        if (plan)
            EXPECT_EQ(plan->size(), c.findings);
    }
}

TEST(FindingGroups, EachCardJoinsTheOldestFindingAndFindingsStayApart)
{
    Canvas canvas;
    const QUuid a = canvas.add(), b = canvas.add(), c = canvas.add(), d = canvas.add();
    const QUuid outside = QUuid::createUuid();
    const QUuid older = canvas.add({a, b, outside});
    const QUuid newer = canvas.add({b, c, d, older});
    canvas.add({canvas.cards.first().id});  // cites only a card claimed already: no group
    const QUuid selfOnly = canvas.add();
    canvas.cards.last().citedCardIDs = QList<QUuid>{selfOnly};

    const auto plan = canvas.plan();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 2);
    EXPECT_EQ(plan->at(0).members, (QList<QUuid>{older, a, b}));
    EXPECT_EQ(plan->at(1).members, (QList<QUuid>{newer, c, d}));

    // Findings made at the same moment go by the text of their ids.
    Canvas tie;
    const QUuid x = tie.add(), y = tie.add(), z = tie.add(), w = tie.add();
    const QUuid first = tie.add({x, y});
    const QUuid second = tie.add({z, w});
    tie.cards[4].createdAt = tie.cards[5].createdAt;
    const auto tied = tie.plan();
    ASSERT_TRUE(tied);
    const bool firstSortsFirst = first.toString().toUpper() < second.toString().toUpper();
    EXPECT_EQ(tied->at(0).finding, firstSortsFirst ? first : second);
}

TEST(FindingGroups, NamesAreTheFirstSentenceWithoutMarks)
{
    Localized::setLanguage(ResolvedLanguage::chinese);
    const QString twentyFour = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四");
    struct Case
    {
        QString title;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("## Market size: 4 bn. Next steps"), QStringLiteral("Market size: 4 bn")},
        {QStringLiteral("> 结论：价格会继续上涨。其次"), QStringLiteral("结论：价格会继续上涨")},
        {QStringLiteral("？"), QStringLiteral("一条发现")},
        {QStringLiteral("# # ##  "), QStringLiteral("一条发现")},
        {twentyFour, twentyFour},
        {twentyFour + QStringLiteral("五"), twentyFour + QStringLiteral("…")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindingGroups::name(c.title), c.name) << c.title.toStdString();
}

TEST(FindingGroups, FillingPullsInOnlyWhatTheClustersLeftOut)
{
    const QUuid finding = QUuid::createUuid(), a = QUuid::createUuid(), b = QUuid::createUuid();
    const QUuid lone = QUuid::createUuid(), c = QUuid::createUuid();
    const QUuid alone = QUuid::createUuid(), d = QUuid::createUuid();
    const QList<FindingGroups::Group> groups{
        {finding, QStringLiteral("甲"), {finding, a, b}},
        {lone, QStringLiteral("乙"), {lone, c}},
        {alone, QStringLiteral("丙"), {alone, d}},
    };
    const QList<AIOrganizerCluster> clusters{
        {QStringLiteral("one"), {finding}},
        {QStringLiteral("two"), {b, d}},
    };
    const QList<AIOrganizerCluster> expected{
        // Only the free member joins its finding; b stays where the organizer put it.
        {QStringLiteral("one"), {finding, a}},
        {QStringLiteral("two"), {b, d}},
        // A finding in no cluster gets one with its free cited card.
        {QStringLiteral("乙"), {lone, c}},
        // With only the finding free, nothing is added.
    };
    EXPECT_EQ(FindingGroups::filling(clusters, groups), expected);
}

}  // namespace
}  // namespace tivorel
