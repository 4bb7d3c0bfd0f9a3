#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QScrollBar>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QAbstractUndoItem>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace tivorel {

namespace {

// One undo step for what a typing rule changed: the note's text and its block structure go
// back together, so undoing a pasted list or a dropped bullet restores the kinds of its lines
// and not only their characters.
class CompactStructureUndo final : public QAbstractUndoItem
{
public:
    CompactStructureUndo(NativeCardView* card, CompactNoteEditing::Snapshot before, CompactNoteEditing::Snapshot after)
        : m_card(card), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override
    {
        if (m_card)
            m_card->restoreCompactSnapshot(m_before);
    }
    void redo() override
    {
        if (m_card)
            m_card->restoreCompactSnapshot(m_after);
    }

private:
    QPointer<NativeCardView> m_card;
    CompactNoteEditing::Snapshot m_before;
    CompactNoteEditing::Snapshot m_after;
};

}  // namespace

// The card's side ------------------------------------------------------------------------

QPlainTextEdit* NativeCardView::inPlaceEditor() const
{
    return m_inPlaceEditor;
}

bool NativeCardView::wheelInPlaceText(QPointF pointInCard, const QWheelEvent& event)
{
    if (!m_inPlaceProxy || !m_inPlaceEditor || !m_inPlaceProxy->geometry().contains(pointInCard))
        return false;
    const QScrollBar* bar = m_inPlaceEditor->verticalScrollBar();
    if (bar->maximum() <= bar->minimum())
        return false;  // all of it shows: the canvas moves instead
    const QPointF inViewport = pointInCard - m_inPlaceProxy->pos() - QPointF(m_inPlaceEditor->viewport()->pos());
    QWheelEvent step(inViewport, event.globalPosition(), event.pixelDelta(), event.angleDelta(), event.buttons(),
                     event.modifiers(), event.phase(), event.inverted(), event.source());
    QApplication::sendEvent(m_inPlaceEditor->viewport(), &step);
    return true;
}

void NativeCardView::beginEditingInPlace()
{
    if (m_card.kind != CardKind::text || cardFileIsMissing(m_card) || m_inPlaceProxy)
        return;
    if (callbacks.onActivate)
        callbacks.onActivate(m_card.id);
    m_textEditingStartBody = m_card.body;
    m_compact.load(m_card.body, m_card.textBlockIDs, m_card.linkedSourceBlockKinds);
    m_inPlaceEditor = new NativeCardViewTextEdit(this);
    m_inPlaceProxy = new QGraphicsProxyWidget(this);
    m_inPlaceProxy->setWidget(m_inPlaceEditor);
    QObject::connect(m_inPlaceEditor, &QPlainTextEdit::textChanged, this, [this] { onInPlaceTextChanged(); });
    m_isCapturingInline = true;
    placeInPlaceEditor();
    QTextCursor cursor = m_inPlaceEditor->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_inPlaceEditor->setTextCursor(cursor);
    m_inPlaceEditor->setFocus();
    restoreReadingPlaceOnOpening();
    updateCardHeaderTitle();
    invalidateFace();
}

void NativeCardView::placeInPlaceEditor()
{
    if (!m_inPlaceProxy || !m_inPlaceEditor)
        return;
    const QRectF wanted = currentLayout().textScroll;
    if (m_inPlaceProxy->geometry() != wanted) {
        // A card resized or rescaled keeps the words the reader was looking at where they stood;
        // the caret and the selection stay as they are.
        const std::optional<ReadingPlace> top = compactReadingPlace();
        m_inPlaceProxy->setGeometry(wanted);
        if (top)
            scrollNote(*top);
    }
    if (m_inPlaceEditor->toPlainText() != m_compact.text()) {
        const bool suppressed = std::exchange(m_suppressTextChange, true);
        m_inPlaceEditor->setPlainText(m_compact.text());
        m_suppressTextChange = suppressed;
        QTextCursor cursor = m_inPlaceEditor->textCursor();
        cursor.setPosition(std::min<int>(m_compact.selectionStart(), int(m_compact.text().size())));
        m_inPlaceEditor->setTextCursor(cursor);
    }
}

void NativeCardView::onInPlaceTextChanged()
{
    if (m_suppressTextChange || !m_inPlaceEditor)
        return;
    m_compact.textEdited(m_inPlaceEditor->toPlainText(), m_inPlaceEditor->textCursor().position());
    // An undo step may already have published this very body.
    if (m_compact.body() != m_card.body || m_compact.bodyBlockIDs() != m_card.textBlockIDs)
        publishCompactBody();
    m_inPlaceEditor->refreshMarkers();
    // Measured again now that the lines' kinds follow the text: a line in code shows no picture.
    measureCompactPictures();
}

void NativeCardView::applyCompactEdit()
{
    const std::optional<CompactNoteEditing::Snapshot> before = m_compact.takeUndoSnapshot();
    const bool structureChanged = m_compact.takeStructureChanged();
    if (!m_inPlaceEditor)
        return;
    QTextDocument* document = m_inPlaceEditor->document();
    const QString old = m_inPlaceEditor->toPlainText();
    const QString now = m_compact.text();
    const bool suppressed = std::exchange(m_suppressTextChange, true);
    // Through the document's own editing, so the change joins the editor's undo history;
    // only the changed stretch is replaced, so the view does not jump.
    QTextCursor edit(document);
    edit.beginEditBlock();
    if (old != now) {
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
               old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
            ++suffix;
        edit.setPosition(int(prefix));
        edit.setPosition(int(old.size() - suffix), QTextCursor::KeepAnchor);
        edit.insertText(now.mid(prefix, now.size() - prefix - suffix));
    }
    if (before && *before != m_compact.snapshot())
        document->appendUndoItem(new CompactStructureUndo(this, *before, m_compact.snapshot()));
    edit.endEditBlock();
    m_suppressTextChange = suppressed;
    QTextCursor caret = m_inPlaceEditor->textCursor();
    caret.setPosition(std::min<int>(m_compact.selectionStart(), int(document->characterCount() - 1)));
    m_inPlaceEditor->setTextCursor(caret);
    if (structureChanged || old != now)
        publishCompactBody();
    m_inPlaceEditor->refreshMarkers();
}

