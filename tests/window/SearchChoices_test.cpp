#include "window/topstrip/SearchChoices.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QStringList commands(const QList<SearchSuggestion>& list)
{
    QStringList result;
    for (const SearchSuggestion& s : list)
        result << s.command;
    return result;
}

TEST(SearchChoices, SuggestionsFollowTheSlashAsTyped)
{
    struct Case
    {
        QString text;
        bool english;
        QStringList commands;
    };
    const QStringList all{QStringLiteral("/text"), QStringLiteral("/link"), QStringLiteral("/image"),
                          QStringLiteral("/file"), QStringLiteral("/duplicate"), QStringLiteral("/all")};
    const QList<Case> cases{
        {QStringLiteral("/"), true, all},
        {QStringLiteral("  /  "), true, all},
        {QStringLiteral("/l"), true, {QStringLiteral("/link")}},
        {QStringLiteral("/L"), true, {}},
        {QStringLiteral("/d"), true, {QStringLiteral("/duplicate")}},
        {QStringLiteral("/x"), true, {}},
        {QStringLiteral("/link paris"), true, {}},
        {QStringLiteral("paris"), true, {}},
        {QStringLiteral("/图"), false, {QStringLiteral("/图片")}},
        {QStringLiteral("/图"), true, {}},
        {QStringLiteral("/image"), true, {QStringLiteral("/image")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commands(searchSuggestions(c.text, c.english)), c.commands) << qPrintable(c.text);
}

TEST(SearchChoices, RowsComeInDropdownOrderSixOfEachList)
{
    SearchResults results;
    results.canvases = {{std::nullopt, QStringLiteral("Inbox")}, {QUuid::createUuid(), QStringLiteral("Trip")}};
    for (int i = 0; i < 9; ++i)
        results.here << SearchCardRow{QUuid::createUuid(), std::nullopt, QStringLiteral("Inbox"), {}, QString::number(i)};
    results.other << SearchCardRow{QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("Trip"), {}, QStringLiteral("far")};
    results.showsAIPrompt = true;

    const QList<SearchChoice> choices = searchChoices(results);
    ASSERT_EQ(choices.size(), 2 + 6 + 1 + 1);
    EXPECT_EQ(choices[0].id, QStringLiteral("board:default"));
    EXPECT_EQ(choices[1].id, QStringLiteral("board:") + results.canvases[1].id->toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(choices[2].card.title, QStringLiteral("0"));
    EXPECT_EQ(choices[7].card.title, QStringLiteral("5"));
    EXPECT_EQ(choices[8].card.title, QStringLiteral("far"));
    EXPECT_EQ(choices[9].id, QStringLiteral("ai"));

    results.suggestions = {{QStringLiteral("/text"), QString()}};
    EXPECT_EQ(searchChoices(results).first().id, QStringLiteral("suggestion:/text"));
}

TEST(SearchChoices, TheHighlightStepsWithoutWrappingAndReadsPastTheEndAsTheLast)
{
    struct Case
    {
        int highlighted;
        int delta;
        int count;
        int stepped;
    };
    const QList<Case> cases{
        {0, 1, 3, 1}, {2, 1, 3, 2}, {0, -1, 3, 0}, {1, -1, 3, 0},
        {7, -1, 3, 1},  // a list that shrank under the highlight steps from its last row
        {7, 1, 3, 2},  {0, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedSearchHighlight(c.highlighted, c.delta, c.count), c.stepped)
            << c.highlighted << " " << c.delta << " " << c.count;
    EXPECT_EQ(shownSearchHighlight(7, 3), 2);
    EXPECT_EQ(shownSearchHighlight(0, 0), -1);
}

}  // namespace
}  // namespace tivorel
