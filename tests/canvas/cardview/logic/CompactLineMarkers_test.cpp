#include "canvas/cardview/logic/CompactLineMarkers.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using K = WritingBlockKind;

struct Line
{
    QString text;
    K kind;
};

// Each marked line as "line:number@depth", for one readable comparison per case.
QStringList scan(const QList<Line>& note)
{
    QStringList lines;
    QList<K> kinds;
    for (const Line& line : note) {
        lines.append(line.text);
        kinds.append(line.kind);
    }
    QStringList out;
    for (const CompactBlockMarker& marker : compactBlockMarkers(lines, kinds))
        out.append(QStringLiteral("%1:%2@%3").arg(marker.lineIndex).arg(marker.number).arg(marker.depth));
    return out;
}

TEST(CompactBlockMarkers, NumbersCountPerDepthAndEndAtAnyOtherLine)
{
    const K n = K::numberedList();
    const struct {
        const char* name;
        QList<Line> note;
        QStringList expected;
    } cases[] = {
        {"a nested item starts at 1 and the outer level goes on",
         {{"a", n}, {"b", n}, {"  c", n}, {"d", n}},
         {"0:1@0", "1:2@0", "2:1@1", "3:3@0"}},
        {"a deeper level forgets its count when the outer level moves on",
         {{"a", n}, {"  b", n}, {"  c", n}, {"d", n}, {"  e", n}},
         {"0:1@0", "1:1@1", "2:2@1", "3:2@0", "4:1@1"}},
        {"a bullet between two items starts the numbering again",
         {{"a", n}, {"b", K::bulletedList()}, {"c", n}},
         {"0:1@0", "1:0@0", "2:1@0"}},
        {"a blank paragraph between two items starts the numbering again",
         {{"a", n}, {"", K::paragraph()}, {"c", n}},
         {"0:1@0", "2:1@0"}},
        {"tabs and pairs of spaces indent, never deeper than five",
         {{"\tx", K::todo(false)}, {"  x", K::todo(true)}, {"\t\t\t\t\t\t\tx", K::bulletedList()}},
         {"0:0@1", "1:0@1", "2:0@5"}},
        {"quotes and dividers stand at depth 0 whatever their indentation",
         {{"    q", K::quote()}, {"  ", K::divider()}},
         {"0:0@0", "1:0@0"}},
        {"headings, paragraphs, code, callouts and the title show nothing",
         {{"T", K::title()}, {"h", K::heading(2)}, {"p", K::paragraph()}, {"c", K::code()}, {"!", K::callout()}},
         {}},
        {"lines beyond the kinds count as paragraphs",
         {{"a", K::todo(false)}},
         {"0:0@0"}},
        {"the empty last line of a nested list stands at the list's depth",
         {{"a", n}, {"  b", n}, {"", n}},
         {"0:1@0", "1:1@1", "2:2@1"}},
        {"an empty line before the end keeps its own depth",
         {{"  a", K::todo(false)}, {"", K::todo(false)}, {"b", K::paragraph()}},
         {"0:0@1", "1:0@0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan(c.note), c.expected) << c.name;
}

TEST(CompactBlockMarkers, KindsKeepTheirPayloadSoATickChangesTheMarkers)
{
    const QStringList lines{QStringLiteral("buy milk")};
    const auto open = compactBlockMarkers(lines, {K::todo(false)});
    const auto ticked = compactBlockMarkers(lines, {K::todo(true)});
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(ticked.first().kind, K::todo(true));
    EXPECT_NE(open, ticked);
    EXPECT_EQ(open, compactBlockMarkers(lines, {K::todo(false)}));
}

TEST(CompactBlockMarkers, NumberLabelsTakeDigitsLettersAndRomanNumeralsByDepth)
{
    const struct {
        int number;
        int depth;
        const char* label;
    } cases[] = {
        {1, 0, "1."},    {12, 0, "12."},   {0, 0, "1."},     {-4, 1, "a."},   {26, 1, "z."},
        {27, 1, "aa."},  {28, 1, "ab."},   {52, 1, "az."},   {53, 1, "ba."},  {702, 1, "zz."},
        {703, 1, "aaa."}, {1, 2, "i."},    {4, 2, "iv."},    {9, 2, "ix."},   {14, 2, "xiv."},
        {39, 2, "xxxix."}, {3, 3, "3."},   {2, 4, "b."},     {6, 5, "vi."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberLabel(c.number, c.depth), QString::fromUtf8(c.label)) << c.number << " at " << c.depth;
}

}  // namespace
}  // namespace tivorel
