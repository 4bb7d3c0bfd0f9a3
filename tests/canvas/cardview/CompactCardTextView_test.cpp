// Keys and pasting in a note typed into on its card.
#include "canvas/cardview/NativeCardView.h"

#include "tests/canvas/CanvasTestCards.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// Selects `length` characters from `from` in the editor.
void select(QPlainTextEdit* editor, int from, int length)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

TEST(CompactCardTextView, CtrlBAndCtrlIToggleMarkdownEmphasisAroundTheSelection)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString body;
    };
    const Case cases[] = {
        {"Ctrl+B makes it bold", Qt::Key_B, Qt::ControlModifier, QStringLiteral("buy **milk** now")},
        {"Ctrl+I slants it", Qt::Key_I, Qt::ControlModifier, QStringLiteral("buy *milk* now")},
        {"Ctrl+Shift+B is not emphasis", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("buy milk now")},
    };
    for (const Case& c : cases) {
        NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("buy milk now")));
        view.beginEditingInPlace();
        QPlainTextEdit* editor = view.inPlaceEditor();
        ASSERT_TRUE(editor) << c.name;
        select(editor, 4, 4);
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(view.card().body, c.body) << c.name;
    }

    // Pressed again over the same words, the emphasis comes off; undo brings it back.
    NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("buy milk now")));
    view.beginEditingInPlace();
    QPlainTextEdit* editor = view.inPlaceEditor();
    select(editor, 4, 4);
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(view.card().body, QStringLiteral("buy milk now"));
    editor->undo();
    EXPECT_EQ(view.card().body, QStringLiteral("buy **milk** now"));
}

TEST(CompactCardTextView, PastedWebPagePiecesComeInAsMarkdown)
{
    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        QString body;
    };
    const QList<Case> cases = {
        {"a page's piece becomes Markdown source",
         [](QMimeData& data) {
             data.setHtml(QStringLiteral("<p>see <b>this</b> and <a href=\"https://example.org/\">that</a></p>"));
             data.setText(QStringLiteral("see this and that"));
         },
         QStringLiteral("Note see **this** and [that](https://example.org/)")},
        {"plain text stays as it is",
         [](QMimeData& data) { data.setText(QStringLiteral("just **words**")); },
         QStringLiteral("Note just **words**")},
    };
    for (const Case& c : cases) {
        NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("Note ")));
        view.beginEditingInPlace();
        QPlainTextEdit* editor = view.inPlaceEditor();
        ASSERT_TRUE(editor) << c.name;
        auto* data = new QMimeData;
        c.fill(*data);
        QApplication::clipboard()->setMimeData(data);
        editor->paste();
        EXPECT_EQ(view.card().body, c.body) << c.name;
        EXPECT_EQ(editor->toPlainText(), c.body) << c.name << ": source text, not styled text";
    }
    QApplication::clipboard()->clear();
}

}  // namespace
}  // namespace tivorel
