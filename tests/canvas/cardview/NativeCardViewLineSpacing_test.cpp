// A note typed into on its card keeps the spacing and indents of its resting face, so its
// words stay where they stood when editing starts and stops.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/faces/CompactCardTextStyler.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "tests/canvas/CanvasTestCards.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tivorel {
namespace {

struct SpacedNote
{
    explicit SpacedNote(const QString& body) : view(test::cardOf(CardKind::text, body))
    {
        view.beginEditingInPlace();
        editor = static_cast<NativeCardViewTextEdit*>(view.inPlaceEditor());
        editor->resize(320, 600);
    }

    QTextBlock line(int index) const { return editor->document()->findBlockByNumber(index); }

    // Where the line's words start, from the left edge of the text: after any indentation.
    double wordsLeft(int index) const
    {
        const QTextBlock block = line(index);
        editor->document()->documentLayout()->blockBoundingRect(block);
        int letter = 0;
        while (letter < block.text().size() && (block.text()[letter] == u' ' || block.text()[letter] == u'\t'))
            ++letter;
        return block.layout()->lineAt(0).cursorToX(letter);
    }

    // The top of the line's first row, from the top of the text.
    double rowTop(int index) const
    {
        double top = 0;
        for (QTextBlock block = editor->document()->begin(); block.blockNumber() < index; block = block.next())
            top += editor->document()->documentLayout()->blockBoundingRect(block).height();
        return top + line(index).layout()->lineAt(0).y();
    }

    double textHeight() const
    {
        double height = 0;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            height += editor->document()->documentLayout()->blockBoundingRect(block).height();
        return height;
    }

    // Every row of the text, from the top of the text: where it is placed and where its ink ends.
    struct Row
    {
        double top = 0;
        double bottom = 0;
        bool blank = false;  // draws nothing, so where its box lies does not matter
    };
    QList<Row> rows() const
    {
        QList<Row> rows;
        double blockTop = 0;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
            const double height = editor->document()->documentLayout()->blockBoundingRect(block).height();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine row = block.layout()->lineAt(i);
                const double top = blockTop + row.y();
                rows.append({top, top + row.ascent() + row.descent(), block.text().trimmed().isEmpty()});
            }
            blockTop += height;
        }
        return rows;
    }

    // The same note as its resting face lays it out, as wide as the editor's text.
    std::unique_ptr<TextCardFaceDocument> face()
    {
        CompactNoteEditing& note = view.compactNote();
        TextCardFaceDocument::Input input;
        // Headed as the editor heads it: fonts are not what is compared here.
        const bool titled = !note.kinds().isEmpty() && (note.kinds().front().is(WritingBlockKind::Type::title) ||
                                                        note.kinds().front().is(WritingBlockKind::Type::heading));
        input.heading = titled || CompactCardTextStyler::firstLineHeadsSomething(note.text(), note.kinds())
                            ? TextCardFaceDocument::Heading::firstLine
                            : TextCardFaceDocument::Heading::none;
        input.text = note.text();
        input.kinds = note.kinds();
        input.width = editor->viewport()->width();
        input.colors = {Qt::black, Qt::gray, Qt::lightGray, Qt::white};
        return std::make_unique<TextCardFaceDocument>(input);
    }

    NativeCardView view;
    NativeCardViewTextEdit* editor = nullptr;
};

TEST(InPlaceSpacing, TheEditorSpacesTheLinesAsTheRestingFaceDoes)
{
    const QString longWords = QStringLiteral("words that run on well past the width of the card so that they wrap "
                                             "onto a second row and a third row of the same line");
    struct Case
    {
        const char* name;
        QString body;
    };
    const QList<Case> cases = {
        {"a title over paragraphs", QStringLiteral("Plan\nbuy milk\nthen eggs")},
        {"a lone line", QStringLiteral("just one line")},
        {"a list nested two deep", QStringLiteral("Groceries\n- milk\n  - oat\n    - barista\n- bread")},
        {"to-dos, a quote and a numbered list",
         QStringLiteral("- [ ] call\n- [x] write\n> a quote\n1. one\n2. two")},
        {"headings between paragraphs", QStringLiteral("Report\nopening words\n## Findings\nmore words\n### Detail\nend")},
        {"a heading first", QStringLiteral("# Report\nopening words")},
        {"a blank line between paragraphs", QStringLiteral("Plan\nfirst part\n\nsecond part")},
        {"wrapped paragraph and list rows", QStringLiteral("Plan\n") + longWords + QStringLiteral("\n- ") + longWords},
        {"code between words", QStringLiteral("Snippet\nbefore\n```\nlet x = 1\nlet y = 2\n```\nafter")},
    };
    for (const Case& c : cases) {
        SpacedNote note(c.body);
        ASSERT_NE(note.editor, nullptr) << c.name;
        const std::unique_ptr<TextCardFaceDocument> face = note.face();
        EXPECT_NEAR(note.textHeight(), face->height(), 0.5) << c.name;
        // Row by row: cut a point above where a row's ink ends in the editor, the face leaves
        // that row out and shows what lies above it, up to where the row starts.
        const QList<SpacedNote::Row> rows = note.rows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].blank || (i > 0 && rows[i - 1].blank))
                continue;
            const double above = std::max(0.0, i > 0 ? std::max(rows[i].top, rows[i - 1].bottom) : rows[i].top);
            EXPECT_NEAR(face->shownHeight(rows[i].bottom - 1), above, 0.5) << c.name << ", row " << i;
        }
    }
}

