// The look of a note while it is typed into on its card.
#include "canvas/cardview/faces/CompactCardTextStyler.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "tests/canvas/CanvasTestCards.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Kind = WritingBlockKind;
namespace Styler = CompactCardTextStyler;

TEST(CompactCardTextStyler, FontsFollowTheLineKind)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int pixelSize;  // 0: the body font
        bool semibold;
    };
    const Case cases[] = {
        {"paragraph keeps the body", Kind::paragraph(), 0, false},
        {"title", Kind::title(), 20, true},
        {"heading 1", Kind::heading(1), 20, true},
        {"heading 2", Kind::heading(2), 17, true},
        {"heading 3 is a point over the body", Kind::heading(3), 15, true},
        {"heading 4 keeps the body", Kind::heading(4), 0, false},
        {"list items keep the body", Kind::bulletedList(), 0, false},
        {"quotes keep the body", Kind::quote(), 0, false},
        {"code", Kind::code(), 13, false},
    };
    for (const Case& c : cases) {
        const std::optional<QFont> font = Styler::font(c.kind);
        if (c.pixelSize == 0) {
            EXPECT_FALSE(font) << c.name;
        } else {
            ASSERT_TRUE(font) << c.name;
            EXPECT_EQ(font->pixelSize(), c.pixelSize) << c.name;
            EXPECT_EQ(font->weight() == QFont::DemiBold, c.semibold) << c.name;
        }
    }
}

TEST(CompactCardTextStyler, APlainFirstLineWithWordsBelowHeadsTheNote)
{
    struct Case
    {
        const char* name;
        QString text;
        QList<Kind> kinds;
        bool heads;
    };
    const QList<Case> cases = {
        {"two lines", QStringLiteral("Name\nwords"), {}, true},
        {"two paragraph lines", QStringLiteral("Name\nwords"), {Kind::paragraph(), Kind::paragraph()}, true},
        {"a lone line", QStringLiteral("Name"), {}, false},
        {"only blank lines below", QStringLiteral("Name\n  \n"), {}, false},
        {"a blank first line", QStringLiteral("  \nwords"), {}, false},
        {"a list first", QStringLiteral("item\nwords"), {Kind::bulletedList(), Kind::paragraph()}, false},
        {"a title kind is a title of its own, not a plain line", QStringLiteral("Name\nwords"), {Kind::title()}, false},
        {"empty", QString(), {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Styler::firstLineHeadsSomething(c.text, c.kinds), c.heads) << c.name;
}

// The format covering a character of a line.
QTextCharFormat formatAt(const QList<QTextLayout::FormatRange>& ranges, int position)
{
    for (const QTextLayout::FormatRange& range : ranges)
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    return {};
}

TEST(CompactCardTextStyler, LinesTakeTheTitleGreyTickAndInlineLooks)
{
    const auto title = Styler::lineFormats(QStringLiteral("Name"), Kind::paragraph(), true, false);
    EXPECT_EQ(formatAt(title, 0).font().pixelSize(), 20);
    EXPECT_EQ(formatAt(title, 0).foreground().color(), CardTheme::ink());

    const auto under = Styler::lineFormats(QStringLiteral("plain **bold** end"), Kind::paragraph(), false, true);
    EXPECT_EQ(formatAt(under, 0).foreground().color(), CardTheme::secondaryInk()) << "words under a title read grey";
    EXPECT_EQ(formatAt(under, 0).font().pixelSize(), 14);
    EXPECT_GE(formatAt(under, 9).font().weight(), QFont::Bold) << "the bold run shows bold";
    EXPECT_EQ(formatAt(under, 9).font().pixelSize(), 14) << "at the line's size";

    const auto ticked = Styler::lineFormats(QStringLiteral("done"), Kind::todo(true), false, true);
    EXPECT_TRUE(formatAt(ticked, 0).fontStrikeOut());
    EXPECT_EQ(formatAt(ticked, 0).foreground().color(), CardTheme::tertiaryInk());
    const auto open = Styler::lineFormats(QStringLiteral("to do"), Kind::todo(false), false, false);
    EXPECT_FALSE(formatAt(open, 0).fontStrikeOut());
    EXPECT_EQ(formatAt(open, 0).foreground().color(), CardTheme::ink());
}

// What the editor lays out for a line, at its first character.
QTextCharFormat laidOut(QPlainTextEdit* editor, int line)
{
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    return formatAt(block.layout()->formats(), 0);
}

TEST(CompactCardTextStyler, TheNoteBeingTypedShowsItsTitleAndGreyWordsBelow)
{
    NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("Seeds")));
    view.beginEditingInPlace();
    QPlainTextEdit* editor = view.inPlaceEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(laidOut(editor, 0).font().pixelSize(), 14) << "a lone line is body text";
    EXPECT_EQ(laidOut(editor, 0).foreground().color(), CardTheme::ink());

    // Words on a second line make the first the note's title.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("beans"));
    EXPECT_EQ(laidOut(editor, 0).font().pixelSize(), 20);
    EXPECT_EQ(laidOut(editor, 1).foreground().color(), CardTheme::secondaryInk());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Seeds\nbeans")) << "the look never touches the words";

    // A to-do typed on its line and ticked is struck through.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("[] buy"));
    ASSERT_EQ(view.compactNote().kinds().value(2), Kind::todo(false));
    view.toggleCompactTodo(2);
    EXPECT_TRUE(laidOut(editor, 2).fontStrikeOut());
}

}  // namespace
}  // namespace tivorel
