// The keys that reach the canvas itself. A card's editors, fields and pages take their keys
// first; what is left goes through the scroll view's controller, which picks the action, and
// the actions here act on the picked cards, the active card, a card filling the canvas or the
// canvas.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/content/VelmStore_CanvasTodos.h"

#include <QKeyEvent>

#include <algorithm>

namespace tivorel {

void NativeCanvasDocument::keyPressEvent(QKeyEvent* event)
{
    if (!someCardTakesTyping() && m_scroll && m_scroll->controller().keyPress(event)) {
        event->accept();
        return;
    }
    QGraphicsScene::keyPressEvent(event);
    // An Escape the page or editor of a card filling the canvas did not take ends the filling.
    if (!event->isAccepted() && event->key() == Qt::Key_Escape && cardFillingCanvas()) {
        collapseWhateverIsFilling();
        event->accept();
    }
}

void NativeCanvasDocument::wireKeys(NativeCanvasScrollView* scroll)
{
    NativeCanvasController& keys = scroll->controller();
    QPointer<NativeCanvasDocument> self(this);
    keys.onSelectAll = [self] {
        if (!self || !self->m_model)
            return false;
        self->selectAll();
        return true;
    };
    keys.onCopy = [self] { return self && self->copyFromTheKeyboard(); };
    keys.onSpace = [self](bool autoRepeat) { return self && self->spaceOnTheCanvas(autoRepeat); };
    keys.onQuickLook = [self] { return self && self->quickLookFromTheKeyboard(); };
    keys.onReturn = [self] { return self && self->returnOnTheCanvas(); };
    keys.onDelete = [self] { return self && self->deleteFromTheKeyboard(); };
    keys.onStep = [self](int step) { return self && self->stepThroughPictures(step); };
    keys.onEscape = [self] { return self && self->escapeOnTheCanvas(); };
}

bool NativeCanvasDocument::someCardTakesTyping() const
{
    if (focusItem())
        return true;
    for (const NativeCardView* view : m_cardViews) {
        if (view->isEditingInPlace() || view->isRenaming())
            return true;
    }
    return false;
}

std::optional<QUuid> NativeCanvasDocument::cardInHand() const
{
    if (m_activeCardID)
        return m_activeCardID;
    return m_model ? m_model->selectedID() : std::nullopt;
}

bool NativeCanvasDocument::copyFromTheKeyboard()
{
    if (!m_model)
        return false;
    const NativeCardView* filling = cardFillingCanvas();
    const std::optional<QUuid> id = filling ? std::optional(filling->card().id) : cardInHand();
    if (!id || !m_model->card(*id))
        return false;
    m_model->copyCardContent(*id);
    return true;
}

bool NativeCanvasDocument::openFromTheKeyboard(const QUuid& id)
{
    if (openFloating)
        return openFloating(id, false);
    // Until the canvas has floating windows, Space opens a card as a double click does: a
    // note's page inside the card, any other card filling the canvas. An open card stays open.
    NativeCardView* view = m_cardViews.value(id);
    if (!view || view->card().canvasPortalID)
        return false;
    if (!view->fillsCanvas()) {
        collapseWhateverIsFilling();
        view->openOnDoubleClick();
    }
    return view->fillsCanvas();
}

bool NativeCanvasDocument::spaceOnTheCanvas(bool autoRepeat)
{
    if (!m_model)
        return true;
    const QSet<QUuid> picked = m_model->multiSelection();
    if (picked.size() >= 2) {
        previewCards(picked);
        m_spaceThatOpenedIsHeld = !autoRepeat;
        return true;
    }
    if (picked.size() == 1 && openFromTheKeyboard(*picked.begin())) {
        m_spaceThatOpenedIsHeld = !autoRepeat;
        return true;
    }
    const std::optional<QUuid> active = cardInHand();
    if (active && openFromTheKeyboard(*active)) {
        m_spaceThatOpenedIsHeld = !autoRepeat;
        return true;
    }
    // Nothing in hand: the key is spent quietly rather than beeping.
    return !active && picked.isEmpty();
}

int NativeCanvasDocument::pickWindowCount(int preferredLimit)
{
    return std::min(preferredLimit >= 3 ? preferredLimit : 2, 6);
}

void NativeCanvasDocument::previewCards(const QSet<QUuid>& ids)
{
    if (!m_model)
        return;
    QList<VelmCard> chosen;
    for (const VelmCard& card : m_model->visibleCards()) {
        if (ids.contains(card.id))
            chosen.append(card);
    }
    chosen = VelmStore_CanvasTodos::readingOrder(chosen);
    if (!openFloating) {
        // Without floating windows only one card can be open at a time: the first one read.
        if (!chosen.isEmpty())
            openFromTheKeyboard(chosen.first().id);
        return;
    }
    const int count = pickWindowCount(floatingLimit);
    for (int i = 0; i < std::min(count, int(chosen.size())); ++i)
        openFloating(chosen[i].id, false);
}

bool NativeCanvasDocument::quickLookFromTheKeyboard()
{
    const std::optional<QUuid> id = cardInHand();
    if (!id)
        return false;
    // Links and files open with the system; notes and pictures have nothing more to show.
    if (NativeCardView* view = m_cardViews.value(*id);
        view && (view->card().kind == CardKind::link || view->card().kind == CardKind::file))
        view->openResource();
    return true;
}

bool NativeCanvasDocument::returnOnTheCanvas()
{
    const std::optional<QUuid> id = cardInHand();
    if (!m_model || !id || !m_model->multiSelection().isEmpty())
        return false;
    NativeCardView* view = m_cardViews.value(*id);
    if (!view)
        return true;
    const VelmCard& card = view->card();
    // A note is typed into where it lies; any other card has its name changed instead.
    if (card.kind == CardKind::text && !view->fillsCanvas()) {
        view->beginEditingInPlace();
        if (view->isEditingInPlace())
            return true;
    }
    if (!view->isRenaming() && !card.isUnplacedFile.value_or(false) && !card.canvasPortalID)
        view->beginRenaming();
    return true;
}

bool NativeCanvasDocument::deleteFromTheKeyboard()
{
    if (!m_model)
        return false;
    // As the menus do: the picked cards, else the one card in hand. On Recently Deleted the
    // store asks before anything goes to the system trash.
    if (!m_model->multiSelection().isEmpty()) {
        m_model->deleteSelectedCards();
        return true;
    }
    const std::optional<QUuid> id = cardInHand();
    if (!id || !m_model->card(*id))
        return false;
    m_model->deleteCard(*id);
    return true;
}

bool NativeCanvasDocument::stepThroughPictures(int step)
{
    NativeCardView* filling = cardFillingCanvas();
    if (!m_model || !filling || filling->card().kind != CardKind::image)
        return false;
    QList<VelmCard> pictures;
    for (const VelmCard& card : m_model->visibleCards()) {
        if (card.kind == CardKind::image)
            pictures.append(card);
    }
    pictures = VelmStore_CanvasTodos::readingOrder(pictures);
    const QUuid current = filling->card().id;
    const auto at = std::find_if(pictures.cbegin(), pictures.cend(),
                                 [&](const VelmCard& card) { return card.id == current; });
    if (at == pictures.cend())
        return true;
    const qsizetype next = (at - pictures.cbegin()) + step;
    if (next < 0 || next >= pictures.size())
        return true;
    NativeCardView* neighbour = m_cardViews.value(pictures[next].id);
    if (!neighbour)
        return true;
    collapseWhateverIsFilling();
    activateCard(neighbour->card().id);
    neighbour->setExpanded(true);
    return true;
}

bool NativeCanvasDocument::escapeOnTheCanvas()
{
    if (!m_model)
        return false;
    if (!m_model->multiSelection().isEmpty()) {
        m_model->clearMultiSelection();
        return true;
    }
    if (cardFillingCanvas()) {
        collapseWhateverIsFilling();
        return true;
    }
    if (m_activeCardID || m_model->selectedID()) {
        activateCard(std::nullopt);
        return true;
    }
    // A search narrows what the canvas shows; Escape gives the whole canvas back. Spaces alone
    // are no search.
    if (!m_model->searchQuery().trimmed().isEmpty()) {
        m_model->clearSearch();
        return true;
    }
    // Nothing in hand: Escape leaves the canvas, as Back Up a Level does.
    if (m_model->canBackUpALevel()) {
        m_model->backUpALevel();
        return true;
    }
    return false;
}

}  // namespace tivorel
