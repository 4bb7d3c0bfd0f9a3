// Keys and pasting in a note typed into on its card.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "tests/canvas/CanvasTestCards.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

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

TEST(CompactCardTextView, HomeStopsAfterTheIndentationFirst)
{
    struct Case
    {
        const char* name;
        QString line;
        int caret;  // where the caret stands before the keys
        QList<QKeyCombination> keys;
        int selectionStart;
        int selectionEnd;
    };
    const QList<Case> cases = {
        {"Home on an indented line stops after the indentation", QStringLiteral("\t\tbuy milk"), 7, {Qt::Key_Home}, 2, 2},
        {"Home again goes to the line start", QStringLiteral("\t\tbuy milk"), 7, {Qt::Key_Home, Qt::Key_Home}, 0, 0},
        {"a line without indentation goes straight to its start", QStringLiteral("buy milk"), 5, {Qt::Key_Home}, 0, 0},
        {"Shift+Home selects from after the indentation to the caret", QStringLiteral("  buy milk"), 7,
         {Qt::ShiftModifier | Qt::Key_Home}, 2, 7},
        {"Shift+Home inside the indentation selects nothing", QStringLiteral("\t\tbuy milk"), 1,
         {Qt::ShiftModifier | Qt::Key_Home}, 1, 1},
    };
    for (const Case& c : cases) {
        NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("First\n")));
        view.beginEditingInPlace();
        QPlainTextEdit* editor = view.inPlaceEditor();
        ASSERT_TRUE(editor) << c.name;
        // The line is typed in, so it stands in the editor exactly as written.
        QTextCursor end = editor->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(c.line);
        const int lineStart = int(editor->document()->lastBlock().position());
        ASSERT_EQ(editor->document()->lastBlock().text(), c.line) << c.name;
        QTextCursor caret = editor->textCursor();
        caret.setPosition(lineStart + c.caret);
        editor->setTextCursor(caret);
        for (const QKeyCombination key : c.keys)
            QTest::keyClick(editor, key.key(), key.keyboardModifiers());
        EXPECT_EQ(editor->textCursor().selectionStart() - lineStart, c.selectionStart) << c.name;
        EXPECT_EQ(editor->textCursor().selectionEnd() - lineStart, c.selectionEnd) << c.name;
    }
}

// The middle of a character of the editor's text, in its viewport.
QPoint pointOnCharacter(QPlainTextEdit* editor, int position)
{
    QTextCursor at(editor->document());
    at.setPosition(position);
    const QRect before = editor->cursorRect(at);
    at.setPosition(position + 1);
    const QRect after = editor->cursorRect(at);
    return QPoint((before.left() + after.left()) / 2, before.center().y());
}

