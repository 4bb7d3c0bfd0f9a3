#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "canvas/cardview/NativeCardView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace tivorel {

NativeCardViewTextEdit::NativeCardViewTextEdit(NativeCardView* card) : m_card(card)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
}

bool NativeCardViewTextEdit::offerToCard(QKeyEvent* event)
{
    CompactNoteEditing& note = m_card->compactNote();
    const QTextCursor cursor = textCursor();
    note.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    note.setHasMarkedText(!cursor.block().layout()->preeditAreaText().isEmpty());

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return note.handleReturn();
    case Qt::Key_Backspace:
        return note.handleBackspace();
    case Qt::Key_Tab:
        return note.changeListDepth(+1);
    case Qt::Key_Backtab:
        return note.changeListDepth(-1);
    case Qt::Key_Space:
        return !cursor.hasSelection() && event->text() == u" " && note.handleSpace();
    default:
        return false;
    }
}

void NativeCardViewTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_card->endEditingInPlace();
        return;
    }
    if (offerToCard(event)) {
        m_card->applyCompactEdit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NativeCardViewTextEdit::insertFromMimeData(const QMimeData* source)
{
    CompactNoteEditing& note = m_card->compactNote();
    const QTextCursor cursor = textCursor();
    note.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    if (source->hasText() && note.handlePaste(source->text())) {
        m_card->applyCompactEdit();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void NativeCardViewTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace tivorel
