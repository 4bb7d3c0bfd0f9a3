// What a card view's closures do on the canvas: each forwards to a model operation or a
// document action, holding the model, the document and the scroll view weakly. Once one is
// gone an action does nothing and a provider answers a neutral value.
#include "canvas/NativeCanvasDocument.h"

#include "canvas/NativeCanvasScrollView.h"
#include "canvas/NativeCardView.h"

namespace tivorel {

void NativeCanvasDocument::wire(NativeCardView* view)
{
    QPointer<NativeCanvasDocument> doc(this);
    QPointer<NativeCanvasModel> model(m_model);
    QPointer<NativeCanvasScrollView> scroll(m_scroll);
    const QUuid capturedID = view->card().id;
    NativeCardViewCallbacks& cb = view->callbacks;

    view->scaleProvider = [scroll] { return scroll ? scroll->magnification() : 1.0; };
    view->devicePixelRatioProvider = [scroll] { return scroll ? scroll->devicePixelRatioF() : 2.0; };

    cb.libraryRootProvider = [model] { return model ? model->libraryRoot() : std::nullopt; };
    cb.fallbackImageFolder = [model] { return model ? model->imageDirectory() : std::nullopt; };
    cb.documentTextProvider = [model](QUuid id) { return model ? model->documentText(id) : std::nullopt; };
    cb.linkPreviewTitle = [model](QString address) {
        return model ? model->linkPreviewTitle(address) : std::nullopt;
    };

    cb.onMove = [model](QUuid id, double x, double y) {
        if (model)
            model->moveSelection(id, QPointF(x, y));
    };
    cb.dragCompanionsProvider = [doc, model, capturedID] {
        QList<NativeCardView*> companions;
        if (!doc || !model)
            return companions;
        const QSet<QUuid> selection = model->multiSelection();
        if (selection.size() < 2 || !selection.contains(capturedID))
            return companions;
        for (const QUuid& id : selection) {
            if (id == capturedID)
                continue;
            if (NativeCardView* v = doc->cardViews().value(id))
                companions.append(v);
        }
        return companions;
    };
    cb.onDuplicateAt = [model](QUuid id, double x, double y) {
        if (model)
            model->duplicateCard(id, QPointF(x, y));
    };
    cb.onResize = [model](QUuid id, double x, double y, double w, double h) {
        if (model)
            model->updateFrame(id, QRectF(x, y, w, h));
    };
    cb.onDelete = [model](QUuid id) {
        if (model)
            model->deleteCard(id);
    };
    cb.onMoveToBoard = [model](QUuid id, std::optional<QUuid> board) {
        if (!model)
            return;
        // A card of the multi-selection carries the whole selection with it.
        const QSet<QUuid> selection = model->multiSelection();
        const QList<QUuid> ids = selection.contains(id) ? selection.values() : QList<QUuid>{id};
        model->moveCardsKeepingMoves(ids, board);
        model->clearMultiSelection();
    };
    cb.onSidebarHover = [model](std::optional<QString> key) {
        if (model)
            model->setSidebarDropHighlight(key);
    };
    cb.onToggleSelection = [model](QUuid id) {
        if (model)
            model->toggleMultiSelection(id);
    };
    cb.onTextChange = [model](const VelmCard& card) {
        if (model)
            model->update(card);
    };
    cb.onTextEditCommit = [model](QUuid id, QString previous, QString current) {
        if (model)
            model->commitTextEdit(id, previous, current);
    };
    cb.onActivate = [doc, model](QUuid id) {
        if (!doc)
            return;
        doc->activateCard(id);
        if (model && model->leftOpenNotes().contains(id))
            model->forgetLeftOpen(id);
    };
    cb.onRaise = [doc, model](QUuid id) {
        if (model)
            model->beginCardDrag(id);
        if (doc)
            doc->raiseCard(id);
    };
    cb.onLanded = [doc](QUuid id) {
        if (doc)
            doc->raiseCard(id);
    };
    cb.onEditingInPlaceEnded = [model](QUuid) {
        if (model)
            model->endEditingInPlace();
    };
    cb.onPreviewOpenChange = [model](QUuid id, bool open) {
        if (model)
            model->setPreviewOpen(id, open);
    };
    cb.displayBody = [model](const VelmCard& card) { return model ? model->displayBody(card) : card.body; };
    cb.onTickToDo = [model](QUuid id, int index, bool shownDone) {
        if (model)
            model->tickToDo(id, index, shownDone);
    };
    cb.onLinkNavigate = [model](QUuid id, QString input) {
        return model ? model->navigateLink(id, input) : std::nullopt;
    };
    cb.onOpenLinkedSource = [model](QUuid id) {
        if (model)
            model->openLinkedSource(id);
    };
    // The view's own argument is not trusted here: the captured card names the canvas.
    cb.onEnterCanvas = [model, capturedID](QUuid) {
        if (!model)
            return;
        if (const std::optional<VelmCard> card = model->card(capturedID); card && card->canvasPortalID)
            model->enterCanvas(*card->canvasPortalID);
    };
    cb.onRenameCard = [model](QUuid id, QString name) {
        if (model)
            model->renameCard(id, name);
    };
    cb.onSetColor = [model](QUuid id, std::optional<int> colour) {
        if (model)
            model->setCardColor(id, colour);
    };
    cb.onOpenInSidePanel = [model](QString address) {
        if (model)
            model->openInSidePanel(address);
    };
    cb.onFollowCardLink = [model, capturedID](QString address, bool asNewCard, double x, double y) {
        if (!model)
            return;
        if (asNewCard)
            model->addCapturedLink(address, std::nullopt, QPointF(x, y), capturedID);
        else
            model->openInSidePanel(address);
    };
}

}  // namespace tivorel