TEST(CompactCardTextView, LinksInTheTextAreFollowedByACtrlClick)
{
    struct Case
    {
        const char* name;
        QString body;
        int onLink;  // a character of the link's words
        QString address;
    };
    const QList<Case> cases = {
        {"a written link", QStringLiteral("see [the site](https://example.org/a) now"), 7,
         QStringLiteral("https://example.org/a")},
        {"a bare address", QStringLiteral("see https://example.org/b now"), 10, QStringLiteral("https://example.org/b")},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        QGraphicsView canvas(&scene);
        auto* view = new NativeCardView(test::cardOf(CardKind::text, c.body));
        scene.addItem(view);
        canvas.show();
        QList<std::tuple<QString, bool, double, double>> followed;
        view->callbacks.onFollowCardLink = [&followed](QString address, bool ctrl, double x, double y) {
            followed.append({address, ctrl, x, y});
        };
        view->beginEditingInPlace();
        auto* editor = static_cast<NativeCardViewTextEdit*>(view->inPlaceEditor());
        ASSERT_TRUE(editor) << c.name;
        const QPoint onLink = pointOnCharacter(editor, c.onLink);
        EXPECT_EQ(editor->linkAddress(onLink), c.address) << c.name;
        EXPECT_EQ(editor->linkAddress(pointOnCharacter(editor, 1)), std::nullopt) << c.name << ": plain words";
        EXPECT_EQ(editor->linkAddress(QPoint(editor->viewport()->width() - 2, onLink.y())), std::nullopt)
            << c.name << ": beside the text";
        EXPECT_EQ(editor->linkAddress(QPoint(onLink.x(), editor->viewport()->height() - 2)), std::nullopt)
            << c.name << ": under the last line";

        // The pointer over the link offers to follow it.
        QTest::mouseMove(editor->viewport(), onLink);
        EXPECT_EQ(editor->viewport()->cursor().shape(), Qt::PointingHandCursor) << c.name;
        QTest::mouseMove(editor->viewport(), pointOnCharacter(editor, 1));
        EXPECT_EQ(editor->viewport()->cursor().shape(), Qt::IBeamCursor) << c.name;

        // While the text is typed into, a plain click places the caret; Ctrl+click follows,
        // and the link's card goes to the right of this one, level with its top.
        editor->setFocus();
        if (editor->hasFocus()) {
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
            EXPECT_TRUE(followed.isEmpty()) << c.name;
            // Beside the nearer edge of the character clicked.
            EXPECT_LE(std::abs(editor->textCursor().position() - c.onLink - 0.5), 0.5) << c.name;
        }
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
        ASSERT_EQ(followed.size(), 1) << c.name;
        const auto& [address, ctrl, x, y] = followed.front();
        EXPECT_EQ(address, c.address) << c.name;
        EXPECT_TRUE(ctrl) << c.name;
        EXPECT_EQ(x, view->card().x + view->card().width + 24) << c.name;
        EXPECT_EQ(y, view->card().y) << c.name;
    }
}

TEST(CompactCardTextView, TheTextMenuOffersCutCopyPasteThenTheCardsItems)
{
    struct Case
    {
        const char* name;
        bool selected;
        QStringList cardItems;  // none: the card offers no menu at all
        std::optional<bool> clipboardHasText;
        QStringList titles;
        QList<bool> enabled;  // of cut, copy and paste
    };
    const QList<Case> cases = {
        {"nothing selected, nothing to paste", false, {}, false, {"Cut", "Copy", "Paste"}, {false, false, false}},
        {"a selection and text to paste", true, {}, true, {"Cut", "Copy", "Paste"}, {true, true, true}},
        {"the card's items follow a separator", false, {"Delete", "Duplicate"}, true,
         {"Cut", "Copy", "Paste", "", "Delete", "Duplicate"}, {false, false, true}},
    };
    for (const Case& c : cases) {
        NativeCardView view(test::cardOf(CardKind::text, QStringLiteral("buy milk now")));
        const QStringList cardItems = c.cardItems;
        view.callbacks.cardMenuProvider = [cardItems](QUuid) {
            auto* menu = new QMenu;
            for (const QString& title : cardItems)
                menu->addAction(title);
            return menu;
        };
        view.beginEditingInPlace();
        auto* editor = static_cast<NativeCardViewTextEdit*>(view.inPlaceEditor());
        ASSERT_TRUE(editor) << c.name;
        if (c.selected)
            select(editor, 4, 4);
        if (*c.clipboardHasText)
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
        else
            QApplication::clipboard()->clear();
        std::unique_ptr<QMenu> menu(editor->makeContextMenu());
        QStringList titles;
        for (const QAction* item : menu->actions())
            titles << (item->isSeparator() ? QString() : item->text());
        ASSERT_EQ(titles.size(), c.titles.size()) << c.name;
        for (qsizetype i = 3; i < titles.size(); ++i)
            EXPECT_EQ(titles[i], c.titles[i]) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(menu->actions()[i]->isEnabled(), c.enabled[i]) << c.name << " item " << i;
    }
    QApplication::clipboard()->clear();
}

}  // namespace
}  // namespace tivorel
