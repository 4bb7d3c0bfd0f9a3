#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CompactLineMarkers.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace tivorel {

// The strip left of the text where the lines' markers stand; the markers are not characters
// of the text, so the caret never lands in them.
class CompactMarkerGutter final : public QWidget
{
public:
    explicit CompactMarkerGutter(NativeCardViewTextEdit* editor) : QWidget(editor), m_editor(editor) {}

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintMarkers(event); }

private:
    NativeCardViewTextEdit* m_editor;
};

namespace {
constexpr int kGutterWidth = 22;
}  // namespace

NativeCardViewTextEdit::NativeCardViewTextEdit(NativeCardView* card) : m_card(card)
{
    m_gutter = new CompactMarkerGutter(this);
    setViewportMargins(kGutterWidth, 0, 0, 0);
    QObject::connect(this, &QPlainTextEdit::updateRequest, m_gutter, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    refreshMarkers();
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

void NativeCardViewTextEdit::refreshMarkers()
{
    QStringList markers = compactLineMarkers(m_card->compactNote().kinds());
    if (markers == m_markers)
        return;
    m_markers = std::move(markers);
    m_gutter->update();
}

void NativeCardViewTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), kGutterWidth, area.height());
}

void NativeCardViewTextEdit::paintMarkers(QPaintEvent* event)
{
    QPainter p(m_gutter);
    p.setPen(CardTheme::secondaryInk());
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(offset);
        if (line.top() > event->rect().bottom())
            break;
        const QString marker = m_markers.value(block.blockNumber());
        if (marker.isEmpty() || !block.isVisible())
            continue;
        const QRectF first(0, line.top(), kGutterWidth - 4, fontMetrics().height());
        p.drawText(first, Qt::AlignRight | Qt::AlignVCenter, marker);
    }
}

void NativeCardViewTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace tivorel
