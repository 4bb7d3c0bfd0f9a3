#pragma once

namespace tivorel {

class UndoManager;

// The Edit menu's Undo and Redo reach the text being typed before the store's own steps: when
// the focused widget is a text field or text view that can undo (redo), it does so there and
// the store's step stays where it is. Installed on the store's undo manager by the app.
class FocusedTextUndo final
{
public:
    static void install(UndoManager& manager);

    // The focused text widget's own undo or redo; true when it had something to do.
    static bool undoInFocusedText();
    static bool redoInFocusedText();
    // Whether the focused text widget has a step of its own to undo (redo).
    static bool canUndoInFocusedText();
    static bool canRedoInFocusedText();
};

}  // namespace tivorel