TEST(InPlaceSpacing, ListItemsAreIndentedByTheirDepth)
{
    struct Case
    {
        const char* name;
        QString body;
        QList<double> wordsLeft;  // per line
    };
    const QList<Case> cases = {
        {"bullets at depths 0, 1 and 2 by spaces", QStringLiteral("- one\n  - two\n    - three"), {24, 40, 56}},
        {"a tab counts as a level", QStringLiteral("- one\n\t- two\n\t\t- three"), {24, 40, 56}},
        {"numbered items and to-dos alike", QStringLiteral("1. one\n   1. two\n- [ ] three\n  - [x] four"), {24, 40, 24, 40}},
        {"paragraphs, quotes and code keep their own edges",
         QStringLiteral("Plan\n> quoted\n```\ncode\n```\nwords"), {0, 14, 10, 0}},
    };
    for (const Case& c : cases) {
        SpacedNote note(c.body);
        ASSERT_NE(note.editor, nullptr) << c.name;
        ASSERT_EQ(note.editor->document()->blockCount(), c.wordsLeft.size()) << c.name << ": " << note.editor->toPlainText().toStdString();
        for (int i = 0; i < c.wordsLeft.size(); ++i)
            EXPECT_DOUBLE_EQ(note.wordsLeft(i), c.wordsLeft[i]) << c.name << ", line " << i;
    }

    // A wrapped item's later rows start where its words start, under them.
    SpacedNote wrapped(QStringLiteral("- a\n  - words that run on well past the width of the card so they wrap"));
    const QTextLayout* layout = wrapped.line(1).layout();
    ASSERT_GT(layout->lineCount(), 1);
    EXPECT_DOUBLE_EQ(layout->lineAt(1).x(), wrapped.wordsLeft(1));
}

TEST(InPlaceSpacing, TypingAndUndoLeaveTheSpacingOutOfTheHistory)
{
    SpacedNote note(QStringLiteral("Plan\n- milk\n- eggs"));
    ASSERT_NE(note.editor, nullptr);
    QTextDocument* document = note.editor->document();
    EXPECT_EQ(document->availableUndoSteps(), 0) << "spacing the lines made no step of its own";
    const QString before = note.editor->toPlainText();
    const double eggsTop = note.rowTop(2);

    QTextCursor caret = note.editor->textCursor();
    caret.setPosition(document->findBlockByNumber(1).position() + 4);
    note.editor->setTextCursor(caret);
    QTest::keyClicks(note.editor, QStringLiteral(" and oat"));
    EXPECT_EQ(note.editor->toPlainText(), QStringLiteral("Plan\nmilk and oat\neggs"));
    QTest::keyClick(note.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note.editor->toPlainText(), before) << "one Ctrl+Z takes back the typing, nothing else";
    EXPECT_EQ(document->availableUndoSteps(), 0);
    EXPECT_DOUBLE_EQ(note.rowTop(2), eggsTop);
    QTest::keyClick(note.editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(note.editor->toPlainText(), QStringLiteral("Plan\nmilk and oat\neggs"));
}

TEST(InPlaceSpacing, TabAndShiftTabReindentAtOnce)
{
    SpacedNote note(QStringLiteral("Plan\n- milk\n- eggs"));
    ASSERT_NE(note.editor, nullptr);
    QTextDocument* document = note.editor->document();
    QTextCursor caret = note.editor->textCursor();
    caret.setPosition(document->findBlockByNumber(2).position() + 2);
    note.editor->setTextCursor(caret);

    QTest::keyClick(note.editor, Qt::Key_Tab);
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- milk\n  - eggs"));
    EXPECT_DOUBLE_EQ(note.wordsLeft(2), 40) << "the deeper item moves right at once";
    QTest::keyClick(note.editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- milk\n- eggs"));
    EXPECT_DOUBLE_EQ(note.wordsLeft(2), 24);

    // Once there is no shallower depth, Shift+Tab does nothing and the keys stay in the note.
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(note.editor, &backtab);
    EXPECT_TRUE(backtab.isAccepted()) << "not passed on to move the focus";
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- milk\n- eggs"));

    // Laying the lines out anew for another width adds nothing to the history.
    const int steps = document->availableUndoSteps();
    note.editor->resize(200, 600);
    EXPECT_EQ(document->availableUndoSteps(), steps);

    // Each Ctrl+Z takes back one depth change, and the item moves with it.
    QTest::keyClick(note.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- milk\n  - eggs"));
    EXPECT_DOUBLE_EQ(note.wordsLeft(2), 40);
    QTest::keyClick(note.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- milk\n- eggs"));
    EXPECT_DOUBLE_EQ(note.wordsLeft(2), 24);
}

}  // namespace
}  // namespace tivorel
