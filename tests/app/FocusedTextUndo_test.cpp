#include "app/FocusedTextUndo.h"
#include "store/core/UndoManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A window with the text widgets a card edit can put in focus, and a store-like undo manager
// holding one step of its own.
struct TypingFixture
{
    QWidget window;
    QTextEdit* note = new QTextEdit;
    QPlainTextEdit* plain = new QPlainTextEdit;
    QLineEdit* field = new QLineEdit;
    QTextEdit* readOnly = new QTextEdit;
    UndoManager manager;
    int storeUndos = 0;
    int storeRedos = 0;

    TypingFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget : std::initializer_list<QWidget*>{note, plain, field, readOnly})
            layout->addWidget(widget);
        readOnly->setPlainText(QStringLiteral("shown"));
        readOnly->setReadOnly(true);
        window.show();
        QApplication::setActiveWindow(&window);
        manager.setGroupsByEvent(false);
        FocusedTextUndo::install(manager);
        registerStoreStep();
    }

    void registerStoreStep()
    {
        manager.registerUndo(QStringLiteral("Move"), [this] {
            ++storeUndos;
            manager.registerUndo(QStringLiteral("Move"), [this] {
                ++storeRedos;
                registerStoreStep();
            });
        });
    }

    void typeInto(QWidget* widget, const QString& text)
    {
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }
};

TEST(FocusedTextUndo, TypingIsUndoneBeforeTheStoresStep)
{
    struct Case
    {
        const char* name;
        QWidget* (*pick)(TypingFixture&);
        QString (*text)(TypingFixture&);
    };
    const Case cases[] = {
        {"note", [](TypingFixture& f) -> QWidget* { return f.note; }, [](TypingFixture& f) { return f.note->toPlainText(); }},
        {"plain text", [](TypingFixture& f) -> QWidget* { return f.plain; },
         [](TypingFixture& f) { return f.plain->toPlainText(); }},
        {"field", [](TypingFixture& f) -> QWidget* { return f.field; }, [](TypingFixture& f) { return f.field->text(); }},
    };
    for (const Case& c : cases) {
        TypingFixture f;
        QWidget* widget = c.pick(f);
        f.typeInto(widget, QStringLiteral("abc"));
        ASSERT_EQ(QApplication::focusWidget(), widget) << c.name;
        ASSERT_EQ(c.text(f), QStringLiteral("abc")) << c.name;

        f.manager.undoContent();
        EXPECT_TRUE(c.text(f).isEmpty()) << c.name;
        EXPECT_EQ(f.storeUndos, 0) << c.name;
        EXPECT_TRUE(f.manager.canUndo()) << c.name;

        f.manager.redoContent();
        EXPECT_EQ(c.text(f), QStringLiteral("abc")) << c.name;
        EXPECT_EQ(f.storeRedos, 0) << c.name;

        // Once the text has nothing left to undo, the store's step is undone and redone.
        f.manager.undoContent();
        f.manager.undoContent();
        EXPECT_EQ(f.storeUndos, 1) << c.name;
        widget->clearFocus();
        f.manager.redoContent();
        EXPECT_EQ(f.storeRedos, 1) << c.name;
    }
}

TEST(FocusedTextUndo, ReadOnlyOrUnfocusedTextLeavesUndoToTheStore)
{
    TypingFixture f;
    f.readOnly->setFocus();
    f.manager.undoContent();
    EXPECT_EQ(f.storeUndos, 1);
    EXPECT_EQ(f.readOnly->toPlainText(), QStringLiteral("shown"));

    TypingFixture g;
    g.typeInto(g.note, QStringLiteral("kept"));
    g.window.setFocus();
    g.manager.undoContent();
    EXPECT_EQ(g.storeUndos, 1);
    EXPECT_EQ(g.note->toPlainText(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace tivorel
