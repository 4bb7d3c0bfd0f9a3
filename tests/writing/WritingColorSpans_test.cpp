#include "tests/writing/WritingPrinters.h"
#include "writing/style/WritingColor.h"
#include "writing/style/WritingColorSpans.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Change = WritingColorSpans::Change;
using Style = WritingColorSpans::Style;

const QString RED = u"#D44C47"_qs;
const QString BLUE = u"#337EA9"_qs;
const QString YELLOW_GROUND = u"#FBF3DB"_qs;

QString span(const QString& attribute, const QString& content)
{
    return u"<span style=\""_qs + attribute + u"\">"_qs + content + u"</span>"_qs;
}

TEST(WritingColor, Palette)
{
    EXPECT_EQ(WritingColors::allCases().size(), 9);
    EXPECT_EQ(WritingColors::storedTextValue(WritingColor::red), RED);
    EXPECT_EQ(WritingColors::storedBackgroundValue(WritingColor::yellow), YELLOW_GROUND);
    EXPECT_EQ(WritingColors::textColor(WritingColor::red).dark, QColor(0xDF, 0x54, 0x52));
    EXPECT_EQ(WritingColors::fromRawValue(u"gray"_qs), WritingColor::gray);
    EXPECT_EQ(WritingColors::fromRawValue(u"Gray"_qs), std::nullopt);
    EXPECT_EQ(WritingColors::literal(u"#abc"_qs), QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(WritingColors::literal(u"#-12345"_qs), std::nullopt);
    EXPECT_EQ(WritingColors::literal(u"red"_qs), std::nullopt);
}

TEST(WritingColorSpans, ReadsAndShowsStyles)
{
    const Style loose(u" COLOR : #d44c47 ; "_qs);
    EXPECT_EQ(loose.text, RED);
    EXPECT_EQ(loose.textColor(), WritingColors::textColor(WritingColor::red));
    EXPECT_EQ(loose.attribute(), u"color:#D44C47"_qs);

    const Style both(u"background:#fbf3db;color:red;color:#ABC"_qs);
    EXPECT_EQ(both.text, u"#ABC"_qs);
    EXPECT_EQ(both.textColor(), DynamicColor::fixed(QColor(0xAA, 0xBB, 0xCC)));
    EXPECT_EQ(both.backgroundColor(), WritingColors::backgroundColor(WritingColor::yellow));
    EXPECT_EQ(both.attribute(), u"color:#ABC;background-color:#FBF3DB"_qs);

    EXPECT_EQ(Style(u"color:red"_qs).textColor(), std::nullopt);
    // A palette text value used as a background is only a fixed colour.
    EXPECT_EQ(Style(u"background-color:#d44c47"_qs).backgroundColor(), DynamicColor::fixed(QColor(0xD4, 0x4C, 0x47)));
    EXPECT_EQ(Style(u"nonsense;:x;y:"_qs), Style());
}

TEST(WritingColorSpans, Strips)
{
    EXPECT_EQ(WritingColorSpans::stripped(u"a"_qs + span(u"color:#D44C47"_qs, u"b"_qs) + u"c"_qs), u"abc"_qs);
    EXPECT_EQ(WritingColorSpans::stripped(u"<SPAN>x</SPAN>"_qs), u"<SPAN>x</SPAN>"_qs);
}

TEST(WritingColorSpans, Colouring)
{
    struct Case {
        const char* name;
        QString text;
        QString chosen;  // the range starts where this text (or else its first character) first occurs
        QString chosenEnd;  // through the first occurrence of this text
        Change textChange;
        Change backgroundChange;
        QString result;
    };
    const QString redSpan = span(u"color:#D44C47"_qs, u"abcdef"_qs);
    const QList<Case> cases = {
        {"part of a span splits it", redSpan, u"cd"_qs, u"cd"_qs, Change::set(BLUE), Change::keep(),
         span(u"color:#D44C47"_qs, u"ab"_qs) + span(u"color:#337EA9"_qs, u"cd"_qs) + span(u"color:#D44C47"_qs, u"ef"_qs)},
        {"removing the only colour unwraps", redSpan, u"abcdef"_qs, u"abcdef"_qs, Change::set(std::nullopt), Change::keep(), u"abcdef"_qs},
        {"background added, text kept", redSpan, u"cd"_qs, u"cd"_qs, Change::keep(), Change::set(YELLOW_GROUND),
         span(u"color:#D44C47"_qs, u"ab"_qs) + span(u"color:#D44C47;background-color:#FBF3DB"_qs, u"cd"_qs) + span(u"color:#D44C47"_qs, u"ef"_qs)},
        {"a span that only touches is left alone", u"ab"_qs + span(u"color:#D44C47"_qs, u"cd"_qs), u"ab"_qs, u"ab"_qs, Change::set(RED), Change::keep(),
         span(u"color:#D44C47"_qs, u"ab"_qs) + span(u"color:#D44C47"_qs, u"cd"_qs)},
        {"equal neighbours merge", u"xy"_qs + span(u"color:#D44C47"_qs, u"cd"_qs), u"ycd"_qs, u"cd"_qs, Change::set(RED), Change::keep(),
         u"x"_qs + span(u"color:#D44C47"_qs, u"ycd"_qs)},
        {"loose attribute is rewritten canonically", span(u" COLOR : #d44c47 ; "_qs, u"abc"_qs), u"b"_qs, u"b"_qs, Change::keep(), Change::set(YELLOW_GROUND),
         span(u"color:#D44C47"_qs, u"a"_qs) + span(u"color:#D44C47;background-color:#FBF3DB"_qs, u"b"_qs) + span(u"color:#D44C47"_qs, u"c"_qs)},
        {"plain text gains a span", u"a 中文 b"_qs, u"中文"_qs, u"中文"_qs, Change::set(RED), Change::set(YELLOW_GROUND),
         u"a "_qs + span(u"color:#D44C47;background-color:#FBF3DB"_qs, u"中文"_qs) + u" b"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype whole = c.text.indexOf(c.chosen);
        const qsizetype at = whole >= 0 ? whole : c.text.indexOf(c.chosen.front());
        const qsizetype end = c.text.indexOf(c.chosenEnd) + c.chosenEnd.size();
        const auto edit = WritingColorSpans::colouring(c.text, {at, end - at}, c.textChange, c.backgroundChange);
        ASSERT_TRUE(edit);
        QString applied = c.text;
        applied.replace(edit->replace.location, edit->replace.length, edit->with);
        EXPECT_EQ(applied, c.result);
        // The selection covers the chosen characters in the new text.
        EXPECT_EQ(applied.mid(edit->selection.location, edit->selection.length), c.chosen);
    }
}

TEST(WritingColorSpans, ColouringOnlyLooksAtTouchedLines)
{
    const QString text = span(u"color:#D44C47"_qs, u"one"_qs) + u"\nplain"_qs;
    const auto edit = WritingColorSpans::colouring(text, {text.indexOf(u"plain"), 5}, Change::set(BLUE), Change::keep());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->replace, (WritingTextRange{text.indexOf(u"plain"), 5}));
    EXPECT_FALSE(WritingColorSpans::colouring(text, {2, 0}, Change::set(BLUE), Change::keep()));
    EXPECT_FALSE(WritingColorSpans::colouring(text, {text.size() - 1, 2}, Change::set(BLUE), Change::keep()));
}

}  // namespace
}  // namespace tivorel
