// A note whose property block holds a key of the person's and a status the app keeps: edited
// where it lies on the canvas of the app as it ships, the person sees and edits their own key,
// and the status line comes through every edit unchanged, each line keeping its block id.
#include "relations/CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "tests/app/ShippedAppTest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class NotePropertiesApp : public test::ShippedAppTest
{
protected:
    VelmCard stored(const QUuid& id) const { return app->store().card(id).value_or(VelmCard{}); }
};

TEST_F(NotePropertiesApp, ThePersonsKeyShowsAndIsEditedWhileTheStatusLineSurvives)
{
    // A new note, begun with a double click on an empty place of the canvas and left again.
    QSet<QUuid> before;
    for (const QUuid& id : document().cardViews().keys())
        before.insert(id);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(150, 450));
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (NativeCardView* made : document().cardViews())
            if (!before.contains(made->card().id) && made->isEditingInPlace())
                view = made;
        return view != nullptr;
    }));
    const QUuid id = view->card().id;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Plan"));
    ASSERT_TRUE(test::waitUntil([&] { return stored(id).body == QStringLiteral("Plan"); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isEditingInPlace(); }));

    // The card's file gains a key of the person's and a status, as an edit from outside would.
    const QString withProperties = QStringLiteral("---\nproject: velm\nstatus: doing\n---\nPlan");
    app->store().cardText().updateTextBody(id, withProperties);
    ASSERT_TRUE(test::waitUntil([&] { return view->card().body == withProperties; }));
    const QList<QUuid> ids = stored(id).textBlockIDs.value_or(QList<QUuid>{});
    ASSERT_EQ(ids.size(), 5);

    // Return on the canvas, with the note in hand, edits it where it lies.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return view->isEditingInPlace(); }));
    QPlainTextEdit* editor = view->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("project: velm")));
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("status")));

    // The person changes their key's value.
    QTextCursor caret = editor->textCursor();
    caret.setPosition(int(editor->toPlainText().indexOf(QStringLiteral("velm")) + 4));
    editor->setTextCursor(caret);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-two"));
    ASSERT_TRUE(test::waitUntil([&] { return stored(id).body.contains(QStringLiteral("velm-two")); }));
    EXPECT_EQ(stored(id).body, QStringLiteral("---\nstatus: doing\nproject: velm-two\n---\nPlan"));
    EXPECT_EQ(CardProperties::status(stored(id).body), QStringLiteral("doing"));
    // Words typed inside a line change no id; the status line keeps its own.
    EXPECT_EQ(stored(id).textBlockIDs, (QList<QUuid>{ids[0], ids[2], ids[1], ids[3], ids[4]}));

    // Editing the words leaves the block as it is.
    caret.movePosition(QTextCursor::End);
    editor->setTextCursor(caret);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" B"));
    ASSERT_TRUE(test::waitUntil([&] { return stored(id).body.endsWith(QStringLiteral("Plan B")); }));
    EXPECT_EQ(stored(id).body, QStringLiteral("---\nstatus: doing\nproject: velm-two\n---\nPlan B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isEditingInPlace(); }));
    EXPECT_EQ(CardProperties::status(stored(id).body), QStringLiteral("doing"));
}

}  // namespace
}  // namespace tivorel
