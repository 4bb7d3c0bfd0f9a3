#include "canvas/decorations/ConnectionNoteEditor.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// Typing past the limit keeps the first 500 characters as a person counts them, and the note
// is handed over once however the popup closes.
TEST(ConnectionNoteEditor, KeepsFiveHundredCharactersAndReportsTheNoteOnceWhenClosed)
{
    QPointer<ConnectionNoteEditor> editor = new ConnectionNoteEditor(QStringLiteral("旧说明"));
    QSignalSpy closed(editor.data(), &ConnectionNoteEditor::closed);
    editor->show();
    auto* field = editor->findChild<QLineEdit*>(QStringLiteral("connectionNoteField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("旧说明"));

    field->clear();
    QTest::keyClicks(field, QString(ConnectionNoteEditor::maxLength - 1, u'a'));
    // An emoji of several code points counts as one character.
    const QString family = QStringLiteral("👨‍👩‍👧");
    field->insert(family);
    emit field->textEdited(field->text());
    EXPECT_EQ(field->text(), QString(ConnectionNoteEditor::maxLength - 1, u'a') + family);
    QTest::keyClicks(field, QStringLiteral("bc"));
    EXPECT_EQ(field->text(), QString(ConnectionNoteEditor::maxLength - 1, u'a') + family);

    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().toString(), QString(ConnectionNoteEditor::maxLength - 1, u'a') + family);
    if (editor)
        editor->close();
    EXPECT_EQ(closed.size(), 1);
    delete editor.data();
}

}  // namespace
}  // namespace tivorel
