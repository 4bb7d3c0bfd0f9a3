#include "tests/writing/WritingPrinters.h"
#include "writing/markdown/MarkdownTable.h"
#include "writing/markdown/WritingTableScan.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Alignment = MarkdownTable::Alignment;
using test::K;

MarkdownTable parsed(const QStringList& lines)
{
    const auto table = MarkdownTable::parse(lines);
    EXPECT_TRUE(table.has_value());
    return table.value_or(MarkdownTable{});
}

MarkdownTable abcd()
{
    return parsed({u"| A | B | C | D |"_qs, u"| --- | --- | --- | --- |"_qs, u"| 1 | 2 | 3 | 4 |"_qs});
}

TEST(MarkdownTableLines, RecognisesRowsDelimitersAndTables)
{
    EXPECT_TRUE(MarkdownTable::isRow(u"||"_qs));
    EXPECT_FALSE(MarkdownTable::isRow(u"|"_qs));
    EXPECT_FALSE(MarkdownTable::isRow(u"no pipe"_qs));
    EXPECT_TRUE(MarkdownTable::isTable({u"a | b"_qs, u"--- | :---:"_qs}));
    EXPECT_FALSE(MarkdownTable::isTable({u"| a |"_qs, u"| :-: |"_qs}));
    EXPECT_FALSE(MarkdownTable::isTable({u"| a |"_qs, u"| -- |"_qs}));
    EXPECT_FALSE(MarkdownTable::isTable({u"| a | b |"_qs}));
    EXPECT_EQ(MarkdownTable::split(u"||"_qs), QStringList());
    EXPECT_EQ(MarkdownTable::split(u"| a \\| b | c \\|"_qs), (QStringList{u" a \\| b "_qs, u" c \\|"_qs}));
    EXPECT_EQ(MarkdownTable::split(u"| a | b"_qs), (QStringList{u" a "_qs, u" b"_qs}));
}

TEST(MarkdownTableParse, ReadsAndWritesCells)
{
    const MarkdownTable table = parsed({u"| Name | Qty | Note |"_qs, u"| :--- | ---: |"_qs, u"| apples \\| pears | 3 | x | extra |"_qs, u"| short |"_qs,
                                        u""_qs, u"| after | blank |"_qs});
    EXPECT_EQ(table.headers, (QStringList{u"Name"_qs, u"Qty"_qs, u"Note"_qs}));
    EXPECT_EQ(table.alignments, (QList<Alignment>{Alignment::leading, Alignment::trailing}));
    EXPECT_EQ(table.rows, (QList<QStringList>{{u"apples \\| pears"_qs, u"3"_qs, u"x"_qs}, {u"short"_qs, u""_qs, u""_qs}}));
    EXPECT_EQ(table.markdownLines(), (QStringList{u"| Name | Qty | Note |"_qs, u"| :--- | ---: | --- |"_qs, u"| apples \\| pears | 3 | x |"_qs,
                                                  u"| short |  |  |"_qs}));
    EXPECT_EQ(table.cells(0, 0, 0, 0), (QList<QStringList>{{u"apples | pears"_qs}}));

    const MarkdownTable headless = parsed({u"||"_qs, u"| --- |"_qs, u"| a | b |"_qs});
    EXPECT_TRUE(headless.headers.isEmpty());
    EXPECT_EQ(headless.rows, (QList<QStringList>{{u"a"_qs}}));
    EXPECT_EQ(headless.markdownLines(), (QStringList{u"|  |"_qs, u"| --- |"_qs, u"|  |"_qs}));
}

TEST(MarkdownTableEdit, CellsAndRows)
{
    MarkdownTable table = parsed({u"| A | B |"_qs, u"| --- | --- |"_qs, u"| 1 | 2 |"_qs});
    table.setCell(-1, 5, u"x"_qs);
    EXPECT_EQ(table.headers, (QStringList{u"A"_qs, u"B"_qs}));
    table.setCell(0, 5, u" a|b\nc "_qs);
    EXPECT_EQ(table.rows[0], (QStringList{u"1"_qs, u"2"_qs, u""_qs, u""_qs, u""_qs, u"a\\|b c"_qs}));
    table.setCell(3, 0, u"nowhere"_qs);
    EXPECT_EQ(table.rows.size(), 1);
    table.clearRow(0);
    EXPECT_EQ(table.rows[0], QStringList(6, QString()));
    table.clearRow(-1);
    EXPECT_EQ(table.headers, (QStringList{u""_qs, u""_qs}));

    // Copying and pasting back restores the escaped pipes.
    MarkdownTable source = parsed({u"| A | B |"_qs, u"| --- | --- |"_qs, u"| a \\| b | c |"_qs});
    const auto copied = source.cells(0, 0, 0, 1);
    MarkdownTable target = parsed({u"| X | Y |"_qs, u"| --- | --- |"_qs, u"|  |  |"_qs});
    target.fill(copied, 0, 0);
    EXPECT_EQ(target.rows[0], source.rows[0]);
}

