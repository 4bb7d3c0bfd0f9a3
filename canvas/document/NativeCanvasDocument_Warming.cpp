// The active text card is made ready to open: a short pause after it becomes active, its page
// editor is built and loaded with the note ahead of time, so opening only moves it into place.
// Only the active card is ever warm; a new activation or a moving canvas drops what was made.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/logic/CardFaceChoice.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace tivorel {

namespace {

constexpr int warmPauseMs = 300;
// Tries 0 to 4: a canvas that keeps moving for about a second and a half is not waited for.
constexpr int lastWarmAttempt = 4;

// The page editor can be made ahead only for a note at rest on the canvas.
bool canWarm(const NativeCardView& view)
{
    const VelmCard& card = view.card();
    return card.kind == CardKind::text && !cardFileIsMissing(card) && !view.textPageEditor() &&
           !view.isEditingInPlace() && !view.isWorking() && !view.isExpanded();
}

}  // namespace

void NativeCanvasDocument::scheduleWarm(const std::optional<QUuid>& id, int attempt)
{
    if (id && id == m_warmedID)
        return;
    if (id) {
        if (const NativeCardView* view = m_cardViews.value(*id); view && view->isWorking())
            return;
    }
    dropWarmEditor();
    if (!id)
        return;
    const NativeCardView* view = m_cardViews.value(*id);
    if (!view || !canWarm(*view))
        return;
    m_warmTask = new QTimer(this);
    m_warmTask->setSingleShot(true);
    QPointer<NativeCanvasDocument> self(this);
    const QUuid card = *id;
    connect(m_warmTask, &QTimer::timeout, this, [self, card, attempt] {
        if (self)
            self->warmUp(card, attempt);
    });
    m_warmTask->start(warmPauseMs);
}

void NativeCanvasDocument::warmUp(const QUuid& id, int attempt)
{
    if (m_warmTask) {
        m_warmTask->deleteLater();
        m_warmTask = nullptr;
    }
    if (m_activeCardID != id)
        return;
    NativeCardView* view = m_cardViews.value(id);
    if (!view || view->isWorking())
        return;
    // Never while a gesture runs: building an editor would stall it.
    if (isMoving() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (attempt < lastWarmAttempt)
            scheduleWarm(id, attempt + 1);
        return;
    }
    if (canWarm(*view) && NativeCardView::textPageEditorMaker()) {
        std::unique_ptr<CardTextPageEditor> editor = NativeCardView::textPageEditorMaker()();
        if (editor && editor->widget()) {
            const VelmCard& card = view->card();
            editor->setReadingZoom(view->callbacks.readingZoomProvider ? view->callbacks.readingZoomProvider() : 1.0);
            editor->setDocument(card.body, card.textBlockIDs, card.linkedSourceBlockKinds);
            view->setWarmEditor({std::move(editor), card.body, card.textBlockIDs});
        }
    }
    m_warmedID = id;
}

void NativeCanvasDocument::dropWarmEditor()
{
    if (m_warmTask) {
        m_warmTask->stop();
        m_warmTask->deleteLater();
        m_warmTask = nullptr;
    }
    if (m_warmedID) {
        if (NativeCardView* view = m_cardViews.value(*m_warmedID))
            view->setWarmEditor({});
        m_warmedID.reset();
    }
}

}  // namespace tivorel
