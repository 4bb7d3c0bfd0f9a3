#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingBlockGeometry.h"
#include "writing/document/WritingBlockRules.h"
#include "writing/markdown/MarkdownWritingSupport.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;
using Kind = std::optional<WritingBlockKind>;

TEST(WritingBlockRules, TypedPrefixes)
{
    const QList<std::tuple<QString, bool, Kind>> cases = {
        {u"#"_qs, true, K::title()},       {u"#"_qs, false, K::heading(1)}, {u"###"_qs, false, K::heading(3)},
        {u"+"_qs, false, K::bulletedList()}, {u"1)"_qs, false, K::numberedList()}, {u"[]"_qs, false, K::todo(false)},
        {u"[X]"_qs, false, K::todo(true)},   {u"2."_qs, false, std::nullopt},     {u"####"_qs, false, std::nullopt},
    };
    for (const auto& [prefix, first, kind] : cases)
        EXPECT_EQ(WritingBlockRules::blockKindForTypedPrefix(prefix, first), kind) << prefix.toStdString();
}

TEST(MarkdownWritingSupport, TypedMarkersDependOnTheLine)
{
    const QList<std::tuple<QString, WritingBlockKind, bool, Kind>> cases = {
        {u"##"_qs, K::paragraph(), false, K::heading(2)},
        {u"##"_qs, K::paragraph(), true, std::nullopt},
        {u"#"_qs, K::paragraph(), true, K::title()},
        {u"* [ ]"_qs, K::paragraph(), false, K::todo(false)},
        {u"* [X]"_qs, K::paragraph(), false, std::nullopt},
        {u"[X]"_qs, K::paragraph(), false, std::nullopt},
        {u"[X]"_qs, K::bulletedList(), false, K::todo(true)},
        {u"-"_qs, K::bulletedList(), false, std::nullopt},
        {u">"_qs, K::quote(), false, std::nullopt},
        {u"1."_qs, K::paragraph(), false, K::numberedList()},
        {u"+"_qs, K::paragraph(), false, std::nullopt},
    };
    for (const auto& [marker, on, first, kind] : cases)
        EXPECT_EQ(MarkdownWritingSupport::typedMarker(marker, on, first), kind) << marker.toStdString() << " on " << debugName(on).toStdString();
}

TEST(MarkdownWritingSupport, KindOfARawLine)
{
    const QList<std::tuple<QString, bool, bool, WritingBlockKind>> cases = {
        {u"   - x"_qs, false, false, K::bulletedList()},
        {u"> 💡 idea"_qs, false, false, K::quote()},
        {u"① . x"_qs, false, false, K::paragraph()},
        {u"①. x"_qs, false, false, K::paragraph()},
        {u"12. x"_qs, false, false, K::numberedList()},
        {u"99999999999999999999. x"_qs, false, false, K::paragraph()},
        {u"# T"_qs, true, false, K::title()},
        {u"# T"_qs, false, false, K::heading(1)},
        {u"  ```swift"_qs, false, false, K::code()},
        {u"- x"_qs, false, true, K::code()},
        {u" *** "_qs, false, false, K::divider()},
        {u"- [X] done"_qs, false, false, K::todo(true)},
    };
    for (const auto& [line, first, inCode, kind] : cases)
        EXPECT_EQ(MarkdownWritingSupport::blockKind(line, first, inCode), kind) << line.toStdString();
    EXPECT_EQ(MarkdownWritingSupport::numberedPrefix(u"12. x"_qs), 12);
    EXPECT_EQ(MarkdownWritingSupport::numberedPrefix(u"12.x"_qs), std::nullopt);
    EXPECT_EQ(MarkdownWritingSupport::numberedPrefix(u". x"_qs), std::nullopt);
}

TEST(MarkdownWritingSupport, DividerInsertion)
{
    const auto last = MarkdownWritingSupport::dividerInsertion(u"---"_qs, 3);
    EXPECT_EQ(last.range, (WritingTextRange{0, 3}));
    EXPECT_EQ(last.replacement, u"\u200B\n"_qs);
    EXPECT_EQ(last.caret, 2);
    EXPECT_TRUE(last.insertsLineBreak);

    const auto middle = MarkdownWritingSupport::dividerInsertion(u"a\n---\nb"_qs, 5);
    EXPECT_EQ(middle.range, (WritingTextRange{2, 3}));
    EXPECT_EQ(middle.replacement, u"\u200B"_qs);
    EXPECT_EQ(middle.caret, 4);
    EXPECT_FALSE(middle.insertsLineBreak);

    const auto crlf = MarkdownWritingSupport::dividerInsertion(u"---\r\nb"_qs, 99);
    EXPECT_EQ(crlf.range, (WritingTextRange{5, 1}));
    const auto crlfFirst = MarkdownWritingSupport::dividerInsertion(u"---\r\nb"_qs, 1);
    EXPECT_EQ(crlfFirst.range, (WritingTextRange{0, 3}));
    EXPECT_EQ(crlfFirst.caret, 3);
}

TEST(WritingBlockGeometry, EmptyBlockCaret)
{
    using Scale = WritingBlockGeometry::Scale;
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::bulletedList(), u"    "_qs, Scale::regular), 92.0);
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::todo(false), u"\t\u200B"_qs, Scale::compact), 42.0);
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::numberedList(), u"x"_qs, Scale::regular), std::nullopt);
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::heading(1), u""_qs, Scale::regular), std::nullopt);
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::callout(), u""_qs, Scale::compact), 14.0);
    EXPECT_EQ(WritingBlockGeometry::emptyBlockCaretIndent(K::code(), u""_qs, Scale::regular), 12.0);
}

TEST(QuoteRule, JoinsConsecutiveLines)
{
    const QList<QuoteRule::Item> items = {
        {3, QRectF(10, 40, 100, 20)}, {1, QRectF(0, 0, 50, 20)}, {2, QRectF(5, 20, 80, 20)}, {5, QRectF(0, 80, 30, 10)},
    };
    const QList<QRectF> spans = QuoteRule::spans(items);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0], QRectF(0, 0, 100, 60));
    EXPECT_EQ(spans[1], QRectF(0, 80, 30, 10));
    EXPECT_TRUE(QuoteRule::spans({}).isEmpty());
}

}  // namespace
}  // namespace tivorel
