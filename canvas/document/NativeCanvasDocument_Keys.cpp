// The keys that reach the canvas itself. A card's editors, fields and pages take their keys
// first; what is left here acts on the picked cards, the active card or the canvas.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"

#include <QKeyEvent>

namespace tivorel {

void NativeCanvasDocument::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!someCardTakesTyping() && modifiers == Qt::NoModifier) {
        bool used = false;
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            used = deleteFromTheKeyboard();
            break;
        case Qt::Key_Escape:
            used = escapeOnTheCanvas();
            break;
        default:
            break;
        }
        if (used) {
            event->accept();
            return;
        }
    }
    QGraphicsScene::keyPressEvent(event);
    // An Escape the page or editor of a card filling the canvas did not take ends the filling.
    if (!event->isAccepted() && event->key() == Qt::Key_Escape && cardFillingCanvas()) {
        collapseWhateverIsFilling();
        event->accept();
    }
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
    const std::optional<QUuid> id = m_activeCardID ? m_activeCardID : m_model->selectedID();
    if (!id || !m_model->card(*id))
        return false;
    m_model->deleteCard(*id);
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
    // Nothing in hand: Escape leaves the canvas, as Back Up a Level does.
    if (m_model->canBackUpALevel()) {
        m_model->backUpALevel();
        return true;
    }
    return false;
}

}  // namespace tivorel
