// Marks the canvas keeps on its cards from outside the card: the left-open dots of cards the
// reader had open at the last quit, and the phone sync marks of the default canvas.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"

#include <QTimer>

namespace tivorel {

// ---- Left-open dots -----------------------------------------------------------------------------

void NativeCanvasDocument::refreshLeftOpenDots()
{
    if (!m_model)
        return;
    QHash<QUuid, QString> notes;
    for (const CanvasLeftOpenCard& entry : m_model->leftOpenCards()) {
        // A card open again in a window needs no reminder.
        if (hasWorkingWindow && hasWorkingWindow(entry.cardID))
            continue;
        if (workingEntryIsParked && workingEntryIsParked(entry.cardID))
            continue;
        if (notes.contains(entry.cardID))
            continue;
        const std::optional<VelmCard> card = m_model->card(entry.cardID);
        if (card && card->pdfPageIndex)
            notes.insert(entry.cardID, L("上次看到第 %d 页 · 点一下继续", int(*card->pdfPageIndex + 1)));
        else
            notes.insert(entry.cardID, L("上次看到这里 · 点一下继续"));
    }
    if (notes == m_leftOpenNotes)
        return;
    QSet<QUuid> touched(m_leftOpenNotes.keyBegin(), m_leftOpenNotes.keyEnd());
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (m_leftOpenNotes.value(it.key()) != it.value())
            touched.insert(it.key());
    }
    for (auto it = m_leftOpenNotes.cbegin(); it != m_leftOpenNotes.cend(); ++it) {
        if (notes.value(it.key()) == it.value())
            touched.remove(it.key());
    }
    m_leftOpenNotes = notes;
    for (const QUuid& id : std::as_const(touched)) {
        if (NativeCardView* v = m_cardViews.value(id))
            v->setLeftOpen(m_leftOpenNotes.contains(id));
    }
}

void NativeCanvasDocument::resumeLeftOpen(const QUuid& id)
{
    if (!m_model)
        return;
    std::optional<CanvasLeftOpenCard> entry;
    for (const CanvasLeftOpenCard& e : m_model->leftOpenCards()) {
        if (e.cardID == id) {
            entry = e;
            break;
        }
    }
    m_model->forgetLeftOpen(id);
    refreshLeftOpenDots();
    const bool hasWindow = hasWorkingWindow && hasWorkingWindow(id);
    if (entry && !entry->asPreview && canOpenInWindow(id) && !hasWindow) {
        toggleWorking(id);
        return;
    }
    if (previewCard(id, false))
        return;
    openOnDoubleClick(id);
}

void NativeCanvasDocument::glowLeftOpenDot(const QUuid& id)
{
    // The dot's glow is the card's arrival glow, drawn around the card that holds the dot.
    NativeCardView* view = m_cardViews.value(id);
    if (view && view->isLeftOpen())
        view->playArrivalGlow(0);
}

// ---- Phone sync marks ---------------------------------------------------------------------------

void NativeCanvasDocument::refreshSyncMarks()
{
    if (!m_model)
        return;
    const QHash<QUuid, CanvasPhoneDelivery> deliveries = m_model->phoneDeliveries();
    const double now = clock();
    double soonest = -1;
    for (auto it = m_cardViews.cbegin(); it != m_cardViews.cend(); ++it) {
        NativeCardView* view = it.value();
        const auto delivery = deliveries.constFind(it.key());
        // Only the default canvas goes to the phone.
        if (view->card().boardID || delivery == deliveries.cend()) {
            view->setSyncMark(std::nullopt);
            continue;
        }
        switch (*delivery) {
        case CanvasPhoneDelivery::waiting:
            m_onPhoneShownAt.remove(it.key());
            view->setSyncMark(NativeCardView::SyncMark::notSent);
            break;
        case CanvasPhoneDelivery::sent:
            view->setSyncMark(std::nullopt);
            break;
        case CanvasPhoneDelivery::arrived: {
            const double shownAt = m_onPhoneShownAt.value(it.key(), now);
            m_onPhoneShownAt.insert(it.key(), shownAt);
            const double remaining = onPhoneShownFor - (now - shownAt);
            if (remaining > 0) {
                view->setSyncMark(NativeCardView::SyncMark::onPhone);
                soonest = soonest < 0 ? remaining : std::min(soonest, remaining);
            } else {
                view->setSyncMark(std::nullopt);
            }
            break;
        }
        }
    }
    // One later pass takes the "on the phone" marks down once their time is up.
    if (soonest >= 0) {
        QPointer<NativeCanvasDocument> self(this);
        QTimer::singleShot(int((soonest + 0.05) * 1000), this, [self] {
            if (self)
                self->refreshSyncMarks();
        });
    }
}

}  // namespace tivorel
