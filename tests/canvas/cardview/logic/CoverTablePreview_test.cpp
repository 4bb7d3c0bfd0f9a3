#include "canvas/cardview/logic/CoverTablePreview.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

namespace ctp = CoverTablePreview;

// One point per character, so natural widths are the text's length plus the cell padding.
double byLength(const QString& text, bool)
{
    return double(text.size());
}

MarkdownTable tableOf(const QStringList& headers, const QList<QStringList>& rows)
{
    MarkdownTable table;
    table.headers = headers;
    for (qsizetype i = 0; i < headers.size(); ++i)
        table.alignments.append(MarkdownTable::Alignment::unset);
    table.rows = rows;
    return table;
}

// A header that needs `natural` points once padded.
QString ofWidth(int natural)
{
    return QString(natural - int(2 * ctp::cellPadding), u'x');
}

TEST(CoverTablePreview, FindsTablesAmongACardsLines)
{
    const QStringList lines = {
        QStringLiteral("Intro"),         QStringLiteral("| a | b |"), QStringLiteral("| --- | --- |"),
        QStringLiteral("| 1 | 2 |"),     QStringLiteral(""),          QStringLiteral("|"),
        QStringLiteral("| c | d |"),     QStringLiteral("|---|---|"), QStringLiteral("| not | a | table"),
    };
    const QList<ctp::Found> found = ctp::tables(lines);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].start, 1);
    EXPECT_EQ(found[0].end, 4);
    EXPECT_EQ(found[0].table.headers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(found[1].start, 6);
    EXPECT_EQ(found[1].end, 9);

    EXPECT_TRUE(ctp::hasTable(QStringLiteral("words\n| a | b |\n|---|---|\n")));
    EXPECT_FALSE(ctp::hasTable(QStringLiteral("a | b\nno delimiter row")));
    EXPECT_FALSE(ctp::hasTable(QStringLiteral("no bar at all\n---")));
    EXPECT_FALSE(ctp::hasTable(QString()));
}

TEST(CoverTablePreview, AColumnIsNumericWhenEveryFilledCellIsANumber)
{
    struct Case
    {
        const char* name;
        QStringList cells;
        bool numeric;
    };
    const std::vector<Case> cases = {
        {"money, percent and units", {QStringLiteral("¥1,200"), QStringLiteral("35%"), QStringLiteral("≈ 3 km"), {}}, true},
        {"signs and decimals", {QStringLiteral("-12.5"), QStringLiteral("+3"), QStringLiteral("约 40 元")}, true},
        {"one word among numbers", {QStringLiteral("¥1,200"), QStringLiteral("n/a")}, false},
        {"a unit too long", {QStringLiteral("3 metres")}, false},
        {"all empty", {{}, {}}, false},
        {"a cell of spaces is filled", {QStringLiteral("4"), QStringLiteral("  ")}, false},
    };
    for (const Case& c : cases) {
        QList<QStringList> rows;
        for (const QString& cell : c.cells)
            rows.append(cell.isNull() ? QStringList{} : QStringList{cell});
        EXPECT_EQ(ctp::numericColumns(tableOf({QStringLiteral("h")}, rows)), QList<bool>{c.numeric}) << c.name;
    }
}

TEST(CoverTablePreview, FitsColumnsAndRowsIntoTheRoom)
{
    const QList<QStringList> fiveRows(5, QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    struct Case
    {
        const char* name;
        MarkdownTable table;
        double width;
        double height;
        ctp::Fit expected;
    };
    const std::vector<Case> cases = {
        {"a column that does not fit is left out, with room for the sentence",
         tableOf({ofWidth(60), ofWidth(80), QString(300, u'x')}, fiveRows), 200, 154,
         {.columnWidths = {60, 80}, .shownRows = 4, .hiddenRows = 1, .hiddenColumns = 1}},
        {"the last column grows to fill the width", tableOf({ofWidth(60), ofWidth(80)}, {}), 200, 100,
         {.columnWidths = {60, 140}, .shownRows = 0, .hiddenRows = 0, .hiddenColumns = 0}},
        {"a lone column too wide is narrowed", tableOf({ofWidth(120)}, {{QStringLiteral("a")}}), 100, 100,
         {.columnWidths = {100}, .shownRows = 1, .hiddenRows = 0, .hiddenColumns = 0}},
        {"nothing shows in less than the narrowest column", tableOf({ofWidth(120)}, {{QStringLiteral("a")}}), 40, 100,
         {.columnWidths = {}, .shownRows = 0, .hiddenRows = 1, .hiddenColumns = 1}},
        {"every row fits exactly", tableOf({ofWidth(60), ofWidth(60), ofWidth(60)}, fiveRows), 200, 154,
         {.columnWidths = {60, 60, 80}, .shownRows = 5, .hiddenRows = 0, .hiddenColumns = 0}},
        {"one point less keeps room for the sentence", tableOf({ofWidth(60), ofWidth(60), ofWidth(60)}, fiveRows), 200,
         153, {.columnWidths = {60, 60, 80}, .shownRows = 4, .hiddenRows = 1, .hiddenColumns = 0}},
        {"below the header row nothing shows", tableOf({ofWidth(60)}, {{QStringLiteral("a")}}), 200, 23,
         {.columnWidths = {}, .shownRows = 0, .hiddenRows = 1, .hiddenColumns = 1}},
        {"narrow columns are widened to the least width", tableOf({QStringLiteral("a"), QStringLiteral("b")}, {}), 88,
         30, {.columnWidths = {44, 44}, .shownRows = 0, .hiddenRows = 0, .hiddenColumns = 0}},
        {"a wide body cell widens its column", tableOf({QStringLiteral("a")}, {{QString(80, u'y')}}), 300, 49,
         {.columnWidths = {300}, .shownRows = 0, .hiddenRows = 1, .hiddenColumns = 0}},
        {"cells beyond the header are ignored",
         tableOf({ofWidth(60)}, {{QStringLiteral("a"), QString(400, u'z')}}), 60, 50,
         {.columnWidths = {60}, .shownRows = 1, .hiddenRows = 0, .hiddenColumns = 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctp::fit(c.table, c.width, c.height, byLength), c.expected) << c.name;
}

TEST(CoverTablePreview, TheSentenceSaysWhatWasLeftOut)
{
    const ResolvedLanguage before = Localized::language();
    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(ctp::hiddenText(2, 3), QStringLiteral("2 more rows, 3 more columns"));
    EXPECT_EQ(ctp::hiddenText(1, 0), QStringLiteral("1 more row"));
    EXPECT_EQ(ctp::hiddenText(0, 2), QStringLiteral("2 more columns"));
    EXPECT_EQ(ctp::hiddenText(0, 0), std::nullopt);
    Localized::setLanguage(ResolvedLanguage::chinese);
    EXPECT_EQ(ctp::hiddenText(4, 1), QStringLiteral("还有 4 行、1 列"));
    Localized::setLanguage(before);
}

}  // namespace
}  // namespace tivorel