TEST(MarkdownTableEdit, Columns)
{
    struct Case {
        const char* name;
        std::function<void(MarkdownTable&)> edit;
        QStringList headers;
    };
    const QList<Case> cases = {
        {"move middle to front", [](MarkdownTable& t) { t.moveColumns(1, 2, 0); }, {u"B"_qs, u"C"_qs, u"A"_qs, u"D"_qs}},
        {"move first to end", [](MarkdownTable& t) { t.moveColumns(0, 0, 4); }, {u"B"_qs, u"C"_qs, u"D"_qs, u"A"_qs}},
        {"move onto itself", [](MarkdownTable& t) { t.moveColumns(0, 1, 2); }, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}},
        {"insert first", [](MarkdownTable& t) { t.insertColumn(-1); }, {u""_qs, u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}},
        {"insert past the end", [](MarkdownTable& t) { t.insertColumn(9); }, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u""_qs}},
        {"remove one", [](MarkdownTable& t) { t.removeColumn(1); }, {u"A"_qs, u"C"_qs, u"D"_qs}},
        {"remove range", [](MarkdownTable& t) { t.removeColumns(1, 2); }, {u"A"_qs, u"D"_qs}},
        {"remove every column", [](MarkdownTable& t) { t.removeColumns(0, 3); }, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}},
        {"duplicate", [](MarkdownTable& t) { t.duplicateColumn(1); }, {u"A"_qs, u"B"_qs, u"B"_qs, u"C"_qs, u"D"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownTable table = abcd();
        c.edit(table);
        EXPECT_EQ(table.headers, c.headers);
        // Body cells follow their headers.
        for (qsizetype i = 0; i < table.headers.size(); ++i) {
            const QString expected = QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}.indexOf(table.headers[i]) >= 0
                ? QString::number(QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}.indexOf(table.headers[i]) + 1)
                : QString();
            EXPECT_EQ(table.rows[0][i], expected);
        }
        EXPECT_EQ(table.alignments.size(), table.headers.size());
    }

    MarkdownTable single = parsed({u"| A |"_qs, u"| --- |"_qs});
    single.removeColumn(0);
    EXPECT_EQ(single.headers, QStringList{u"A"_qs});
}

TEST(MarkdownTableEdit, FillGrowsAndTakingCopies)
{
    MarkdownTable table = parsed({u"| A | B |"_qs, u"| --- | --- |"_qs, u"| 1 | 2 |"_qs});
    table.fill({{u"a"_qs, u"b"_qs, u"c"_qs}, {u"d"_qs, u"e"_qs, u"f"_qs}}, 2, 1);
    EXPECT_EQ(table.headers.size(), 4);
    EXPECT_EQ(table.rows.size(), 4);
    EXPECT_EQ(table.rows[3], (QStringList{u""_qs, u"d"_qs, u"e"_qs, u"f"_qs}));

    MarkdownTable header = parsed({u"| A | B |"_qs, u"| --- | --- |"_qs});
    header.fill({{u"X"_qs}, {u"y"_qs}}, -1, 0);
    EXPECT_EQ(header.headers[0], u"X"_qs);
    EXPECT_EQ(header.rows, (QList<QStringList>{{u"y"_qs, u""_qs}}));

    MarkdownTable untouched = parsed({u"||"_qs, u"| --- |"_qs});
    untouched.fill({}, 0, 0);
    EXPECT_TRUE(untouched.headers.isEmpty());

    const MarkdownTable three = parsed({u"| A | B | C |"_qs, u"| --- | --- | --- |"_qs, u"| 1 | 2 | 3 |"_qs, u"| 4 | 5 | 6 |"_qs, u"| 7 | 8 | 9 |"_qs});
    EXPECT_TRUE(three.takingRows(5, 9).rows.isEmpty());
    EXPECT_EQ(three.takingRows(1, 9).rows.size(), 2);
    EXPECT_EQ(three.takingColumns(1, 7), three);
    EXPECT_EQ(three.takingColumns(1, 2).headers, (QStringList{u"B"_qs, u"C"_qs}));
    EXPECT_EQ(three.cells(-1, 5, 2, 3), (QList<QStringList>{{u"C"_qs, u""_qs}, {u"3"_qs, u""_qs}, {u"6"_qs, u""_qs}, {u"9"_qs, u""_qs}, {u""_qs, u""_qs}, {u""_qs, u""_qs}, {u""_qs, u""_qs}}));
}

TEST(WritingTableScan, FindsTablesOutsideCode)
{
    const QStringList lines = {u"| a | b |"_qs, u"| --- | --- |"_qs, u"| 1 | 2 |"_qs, u"| in code |"_qs, u"text"_qs,
                               u"| c |"_qs, u"| --- |"_qs, u"x | y"_qs, u"| --- |"_qs};
    const QList<WritingBlockKind> kinds = {K::paragraph(), K::paragraph(), K::paragraph(), K::code(), K::paragraph(),
                                           K::code(), K::paragraph(), K::paragraph(), K::paragraph()};
    const auto blocks = WritingTableScan::blocks(lines, kinds);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].firstLine, 0);
    EXPECT_EQ(blocks[0].lastLine, 2);
    EXPECT_EQ(blocks[0].table.rows.size(), 1);
    EXPECT_EQ(blocks[1].firstLine, 7);
    EXPECT_EQ(blocks[1].lastLine, 8);
    EXPECT_TRUE(WritingTableScan::blocks({u"| a |"_qs}, {}).isEmpty());
}

}  // namespace
}  // namespace tivorel
