#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingTextDocument.h"
#include "writing/markdown/CodeHighlighter.h"
#include "writing/markdown/MarkdownTextStyler.h"
#include "writing/style/WritingColor.h"
#include "writing/style/WritingThemeColors.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;

struct StyledNote {
    QTextDocument document;

    StyledNote(const QStringList& lines, std::optional<QList<WritingBlockKind>> kinds = std::nullopt, const MarkdownTextStyler::DiagramLayout& diagrams = {})
    {
        document.setPlainText(lines.join(u'\n'));
        MarkdownTextStyler::apply(document, std::nullopt, false, kinds, diagrams);
    }

    QTextBlockFormat block(int line) const { return document.findBlockByNumber(line).blockFormat(); }
    QTextCharFormat character(int line, int column = 0) const
    {
        return WritingTextDocument::formatAt(document, document.findBlockByNumber(line).position() + column);
    }
};

TEST(MarkdownTextStyler, AffectedRange)
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(u"line%1"_qs.arg(i));
    const QString text = lines.join(u'\n');
    const qsizetype line5 = text.indexOf(u"line5");
    const WritingTextRange edit{line5 + 2, 1};
    EXPECT_EQ(MarkdownTextStyler::affectedRange(text, edit, false), (WritingTextRange{text.indexOf(u"line4"), text.indexOf(u"line7") - text.indexOf(u"line4")}));
    EXPECT_EQ(MarkdownTextStyler::affectedRange(text, edit, true), (WritingTextRange{text.indexOf(u"line4"), text.size() - text.indexOf(u"line4")}));
    EXPECT_EQ(MarkdownTextStyler::affectedRange(text, std::nullopt, false), (WritingTextRange{0, text.size()}));
    EXPECT_EQ(MarkdownTextStyler::affectedRange(u""_qs, edit, false), (WritingTextRange{0, 0}));
    EXPECT_EQ(MarkdownTextStyler::affectedRange(text, WritingTextRange{1, 0}, false), (WritingTextRange{0, text.indexOf(u"line2")}));
}

TEST(MarkdownTextStyler, LinesAndFences)
{
    EXPECT_EQ(WritingLines::index(u"a\nb\nc"_qs, 4), 2);
    EXPECT_EQ(WritingLines::index(u"a\nb\nc"_qs, 99), 2);
    EXPECT_EQ(WritingLines::index(u"a\nb\nc"_qs, -5), 0);
    const QString text = u"x\n```\ncode\n```\ny"_qs;
    EXPECT_FALSE(MarkdownTextStyler::codeFenceState(text, 2));
    EXPECT_TRUE(MarkdownTextStyler::codeFenceState(text, text.indexOf(u"code")));
    EXPECT_FALSE(MarkdownTextStyler::codeFenceState(text, text.indexOf(u"y")));
    EXPECT_FALSE(MarkdownTextStyler::codeFenceState(text, 0));
}

TEST(MarkdownTextStyler, CodeRunsGetSpacingAtTheirEnds)
{
    const StyledNote typed({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}, QList<WritingBlockKind>{K::code(u"py"_qs), K::code(u"py"_qs), K::code(u"py"_qs), K::code(u"js"_qs)});
    const QList<std::pair<double, double>> spacing = {{8, 0}, {0, 0}, {0, 18}, {8, 18}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(typed.block(i).topMargin(), spacing[i].first) << i;
        EXPECT_EQ(typed.block(i).bottomMargin(), spacing[i].second) << i;
        EXPECT_TRUE(typed.character(i).fontFixedPitch());
        EXPECT_DOUBLE_EQ(typed.character(i).fontPointSize(), 15);
    }
    // Without kinds every code line is a run of its own.
    const StyledNote plain({u"```"_qs, u"a https://x.y"_qs, u"```swift https://x.y"_qs});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.block(i).topMargin(), 8) << i;
        EXPECT_EQ(plain.block(i).bottomMargin(), 18) << i;
    }
    // Addresses in code are not links.
    EXPECT_EQ(plain.character(1, 3).anchorHref(), QString());
    EXPECT_EQ(plain.character(2, 12).anchorHref(), QString());
}