void NativeCardView::toggleCompactTodo(int line)
{
    if (!m_inPlaceEditor)
        return;
    // The caret stays where it is: a click on a box is no click in the text.
    const QTextCursor cursor = m_inPlaceEditor->textCursor();
    m_compact.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    if (m_compact.toggleTodo(line))
        applyCompactEdit();
}

void NativeCardView::restoreCompactSnapshot(const CompactNoteEditing::Snapshot& snapshot)
{
    m_compact.restore(snapshot);
    if (m_compact.body() != m_card.body || m_compact.bodyBlockIDs() != m_card.textBlockIDs)
        publishCompactBody();
    if (m_inPlaceEditor)
        m_inPlaceEditor->refreshMarkers();
    invalidateFace();
}

void NativeCardView::publishCompactBody()
{
    const QString body = m_compact.body();
    m_card.body = body;
    m_card.textBlockIDs = m_compact.bodyBlockIDs();
    // A card that follows another keeps its kinds beside the body, for the source to read.
    if (m_card.linkedSourceCardID && !m_compact.hidesPropertyLines())
        m_card.linkedSourceBlockKinds = m_compact.kinds();
    rememberPublished(body);
    updateCardHeaderTitle();
    if (callbacks.onTextChange)
        callbacks.onTextChange(m_card);
}

QRectF NativeCardView::clashRowRect() const
{
    if (m_card.kind != CardKind::text || !m_card.syncClashes || m_card.syncClashes->isEmpty() || m_isGlancing ||
        !showsStaticTextFace(m_card, faceState()))
        return {};
    const QRectF face = currentLayout().textFace;
    // The face's bottom line, widened 4 points up and down for the hit.
    return QRectF(16, face.bottom() - 30 - 4, std::max(0.0, face.width() - 32), 18 + 8);
}

void NativeCardView::endEditingInPlace()
{
    if (!m_inPlaceProxy)
        return;
    const QString start = m_textEditingStartBody.value_or(m_card.body);
    m_textEditingStartBody.reset();
    // The place the reader leaves is reported and kept, so the note opens there again.
    if (const std::optional<ReadingPlace> place = compactReadingPlace()) {
        m_pendingReadingPlace = place;
        if (callbacks.onReadingPlaceChange)
            callbacks.onReadingPlaceChange(m_card.id, *place);
    }
    m_isCapturingInline = false;
    QGraphicsProxyWidget* proxy = std::exchange(m_inPlaceProxy, nullptr);
    m_inPlaceEditor = nullptr;
    proxy->deleteLater();
    proxy->hide();
    if (callbacks.onTextEditCommit)
        callbacks.onTextEditCommit(m_card.id, start, m_card.body);
    if (callbacks.onEditingInPlaceEnded)
        callbacks.onEditingInPlaceEnded(m_card.id);
    updateCardHeaderTitle();
    invalidateFace();
}

bool NativeCardView::tickBox(QPointF pointInCard, int clickCount)
{
    if (clickCount > 2 || m_card.kind != CardKind::text || !showsStaticTextFace(m_card, faceState()) || m_isGlancing)
        return false;
    // A phone sync clash: its row on the face opens the clash, whatever the zoom.
    if (const QRectF clash = clashRowRect(); !clash.isEmpty() && clash.contains(pointInCard)) {
        if (callbacks.onShowConflict)
            callbacks.onShowConflict(m_card.id, mapRectToScene(clash));
        return true;
    }
    if (16 * scale() < smallestTickableBox || cardFileIsMissing(m_card))
        return false;
    // Only the boxes the face draws take clicks, each within 5 points around it.
    for (const TextCardFaceDocument::Box& box : drawnTodoBoxes()) {
        if (box.rect.adjusted(-5, -5, 5, 5).contains(pointInCard)) {
            if (callbacks.onTickToDo)
                callbacks.onTickToDo(m_card.id, box.ordinal, box.checked);
            return true;
        }
    }
    if (const QRectF addRow = addRowRect(); !addRow.isEmpty() && addRow.contains(pointInCard)) {
        if (!m_isAddingRow)
            beginAddingRow();
        return true;
    }
    return false;
}

QList<TextCardFaceDocument::Box> NativeCardView::drawnTodoBoxes() const
{
    QList<TextCardFaceDocument::Box> boxes;
    // A tidied text shown in the note's place has no boxes that stand for the note's to-dos.
    if (m_card.kind != CardKind::text || !showsStaticTextFace(m_card, faceState()) || m_isGlancing ||
        !textFaceShowsOwnText())
        return boxes;
    const QRectF area = textFaceArea();
    if (area.width() <= 20 || area.height() <= 12)
        return boxes;
    boxes = textFaceDocument()->boxes(area.height());
    for (TextCardFaceDocument::Box& box : boxes)
        box.rect.translate(area.topLeft());
    return boxes;
}

QList<QRectF> NativeCardView::todoBoxRects() const
{
    QList<QRectF> rects;
    for (const TextCardFaceDocument::Box& box : drawnTodoBoxes())
        rects.append(box.rect);
    return rects;
}

}  // namespace tivorel
