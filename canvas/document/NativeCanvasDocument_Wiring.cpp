// What a card view's closures do on the canvas: each forwards to a model operation or a
// document action, holding the model, the document and the scroll view weakly. Once one is
// gone an action does nothing and a provider answers a neutral value.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/live/LivePDFSessions.h"
#include "canvas/live/LiveWebPage.h"
#include "canvas/live/LiveWebSessions.h"

#include <QImage>
#include <QMenu>

#include <cmath>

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
    // An HTML card's live page belongs to the canvas while the card shows it.
    view->liveContent.activateHTMLPage = [doc](QUuid id, const QString& filePath) -> QWidget* {
        return doc && doc->openHTMLPage ? doc->openHTMLPage(id, filePath) : nullptr;
    };
    view->liveContent.pictureHTMLPage = [doc](QUuid id, const QString& filePath, QObject* context,
                                              std::function<void(const QImage&)> done) {
        if (doc && doc->pictureHTMLPage)
            doc->pictureHTMLPage(id, filePath, context, std::move(done));
        else if (done)
            done(QImage());
    };
    // The view first showed its face before it could ask for a picture.
    view->showHTMLFace();
    view->liveContent.activatePdf = [doc](QUuid id, const QString& filePath, qint64 pageIndex, QPointF point,
                                          std::optional<double> scaleFactor, QObject* host,
                                          std::function<void()> onPaused) -> QWidget* {
        if (!doc)
            return nullptr;
        // The first PDF card opened makes the live views (and loads the PDF library).
        if (!doc->pdfSessions && doc->makePDFSessions)
            doc->pdfSessions = doc->makePDFSessions();
        if (!doc->pdfSessions)
            return nullptr;
        return doc->pdfSessions->activate(id, filePath, pageIndex, point, scaleFactor, host,
                                          [onPaused](const PDFSavedState&) { onPaused(); });
    };
    view->liveContent.selectPdf = [doc](QUuid id, QObject* host, std::function<void()> onPaused) {
        if (doc && doc->pdfSessions)
            doc->pdfSessions->select(id, host, [onPaused](const PDFSavedState&) { onPaused(); });
    };
    view->liveContent.deactivatePdf = [doc](QUuid id) {
        if (doc && doc->pdfSessions)
            doc->pdfSessions->deactivate(id);
    };
    view->liveContent.pausePdf = [doc](QUuid id) {
        if (doc && doc->pdfSessions)
            doc->pdfSessions->pause(id);
    };
    QPointer<NativeCardView> weakView(view);
    // A link card's live page is borrowed from the web sessions while the card is active and
    // reports back to the card, which forwards what the store keeps (history, page text, zoom).
    view->liveContent.activateWebPage = [doc, weakView](QUuid id, const QUrl& url, double initialScrollY) -> QWidget* {
        if (!doc || !weakView)
            return nullptr;
        // The first link card opened makes the live pages (and loads the web engine).
        if (!doc->webSessions && doc->makeWebSessions)
            doc->webSessions = doc->makeWebSessions();
        if (!doc->webSessions)
            return nullptr;
        BrowserSessionHost host;
        host.context = weakView.data();
        host.didCapture = [weakView](const QImage& picture) {
            if (weakView)
                weakView->webPageDidCapture(picture);
        };
        host.didPause = [weakView](QWidget* page) {
            if (weakView)
                weakView->webPageDidPause(page);
        };
        host.didNavigate = [weakView](const QString& address, const std::optional<QString>& title) {
            if (weakView)
                weakView->webPageDidNavigate(address, title);
        };
        host.didReadPageText = [weakView](const QString& address, const QString& text) {
            if (weakView)
                weakView->webPageDidReadText(address, text);
        };
        host.didRequestNewCard = [weakView](const QString& address) {
            if (weakView)
                weakView->webPageDidRequestNewCard(address);
        };
        host.didAskForLinkCard = [weakView](const QString& address, const QString& text, QPoint screenPoint) {
            if (weakView)
                weakView->webPageAskedForLinkCard(address, text, screenPoint);
        };
        host.didSaveHarvestedImages = [weakView](const QList<HarvestedImageData>& images, const QString& pageURL,
                                                 const std::optional<QString>& pageTitle) {
            if (weakView)
                weakView->keepHarvestedImages(images, pageURL, pageTitle);
        };
        host.didDropSelection = [weakView](const QString& text, const QString& address, const QString& title,
                                           QPoint screenPoint) {
            if (weakView)
                weakView->dropWebSelection(text, address, title, screenPoint);
        };
        host.canvasMagnification = [weakView] {
            return weakView && weakView->scaleProvider ? weakView->scaleProvider() : 1.0;
        };
        host.acceptsPageKeys = [weakView] { return weakView && weakView->isExpanded(); };
        host.didChangeZoom = [weakView](double zoom) {
            if (weakView)
                weakView->webPageDidChangeZoom(zoom);
        };
        host.didChangeLoading = [weakView](double progress, bool isLoading, bool canGoBack, bool canGoForward) {
            if (weakView)
                weakView->webPageDidChangeLoading(progress, isLoading, canGoBack, canGoForward);
        };
        host.didSavePage = [weakView](const QString& address, const QString& title, const QString& text) {
            if (weakView)
                weakView->keepWebPage(address, title, text);
        };
        host.didSaveSelection = [weakView](const QString& text, const QString& address, const QString& title) {
            if (weakView)
                weakView->keepWebSelection(text, address, title);
        };
        host.didReceiveResponse = [weakView](bool isPDF) {
            if (weakView)
                weakView->webPageDidReceiveResponse(isPDF);
        };
        host.didSaveImage = [weakView](const QByteArray& bytes) { return weakView && weakView->keepWebImage(bytes); };
        host.didFailToSaveImage = [weakView](const QString& message) {
            if (weakView)
                weakView->webImageNotKept(message);
        };
        LiveWebPage* page = doc->webSessions->activate(id, url, initialScrollY, std::move(host));
        page->setPageZoom(weakView->card().previewZoom.value_or(1), true);
        return page;
    };
    // The address bar's harvest button opens the live page's own picker.
    view->liveContent.showImageHarvest = [weakView](QUuid, QRect screenAnchor) {
        if (!weakView)
            return;
        if (auto* page = qobject_cast<LiveWebPage*>(weakView->liveWidget()))
            page->showImageHarvestUnder(screenAnchor);
    };
    view->liveContent.siteKeepTitle = [weakView](QUuid) -> std::optional<QString> {
        auto* page = weakView ? qobject_cast<LiveWebPage*>(weakView->liveWidget()) : nullptr;
        return page ? page->siteKeepTitle() : std::nullopt;
    };
    view->liveContent.toggleSiteKeep = [weakView](QUuid) {
        if (auto* page = weakView ? qobject_cast<LiveWebPage*>(weakView->liveWidget()) : nullptr)
            page->toggleSiteKeep();
    };
    view->liveContent.hasWebSession = [doc](QUuid id) { return doc && doc->webSessions && doc->webSessions->hasSession(id); };
    view->liveContent.navigateWebPage = [doc](QUuid id, const QUrl& url) {
        if (doc && doc->webSessions)
            doc->webSessions->navigate(id, url);
    };
    view->liveContent.closeWebPage = [doc](QUuid id) {
        // The card itself asks: it has let the page go already or is going.
        if (doc && doc->webSessions)
            doc->webSessions->close(id, false);
    };
    view->liveContent.pauseWebPage = [doc](QUuid id) {
        if (doc && doc->webSessions)
            doc->webSessions->pause(id);
    };
    view->liveContent.stepWebPage = [doc](QUuid id, WebPageStep step) {
        if (!doc || !doc->webSessions)
            return;
        switch (step) {
        case WebPageStep::back: doc->webSessions->goBack(id); break;
        case WebPageStep::forward: doc->webSessions->goForward(id); break;
        case WebPageStep::reloadOrStop: doc->webSessions->reloadOrStop(id); break;
        }
    };
    view->liveContent.closeHTMLPage = [weakView](QUuid) {
        if (weakView && weakView->liveWidget())
            weakView->liveWidget()->deleteLater();
    };
    QObject::connect(view, &NativeCardView::liveWidgetChanged, this, [doc] {
        if (doc)
            doc->placeLiveWidgets();
    });
    cb.onExportPDF = [doc](QUuid id) {
        if (doc && doc->exportCardAsPDF)
            doc->exportCardAsPDF(id);
    };
    cb.linkPreviewTitle = [model](QString address) {
        return model ? model->linkPreviewTitle(address) : std::nullopt;
    };
    cb.linkPreviewProvider = [model](QString address) {
        return model ? model->linkPreview(address) : std::nullopt;
    };
    cb.linkStartDataProvider = [model](std::optional<QUuid> board) {
        return model ? model->linkStartData(board) : std::nullopt;
    };
    cb.portalSnapshot = [model](QUuid canvasID) {
        return model ? model->portalSnapshot(canvasID) : std::nullopt;
    };
    cb.boardsToMoveTo = [model] {
        QList<BoardMatch> matches;
        if (model) {
            for (const CanvasDestination& destination : model->boardsCardsCanMoveTo())
                matches.append({destination.boardID, destination.name});
        }
        return matches;
    };
    cb.readingPlaceProvider = [model](QUuid id) { return model ? model->readingPlace(id) : std::nullopt; };
    cb.onReadingPlaceChange = [model](QUuid id, ReadingPlace place) {
        if (model)
            model->setReadingPlace(id, place);
    };
    cb.onSetLinkStartingPoint = [model](QUuid id) {
        if (model)
            model->setLinkStartingPoint(id);
    };
    cb.onClearLinkHistory = [model](QUuid id) {
        if (model)
            model->clearLinkHistory(id);
    };
    cb.onShowCardMenu = [doc](QUuid id, QPoint screenPoint) {
        if (doc)
            doc->showCardMenu(id, screenPoint);
    };
    cb.cardMenuProvider = [doc](QUuid id) -> QMenu* { return doc ? doc->cardMenu(id) : nullptr; };

    cb.onResumeLeftOpen = [doc](QUuid id) {
        if (doc)
            doc->resumeLeftOpen(id);
    };
    cb.onDismissLeftOpen = [doc, model](QUuid id) {
        if (model)
            model->forgetLeftOpen(id);
        if (doc)
            doc->refreshLeftOpenDots();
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
    cb.onHandMoved = [doc, model](QUuid id, double x, double y) {
        // The drag ended: the hand is at infinity and nothing lies under it.
        const bool carried = std::isfinite(x) && std::isfinite(y);
        const std::optional<QUuid> target =
            model && carried ? model->cardAbsorbingDrop(id, QPointF(x, y)) : std::nullopt;
        if (model)
            model->setCardUnderTheHand(target);
        if (doc) {
            doc->highlightDropTarget(target);
            doc->refreshConnections();
        }
    };
    cb.onPointerInside = [doc](QUuid id, bool inside) {
        if (doc)
            doc->cardPointer(id, inside);
    };
    cb.onGlanceHover = [doc](QUuid id, bool inside) {
        if (doc)
            doc->glanceHover(id, inside);
    };
    cb.onDuplicateAt = [model](QUuid id, double x, double y) {
        if (model)
            model->duplicateCard(id, QPointF(x, y));
    };
    cb.onResize = [model](QUuid id, double x, double y, double w, double h) {
        if (model)
            model->updateFrame(id, QRectF(x, y, w, h));
    };
    cb.onImageTransform = [model](QUuid id, double scale, double x, double y) {
        if (model)
            model->updateImageTransform(id, scale, x, y);
    };
    cb.onFitToImage = [model](QUuid id) {
        if (model)
            model->fitCardToImage(id);
    };
    cb.onPreviewZoomChange = [model](QUuid id, double zoom) {
        if (model)
            model->savePreviewZoom(id, zoom);
    };
    cb.onDuplicate = [model](QUuid id) {
        if (model)
            model->duplicateCard(id, std::nullopt);
    };
    cb.onDelete = [model](QUuid id) {
        if (model)
            model->deleteCard(id);
    };
    cb.onShowAgentSource = [doc](QUuid id, QRectF anchor) {
        if (doc)
            doc->showAgentSource(id, anchor);
    };
    cb.agentAuthorOf = [model](const QString& body) {
        return model ? model->agentAuthorOf(body) : std::optional<QString>();
    };
    cb.onShowConflict = [doc](QUuid id, QRectF anchor) {
        if (doc)
            doc->showConflict(id, anchor);
    };
    cb.onShowOutsideEdit = [doc](QUuid id, QRectF anchor) {
        if (doc)
            doc->showOutsideEdit(id, anchor);
    };
    cb.onSawOutsideEdit = [doc, model](QUuid id) {
        if (!doc || !model)
            return;
        model->keepExternalChange(id);
        if (NativeCardView* v = doc->cardViews().value(id))
            v->setOutsideEdit(std::nullopt);
    };
    cb.onMoveToBoard = [doc, model](QUuid id, std::optional<QUuid> board) {
        if (!doc || !model)
            return;
        // A card of the multi-selection carries the whole selection with it.
        const QSet<QUuid> selection = model->multiSelection();
        const QList<QUuid> ids = selection.contains(id) ? selection.values() : QList<QUuid>{id};
        doc->sendAway(ids, board);
        model->clearMultiSelection();
    };
    cb.dropRowAt = [doc](QPointF globalPoint) -> std::optional<CardDropRow> {
        return doc && doc->dropRowAt ? doc->dropRowAt(globalPoint) : std::nullopt;
    };
    cb.onSidebarHover = [model](std::optional<QString> key) {
        if (model)
            model->setSidebarDropHighlight(key);
    };
    cb.onToggleSelection = [model](QUuid id) {
        if (model)
            model->toggleMultiSelection(id);
    };
    cb.onGroupSelection = [model] {
        if (model && model->canGroupSelection())
            model->groupSelectedCards();
    };
    cb.canGroupSelection = [model] { return model ? model->canGroupSelection() : false; };
    cb.selectionActions = [doc]() -> QMenu* { return doc ? doc->selectionMenu() : nullptr; };
    cb.onTextChange = [model](const VelmCard& card) {
        if (model)
            model->update(card);
    };
    cb.onTextEditCommit = [model](QUuid id, QString previous, QString current) {
        if (model)
            model->commitTextEdit(id, previous, current);
    };
    // Pages open in working windows when the canvas has them; otherwise inside the card.
    cb.onToggleTextPageEditor = [doc](QUuid id) {
        if (doc)
            doc->toggleTextPageEditor(id);
    };
    cb.onToggleWorking = [doc](QUuid id) {
        if (doc)
            doc->toggleWorking(id);
    };
    cb.onPreview = [doc](QUuid id) { return doc ? doc->previewCard(id, false) : false; };
    cb.onOpenLarge = cb.onPreview;
    cb.onOpenInWindow = [doc](QUuid id) { return doc ? doc->openInWindow(id) : false; };
    cb.onActivate = [doc, model](QUuid id) {
        if (!doc)
            return;
        doc->activateCard(id);
        if (model && doc->leftOpenNotes().contains(id)) {
            model->forgetLeftOpen(id);
            doc->refreshLeftOpenDots();
        }
        doc->claimTheKeyboard(id);
    };
    cb.onReadingZoom = [doc, capturedID](double delta) {
        if (doc)
            doc->adjustReadingZoom(delta, capturedID);
    };
    cb.onResetReadingZoom = [doc, capturedID] {
        if (doc)
            doc->resetReadingZoom(capturedID);
    };
    cb.readingZoomProvider = [model, capturedID] { return model ? model->readingZoom(capturedID) : 1.0; };
    cb.onFillingChanged = [doc] {
        if (!doc)
            return;
        doc->updateFocusBackdrop();
        // Live widgets of the cards beneath hide or show again with the card that fills the canvas.
        doc->placeLiveWidgets();
        // Lines are hidden while a card fills the canvas and come back once it is a card again.
        doc->refreshConnections();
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
    cb.onAddToDo = [model](QUuid id, QString words) { return model ? model->addToDo(id, words) : false; };
    cb.onLinkNavigate = [model](QUuid id, QString input) {
        return model ? model->navigateLink(id, input) : std::nullopt;
    };
    cb.onOpenLinkedSource = [doc](QUuid id) {
        if (doc)
            doc->openLinkedSource(id);
    };
    // The view's own argument is not trusted here: the captured card names the canvas.
    cb.onEnterCanvas = [doc, capturedID](QUuid) {
        if (doc)
            doc->enterCanvas(capturedID);
    };
    cb.onRevealCanvasFolder = [model](QUuid id) {
        if (model)
            model->openBoardFolder(id);
    };
    cb.onRevealCard = [model](QUuid id) {
        if (model)
            model->revealCard(id);
    };
    cb.onRenameCard = [model](QUuid id, QString name) {
        if (model)
            model->renameCard(id, name);
    };
    cb.onSetColor = [model](QUuid id, std::optional<int> colour) {
        if (model)
            model->setCardColor(id, colour);
    };
    cb.onPDFSaveFailed = [model] {
        if (model)
            model->setWorkspaceNotice(L("没能下载这份 PDF，可能需要登录。可以在浏览器里下载后拖进来。"));
    };
    // Until the side panel can show pages, a followed link becomes a link card beside the note
    // either way, and cards offer no side-panel mark.
    cb.onFollowCardLink = [model, capturedID](QString address, bool, double x, double y) {
        if (model)
            model->addCapturedLink(address, std::nullopt, QPointF(x, y), capturedID);
    };
    cb.onCreateLinkCard = [model, capturedID](QString address, std::optional<QString> title, double x, double y) {
        if (model)
            model->addCapturedLink(address, title, QPointF(x, y), capturedID);
    };
    // What the person keeps from the page: each capture lands beside this card and is filed with it.
    cb.onPageTextRead = [model](QUuid id, QString address, QString text) {
        if (model)
            model->recordPageText(id, address, text);
    };
    cb.onSaveWebPage = [model, capturedID](QString address, std::optional<QString> title, QString text, double x,
                                           double y) {
        if (model)
            model->saveWebPage(address, title, text, QPointF(x, y), capturedID);
    };
    cb.onSaveWebSelection = [model, capturedID](QString text, QString address, std::optional<QString> title, double x,
                                                double y) {
        if (model)
            model->saveWebSelection(text, address, title, QPointF(x, y), capturedID, false);
    };
    cb.onPlaceWebSelection = [model, capturedID](QString text, QString address, std::optional<QString> title, double x,
                                                 double y) {
        if (model)
            model->saveWebSelection(text, address, title, QPointF(x, y), capturedID, true);
    };
    cb.onSaveWebImage = [model, capturedID](QByteArray data, double x, double y) {
        return model && model->saveWebImage(data, QPointF(x, y), capturedID);
    };
    cb.onSaveHarvestedImages = [model, capturedID](QList<HarvestedImageData> images, QString pageURL,
                                                   std::optional<QString> pageTitle) {
        if (model)
            model->addHarvestedImages(images, pageURL, pageTitle, capturedID);
    };
    cb.onSavePDF = [model, capturedID](QByteArray data, QString address, std::optional<QString> title) {
        if (model)
            model->addPDF(data, address, title, capturedID);
    };
    cb.onLinkNavigation = [model](QUuid id, QString address, std::optional<QString> title) {
        if (model)
            model->recordLinkVisit(id, address, title);
    };
    cb.webQuoteProvider = [model](QUuid id) { return model ? model->quoteTaken(id) : std::nullopt; };
    cb.requestLinkPreview = [model](QString address) {
        if (model)
            model->fetchLinkPreview(address, false);
    };
    cb.rereadLinkPreview = [model](QString address) {
        if (model)
            model->fetchLinkPreview(address, true);
    };
    cb.onSaveWebImageFailed = [model](QString message) {
        if (model)
            model->showToast(message);
    };

    // Files the card hands to other applications.
    cb.referencedFileProvider = [model](QUuid id) { return model ? model->referencedFile(id) : std::nullopt; };
    cb.onOpenRefused = [model](QString message) {
        if (model)
            model->setWorkspaceNotice(message);
    };

    // The card's content: copying, tidied text, the to-do face, pictures, times, blocks taken
    // out onto the canvas and the cards it cites.
    cb.onCopy = [model](QUuid id) {
        if (model)
            model->copyCardContent(id);
    };
    cb.onKeepAgent = [model](QUuid id) {
        if (model)
            model->keepAgentCards({id});
    };
    cb.tidyChoice = [model](QUuid id) { return model ? model->tidyChoice(id) : std::nullopt; };
    cb.onToggleOriginal = [model](QUuid id) {
        if (model)
            model->toggleShowsOriginal(id);
    };
    cb.onKeepTidy = [model](QUuid id) {
        if (model)
            model->keepTidyFormat(id);
    };
    cb.todoFaceChoice = [model](QUuid id) { return model ? model->todoFaceChoice(id) : std::nullopt; };
    cb.onSetTodoFace = [model](QUuid id, bool todo) {
        if (model)
            model->setTodoFace(id, todo);
    };
    cb.onMoveBlock = [model](QUuid id, int line, int gap, QString expectedLine) {
        if (model)
            model->moveBlock(id, line, gap, expectedLine);
    };
    cb.onCorrectTime = [model](QUuid id, QString phrase, QString value) {
        if (model)
            model->correctTime(id, phrase, value);
    };
    cb.onProjectBlock = [model](QUuid id, QList<QUuid> blockIDs, double x, double y, bool independent) {
        if (model)
            model->projectTextBlocks(id, blockIDs, QPointF(x, y), independent);
    };
    cb.onDetachLinkedSource = [model](QUuid id) {
        if (model)
            model->detachLinkedCard(id);
    };
    cb.citedCards = [model, capturedID] {
        return model ? model->citedCards(capturedID) : QList<QPair<QString, QUuid>>{};
    };
    cb.citingCards = [model, capturedID] {
        return model ? model->citingCards(capturedID) : QList<QPair<QString, QUuid>>{};
    };
}

void NativeCanvasDocument::sendAway(const QList<QUuid>& ids, const std::optional<QUuid>& board)
{
    if (!m_model)
        return;
    if (sendingAway)
        sendingAway(ids, board);
    m_model->moveCardsKeepingMoves(ids, board);
}

}  // namespace tivorel