TEST(MarkdownTextStyler, KindsLookTheirPart)
{
    const StyledNote s({u"Title"_qs, u"Head"_qs, u"Sub"_qs, u"done"_qs, u"open"_qs, u"warn"_qs, u"idea"_qs, u"quoted"_qs, u"\u200B"_qs, u"body"_qs},
                   QList<WritingBlockKind>{K::title(), K::heading(1), K::heading(2), K::todo(true), K::todo(false),
                                           K::callout(CalloutStyle::alert(CalloutStyle::Alert::warning)), K::callout(CalloutStyle::emoji(u"🔥"_qs)),
                                           K::quote(), K::divider(), K::paragraph()});
    EXPECT_DOUBLE_EQ(s.character(0).fontPointSize(), 38);
    EXPECT_EQ(s.character(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(s.block(0).bottomMargin(), 24);
    EXPECT_EQ(s.block(1).bottomMargin(), 18);
    EXPECT_EQ(s.block(2).bottomMargin(), 13);
    EXPECT_TRUE(s.character(3).fontStrikeOut());
    EXPECT_FALSE(s.character(4).fontStrikeOut());
    EXPECT_EQ(s.character(5).background().color(), WritingColors::backgroundColor(WritingColor::orange).resolved());
    EXPECT_EQ(s.character(6).background().color(), WritingThemeColors::markBackground().resolved());
    EXPECT_EQ(s.character(7).foreground().color(), WritingThemeColors::secondaryLabel().resolved());
    EXPECT_EQ(s.character(8).foreground().color().alpha(), 0);
    EXPECT_EQ(s.block(8).bottomMargin(), 16);
    EXPECT_DOUBLE_EQ(s.character(9).fontPointSize(), 17);
    EXPECT_EQ(s.character(9).foreground().color(), WritingThemeColors::ink().resolved());
    EXPECT_EQ(MarkdownTextStyler::typingAttributes(K::divider()).character.foreground().color(), WritingThemeColors::tertiaryLabel().resolved());

    MarkdownTextStyler::lookTypography = true;
    const StyledNote look({u"Title"_qs}, QList<WritingBlockKind>{K::title()});
    MarkdownTextStyler::lookTypography = false;
    EXPECT_DOUBLE_EQ(look.character(0).fontPointSize(), 24);
    EXPECT_EQ(look.character(0).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(look.block(0).bottomMargin(), 10);
}

TEST(MarkdownTextStyler, MarkdownMarkersAreDimmedAndIndented)
{
    const StyledNote s({u"intro"_qs, u"  - item"_qs, u"12. step"_qs, u"# not first"_qs});
    // A bullet at depth 1: head indent 40 + 26, the first line drawn at 4, its two spaces dimmed.
    EXPECT_DOUBLE_EQ(s.block(1).leftMargin(), 66);
    EXPECT_DOUBLE_EQ(s.block(1).leftMargin() + s.block(1).textIndent(), 4);
    EXPECT_EQ(s.character(1, 0).foreground().color(), WritingThemeColors::tertiaryLabel().resolved());
    EXPECT_EQ(s.character(1, 1).foreground().color(), WritingThemeColors::tertiaryLabel().resolved());
    EXPECT_EQ(s.character(1, 2).foreground().color(), WritingThemeColors::ink().resolved());
    // "12. " is four characters of marker.
    EXPECT_EQ(s.character(2, 3).foreground().color(), WritingThemeColors::tertiaryLabel().resolved());
    EXPECT_EQ(s.character(2, 4).foreground().color(), WritingThemeColors::ink().resolved());
    EXPECT_DOUBLE_EQ(s.character(3, 2).fontPointSize(), 30);
}

TEST(MarkdownTextStyler, LongLinesUseOneFont)
{
    const QString longLine(4001, u'字');
    const StyledNote s({longLine, QString(4001, u'x')}, QList<WritingBlockKind>{K::paragraph(), K::code()});
    EXPECT_EQ(s.character(0).fontFamilies().toStringList().value(0), MarkdownTextStyler::longParagraphFont().family());
    EXPECT_TRUE(s.character(1).fontFixedPitch());
}

TEST(MarkdownTextStyler, DrawnBlocksAndFolds)
{
    MarkdownTextStyler::DiagramLayout layout;
    layout.collapsedLines = {1};
    layout.lineHeights = {{2, 120.0}};
    layout.concealedLines = {3};
    const StyledNote s({u"a"_qs, u"folded"_qs, u"![p](https://x.y/p.png)"_qs, u"graph TD"_qs, u"e"_qs}, std::nullopt, layout);
    EXPECT_FALSE(s.document.findBlockByNumber(1).isVisible());
    EXPECT_EQ(s.block(1).lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_EQ(s.block(2).lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(s.block(2).lineHeight(), 120);
    EXPECT_EQ(s.character(2, 9).foreground().color().alpha(), 0);
    EXPECT_EQ(s.character(2, 9).anchorHref(), QString());
    EXPECT_FALSE(s.character(2, 9).fontUnderline());
    EXPECT_LT(s.character(3, 0).fontPointSize(), 1);
    EXPECT_TRUE(s.document.findBlockByNumber(4).isVisible());

    // Restyling without the fold shows the line again.
    QTextDocument& document = const_cast<QTextDocument&>(s.document);
    MarkdownTextStyler::apply(document, std::nullopt, false, std::nullopt, {});
    EXPECT_TRUE(document.findBlockByNumber(1).isVisible());
}

TEST(MarkdownTextStyler, CodeLinesAreColouredByTheirLanguage)
{
    const StyledNote s({u"def f(): # done"_qs, u"x = 2"_qs}, QList<WritingBlockKind>{K::code(u"Python"_qs), K::code(u"Python"_qs)});
    EXPECT_EQ(s.character(0, 0).foreground().color(), CodeHighlighter::color(CodeHighlighter::Role::keyword).resolved());
    EXPECT_EQ(s.character(0, 4).foreground().color(), WritingThemeColors::ink().resolved());
    EXPECT_EQ(s.character(0, 10).foreground().color(), CodeHighlighter::color(CodeHighlighter::Role::comment).resolved());
    EXPECT_EQ(s.character(1, 4).foreground().color(), CodeHighlighter::color(CodeHighlighter::Role::number).resolved());
}

TEST(MarkdownTextStyler, ScaleReachesBodyButNotCode)
{
    MarkdownTextStyler::baseReadingScale = 1.5;
    const StyledNote s({u"body"_qs, u"code"_qs}, QList<WritingBlockKind>{K::paragraph(), K::code()});
    MarkdownTextStyler::baseReadingScale = 1.0;
    EXPECT_DOUBLE_EQ(s.character(0).fontPointSize(), 17 * 1.5);
    EXPECT_DOUBLE_EQ(s.character(1).fontPointSize(), 15);
    EXPECT_DOUBLE_EQ(s.block(1).leftMargin(), 12 * 1.5);
}

}  // namespace
}  // namespace tivorel
