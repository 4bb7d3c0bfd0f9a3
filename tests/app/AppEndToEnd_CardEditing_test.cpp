// A note edited where it lies on the canvas of the app as it ships, with real keys, the
// clipboard and an input method: every line keeps its block id through typing, pasting,
// deleting and undo, and the store gets the whole edit as one step when editing ends.
#include "app/AppComposition.h"
#include "tests/app/ShippedAppTest.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

namespace tivorel {
namespace {

class CardEditingApp : public test::ShippedAppTest
{
protected:
    // A new note, begun with a double click on an empty place of the canvas.
    NativeCardView* newNote()
    {
        QSet<QUuid> before;
        for (const QUuid& id : document().cardViews().keys())
            before.insert(id);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(150, 450));
        NativeCardView* made = nullptr;
        test::waitUntil([&] {
            for (NativeCardView* view : document().cardViews())
                if (!before.contains(view->card().id) && view->isEditingInPlace())
                    made = view;
            return made != nullptr;
        });
        return made;
    }

    VelmCard stored(const QUuid& id) const { return app->store().card(id).value_or(VelmCard{}); }
    QList<QUuid> storedIDs(const QUuid& id) const { return stored(id).textBlockIDs.value_or(QList<QUuid>{}); }

    static void type(QWidget* editor, std::initializer_list<std::variant<QString, Qt::Key>> input)
    {
        for (const auto& step : input) {
            if (const QString* words = std::get_if<QString>(&step))
                QTest::keyClicks(editor, *words);
            else
                QTest::keyClick(editor, std::get<Qt::Key>(step));
        }
    }

};

TEST_F(CardEditingApp, LinesKeepTheirBlockIdsThroughTypingPastingDeletingAndUndo)
{
    NativeCardView* view = newNote();
    ASSERT_NE(view, nullptr);
    const QUuid id = view->card().id;
    // Keys go where a person's keys go: to the focused widget, which hands them to the card.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    type(editor, {QStringLiteral("Plan"), Qt::Key_Return, QStringLiteral("- milk"), Qt::Key_Return,
                  QStringLiteral("eggs"), Qt::Key_Return, Qt::Key_Return, QStringLiteral("end")});
    const QString typed = QStringLiteral("Plan\n- milk\n- eggs\nend");
    ASSERT_TRUE(test::waitUntil([&] { return stored(id).body.endsWith(typed); })) << stored(id).body.toStdString();
    const QList<QUuid> ids = storedIDs(id);
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet<QUuid>(ids.begin(), ids.end()).size(), 4) << "one id per line";

    // Words typed inside a line change no id.
    QPlainTextEdit* text = view->inPlaceEditor();
    QTextCursor caret = text->textCursor();
    caret.setPosition(int(QStringLiteral("Plan\nmilk").size()));
    text->setTextCursor(caret);
    type(editor, {QStringLiteral(" and bread")});
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\n- milk and bread\n- eggs\nend"));
    EXPECT_EQ(storedIDs(id), ids);

    // Two plain lines pasted at the end of a bullet: the new line continues the list and
    // takes a new id; the lines around keep theirs.
    caret.setPosition(int(QStringLiteral("Plan\nmilk and bread\neggs").size()));
    text->setTextCursor(caret);
    QApplication::clipboard()->setText(QStringLiteral(" fresh\ncheese"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\n- milk and bread\n- eggs fresh\n- cheese\nend"));
    QList<QUuid> pasted = storedIDs(id);
    ASSERT_EQ(pasted.size(), 5);
    EXPECT_EQ(pasted.mid(0, 3), ids.mid(0, 3));
    EXPECT_FALSE(ids.contains(pasted[3]));
    EXPECT_EQ(pasted[4], ids[3]);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\n- milk and bread\n- eggs\nend"));
    EXPECT_EQ(storedIDs(id), ids);

    // Two whole lines selected and deleted, then undone and redone: the lines come back as
    // bullets with the ids they had.
    caret.setPosition(int(QStringLiteral("Plan\n").size()));
    caret.setPosition(int(QStringLiteral("Plan\nmilk and bread\neggs\n").size()), QTextCursor::KeepAnchor);
    text->setTextCursor(caret);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\nend"));
    EXPECT_EQ(storedIDs(id), (QList<QUuid>{ids[0], ids[3]}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\n- milk and bread\n- eggs\nend"));
    EXPECT_EQ(storedIDs(id), ids);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\nend"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedIDs(id), ids);

    // A Chinese input method: what is being composed is no text of the note until committed,
    // not even a line feed the person types to pick a candidate.
    caret.movePosition(QTextCursor::End);
    text->setTextCursor(caret);
    const QString before = stored(id).body;
    int published = 0;
    const QMetaObject::Connection watch =
        QObject::connect(&app->store(), &VelmStore::cardsChanged, [&] { ++published; });
    for (const QString& composing : {QStringLiteral("zhong"), QStringLiteral("zhong'wen"), QStringLiteral("中文\n")}) {
        QInputMethodEvent compose(composing, {});
        QApplication::sendEvent(text, &compose);
        EXPECT_EQ(stored(id).body, before);
    }
    EXPECT_EQ(published, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(text, &commit);
    QObject::disconnect(watch);
    EXPECT_EQ(stored(id).body, QStringLiteral("Plan\n- milk and bread\n- eggs\nend中文"));
    EXPECT_EQ(storedIDs(id), ids);

    // Editing ends: the store holds the whole edit as one undo step.
    const VelmCard edited = stored(id);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isEditingInPlace(); }));
    EXPECT_EQ(stored(id).body, edited.body);
    ASSERT_TRUE(app->store().undoManager().canUndo());
    app->store().undoManager().undo();
    EXPECT_EQ(stored(id).body, QString());
}

}  // namespace
}  // namespace tivorel
