#include "app/FocusedTextUndo.h"

#include "store/core/UndoManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace tivorel {

namespace {

enum class Direction { undo, redo };

bool performInDocument(QTextDocument* document, Direction direction, const std::function<void()>& perform)
{
    if (!document)
        return false;
    const bool available =
        direction == Direction::undo ? document->isUndoAvailable() : document->isRedoAvailable();
    if (!available)
        return false;
    perform();
    return true;
}

// With `performs` false only says whether the focused text has a step to take.
bool performInFocusedText(Direction direction, bool performs = true)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        if (line->isReadOnly())
            return false;
        const bool available = direction == Direction::undo ? line->isUndoAvailable() : line->isRedoAvailable();
        if (!available)
            return false;
        if (performs)
            direction == Direction::undo ? line->undo() : line->redo();
        return true;
    }
    // A text view's viewport or the view itself may hold the focus.
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            if (text->isReadOnly())
                return false;
            return performInDocument(text->document(), direction, [text, direction, performs] {
                if (performs)
                    direction == Direction::undo ? text->undo() : text->redo();
            });
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (plain->isReadOnly())
                return false;
            return performInDocument(plain->document(), direction, [plain, direction, performs] {
                if (performs)
                    direction == Direction::undo ? plain->undo() : plain->redo();
            });
        }
        if (widget->isWindow())
            break;
    }
    return false;
}

}  // namespace

bool FocusedTextUndo::undoInFocusedText()
{
    return performInFocusedText(Direction::undo);
}

bool FocusedTextUndo::redoInFocusedText()
{
    return performInFocusedText(Direction::redo);
}

bool FocusedTextUndo::canUndoInFocusedText()
{
    return performInFocusedText(Direction::undo, false);
}

bool FocusedTextUndo::canRedoInFocusedText()
{
    return performInFocusedText(Direction::redo, false);
}

void FocusedTextUndo::install(UndoManager& manager)
{
    manager.setTextUndoFirst(&FocusedTextUndo::undoInFocusedText);
    manager.setTextRedoFirst(&FocusedTextUndo::redoInFocusedText);
}

}  // namespace tivorel
