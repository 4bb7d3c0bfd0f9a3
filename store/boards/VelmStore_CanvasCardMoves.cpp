#include "store/boards/VelmStore_CanvasCardMoves.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCardMoves.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/boards/VelmStore_SubCanvases.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"

namespace tivorel {

VelmStore_CanvasCardMoves::VelmStore_CanvasCardMoves(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

QList<VelmCard> VelmStore_CanvasCardMoves::cardsOfSelection() const
{
    const VelmStore& store = m_boards.store();
    QList<VelmCard> cards;
    for (const VelmCard& card : store.cards()) {
        if (store.multiSelection().contains(card.id) && card.boardID == store.activeBoardID() && !card.canvasPortalID)
            cards << card;
    }
    return cards;
}

bool VelmStore_CanvasCardMoves::activeCanvasIsSubCanvas() const
{
    const auto active = m_boards.store().activeBoardID();
    const auto board = active ? m_boards.board(*active) : std::nullopt;
    return board && board->parentID;
}

bool VelmStore_CanvasCardMoves::canMoveSelectionIntoNewCanvas() const
{
    if (!m_boards.libraryRoot() || activeCanvasIsSubCanvas())
        return false;
    return !cardsOfSelection().isEmpty();
}

std::optional<QUuid> VelmStore_CanvasCardMoves::moveSelectionIntoNewCanvas()
{
    VelmStore& store = m_boards.store();
    const QList<VelmCard> selection = cardsOfSelection();
    if (selection.isEmpty())
        return std::nullopt;
    if (activeCanvasIsSubCanvas()) {
        store.setWorkspaceNotice(L("子画布里暂时不能再放子画布。"));
        return std::nullopt;
    }
    if (!m_boards.libraryRoot()) {
        store.setWorkspaceNotice(L("先选一个存卡片的文件夹（侧栏底部），才能这样做。"));
        return std::nullopt;
    }
    QList<VelmCard> onCanvas;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID == store.activeBoardID())
            onCanvas << card;
    }
    const QString name = (proposeName ? proposeName(selection, onCanvas) : std::nullopt).value_or(L("新子画布"));
    double left = selection.first().x;
    double top = selection.first().y;
    QList<QUuid> ids;
    for (const VelmCard& card : selection) {
        left = std::min(left, card.x);
        top = std::min(top, card.y);
        ids << card.id;
    }

    UndoManager& undo = store.undoManager();
    undo.beginUndoGrouping();
    const auto canvas = m_boards.subCanvases().makeSubCanvas(name, store.activeBoardID());
    if (canvas) {
        m_boards.cardMoves().moveCardsKeepingMoves(ids, *canvas);
        store.setMultiSelection({});
        if (const auto card = m_boards.canvasCards().placeCanvasCard(*canvas, std::nullopt, QPointF(left, top)))
            m_boards.focusCard(*card);
    }
    undo.endUndoGrouping();
    undo.setActionName(L("放进新子画布"));
    return canvas;
}

bool VelmStore_CanvasCardMoves::dropIntoCanvasCard(const QUuid& cardID)
{
    VelmStore& store = m_boards.store();
    const auto under = store.cardUnderTheHand();
    if (!under || *under == cardID)
        return false;
    const auto target = store.card(*under);
    if (!target || !target->canvasPortalID)
        return false;
    const auto dragged = store.card(cardID);
    if (dragged && dragged->canvasPortalID)
        return false;
    const QUuid destination = *target->canvasPortalID;
    if (!m_boards.board(destination))
        return false;
    store.setCardUnderTheHand(std::nullopt);
    const QList<QUuid> candidates = store.multiSelection().contains(cardID) ? store.multiSelection().values()
                                                                           : QList<QUuid>{cardID};
    QList<QUuid> ids;
    for (const QUuid& id : candidates) {
        const auto card = store.card(id);
        if (!card || !card->canvasPortalID)
            ids << id;
    }
    m_boards.cardMoves().moveCardsKeepingMoves(ids, destination);
    store.setMultiSelection({});
    Toast toast;
    toast.text = L("已放进「%@」· %d 张", target->title, static_cast<int>(ids.size()));
    store.setToast(toast);
    return true;
}

}  // namespace tivorel
