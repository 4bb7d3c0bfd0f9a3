#pragma once

#include "store/capture/PageImageHarvest.h"

#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/LinkStartData.h"
#include "store/records/VelmCard.h"
#include "web/ReadingPlace.h"
#include "writing/markdown/WritingMention.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace tivorel {

// A sidebar row under the pointer during a card drag that can take dropped cards.
struct CardDropRow
{
    QString key;
    QUuid boardID;
    QRectF globalRect;
};

// Everything a card view reports, and the few facts it asks for. The card view never holds
// the store: whoever builds it fills these closures (holding what they need weakly). An
// unset closure is skipped; an unset provider answers its empty value.
//
// Positions and sizes are in store coordinates.
struct NativeCardViewCallbacks
{
    // Placement, dragging and pointer.
    std::function<void(QUuid, double, double)> onMove;
    std::function<void(QUuid, double, double)> onDuplicateAt;
    std::function<void(QUuid, double, double, double, double)> onResize;
    std::function<void(QUuid, double, double)> onHandMoved;  // +inf, +inf when the drag ends
    std::function<void(QUuid)> onLanded;
    std::function<QList<class NativeCardView*>()> dragCompanionsProvider;
    std::function<std::optional<CardDropRow>(QPointF globalPoint)> dropRowAt;
    std::function<void(QUuid, std::optional<QUuid>)> onMoveToBoard;
    std::function<void(std::optional<QString>)> onSidebarHover;
    std::function<void(QUuid)> onRaise;
    std::function<void(QUuid, bool)> onPointerInside;
    std::function<void(QUuid, bool)> onGlanceHover;

    // Selection, activation and focus.
    std::function<void(QUuid)> onToggleSelection;
    std::function<void(QUuid)> onActivate;
    std::function<void(QUuid)> onEditingInPlaceEnded;
    std::function<void()> onFillingChanged;
    std::function<void()> onGroupSelection;
    std::function<bool()> canGroupSelection;
    // Whether the reader's attention is on a floating page window; then the card leaves it there.
    std::function<bool()> lookIsOut;
    std::function<void()> onFormatStateChange;
    // Menus the card menu borrows: the multi-selection's actions, and a binned card's restore
    // and delete items. The sync pass sets these each time it runs.
    std::function<QMenu*()> selectionActions;
    std::function<QMenu*(QUuid)> binActions;
    // The card menu: asked by a secondary click and by the "more" mark, at a screen point.
    std::function<void(QUuid, QPoint)> onShowCardMenu;
    // The card menu itself, built fresh, for menus that end with the card's items (the menu
    // of the text typed into the card).
    std::function<QMenu*(QUuid)> cardMenuProvider;

    // Card actions.
    std::function<void(QUuid)> onDelete;
    std::function<void(QUuid, QString)> onRenameCard;
    std::function<void(QUuid, std::optional<int>)> onSetColor;
    std::function<void(QUuid)> onCopy;
    std::function<void(QUuid)> onExportPDF;
    std::function<void(QUuid)> onDuplicate;
    std::function<void(QUuid)> onFitToImage;
    std::function<void(QUuid)> onRevealCanvasFolder;
    std::function<void(QUuid)> onCommissionToAI;
    // Picture zoom of an image card: scale, offset x, offset y.
    std::function<void(QUuid, double, double, double)> onImageTransform;

    // Agent cards, provenance and outside edits. The rectangle, in scene coordinates, is what
    // the popover points at.
    std::function<void(QUuid)> onKeepAgent;
    std::function<void(QUuid)> onDiscardAgent;
    std::function<void(QUuid, QRectF)> onShowAgentSource;
    std::function<void(QUuid, QRectF)> onShowConflict;
    std::function<void(QUuid, QRectF)> onShowOutsideEdit;
    std::function<void(QUuid)> onSawOutsideEdit;
    // The author an outside agent named in a card's own header, when the store can read it.
    std::function<std::optional<QString>(const QString& body)> agentAuthorOf;

    // Text content and notes.
    std::function<void(const VelmCard&)> onTextChange;
    std::function<void(QUuid, QString, QString)> onTextEditCommit;
    std::function<QString(const VelmCard&)> displayBody;
    std::function<void(QUuid, int, bool)> onTickToDo;
    std::function<std::optional<bool>(QUuid)> tidyChoice;
    std::function<void(QUuid)> onToggleOriginal;
    std::function<void(QUuid)> onKeepTidy;
    std::function<bool(QUuid)> offersAITidy;
    std::function<void(QUuid)> onAITidy;
    std::function<std::optional<bool>(QUuid)> todoFaceChoice;
    std::function<void(QUuid, bool)> onSetTodoFace;
    std::function<bool(QUuid, QString)> onAddToDo;
    // A picture line dropped elsewhere in the note: its line, the gap it goes to, its text.
    std::function<void(QUuid, int, int, QString)> onMoveBlock;
    // A recognised time corrected from its menu: the recognised text and the correction.
    std::function<void(QUuid, QString, QString)> onCorrectTime;
    // Blocks dragged out onto the canvas: their ids, the drop place, and whether the new card
    // stands on its own.
    std::function<void(QUuid, QList<QUuid>, double, double, bool)> onProjectBlock;
    std::function<void(QUuid)> onDetachLinkedSource;
    std::function<QList<QPair<QString, QUuid>>()> citedCards;
    std::function<QList<QPair<QString, QUuid>>()> citingCards;
    std::function<void(QUuid)> onRevealCard;
    std::function<void(QString)> onAskAboutText;
    std::function<void(QString)> onResearchText;
    std::function<QList<WritingMentionCandidate>(QString)> mentionCandidates;
    std::function<std::optional<QString>(const WritingMention::Target&)> mentionTitle;
    std::function<void(const WritingMention::Target&)> onOpenMention;
    std::function<void(double)> onReadingZoom;
    std::function<void()> onResetReadingZoom;
    std::function<double()> readingZoomProvider;
    std::function<void(QUuid)> onOpenLinkedSource;
    std::function<QString()> instructionStatus;
    std::function<std::optional<QString>()> fallbackImageFolder;
    std::function<std::optional<QString>()> libraryRootProvider;
    std::function<std::optional<QString>(QUuid)> documentTextProvider;
    // The file outside the library that the library itself recorded as this card's reference,
    // which the card may hand to another application; none for every other card.
    std::function<std::optional<QString>(QUuid)> referencedFileProvider;
    // Something the card was asked to open was not opened, for the reason given.
    std::function<void(QString)> onOpenRefused;
    // The remembered reading place of a note, asked once when its text first shows, and the
    // place reported when the reader leaves it.
    std::function<std::optional<ReadingPlace>(QUuid)> readingPlaceProvider;
    std::function<void(QUuid, ReadingPlace)> onReadingPlaceChange;
    std::function<void(QString, bool, double, double)> onFollowCardLink;

    // Windows, pages and canvases.
    std::function<void(QUuid)> onToggleTextPageEditor;
    std::function<void(QUuid)> onToggleWorking;
    std::function<bool(QUuid)> onOpenInWindow;
    std::function<bool(QUuid)> onOpenBeside;
    std::function<bool(QUuid)> canOpenBeside;
    std::function<bool(QUuid)> onPreview;
    std::function<bool(QUuid)> onOpenLarge;
    std::function<void(QUuid)> onWorkingEscape;
    std::function<void(QUuid)> onResumeLeftOpen;
    std::function<void(QUuid)> onDismissLeftOpen;
    std::function<void(QUuid)> onEnterCanvas;
    std::function<void(QString)> windowTitleHandler;

    // Links and web pages.
    std::function<std::optional<QString>(QUuid, QString)> onLinkNavigate;
    std::function<void(QUuid, bool)> onPreviewOpenChange;
    std::function<void(QUuid, QString, std::optional<QString>)> onLinkNavigation;
    std::function<void(QUuid)> onSetLinkStartingPoint;
    std::function<void(QUuid)> onClearLinkHistory;
    std::function<void(QUuid, double)> onPreviewZoomChange;
    std::function<std::optional<QString>(QUuid)> webQuoteProvider;
    std::function<void(QString)> requestLinkPreview;
    std::function<void(QString)> rereadLinkPreview;
    // Address, title and place of a new link card.
    std::function<void(QString, std::optional<QString>, double, double)> onCreateLinkCard;
    std::function<void(QUuid, QString, QString)> onPageTextRead;
    // Address, title, page text and place.
    std::function<void(QString, std::optional<QString>, QString, double, double)> onSaveWebPage;
    // Selected text, address, title and place.
    std::function<void(QString, QString, std::optional<QString>, double, double)> onSaveWebSelection;
    std::function<void(QString, QString, std::optional<QString>, double, double)> onPlaceWebSelection;
    // Its presence also decides whether the address bar offers saving pictures to the canvas.
    std::function<bool(QByteArray, double, double)> onSaveWebImage;
    std::function<void(QString)> onSaveWebImageFailed;
    // The page as PDF bytes, its address and title.
    std::function<void(QByteArray, QString, std::optional<QString>)> onSavePDF;
    std::function<void()> onPDFSaveFailed;
    std::function<std::optional<QString>(QString)> linkPreviewTitle;
    // The stored preview of an address (title, summary, picture), when one was fetched.
    std::function<std::optional<LinkPreview>(QString)> linkPreviewProvider;
    // Suggestions for the start page of a link card without an address, for its canvas.
    std::function<std::optional<LinkStartData>(std::optional<QUuid>)> linkStartDataProvider;
    // The miniature of the canvas a canvas card opens, by that canvas's id.
    std::function<std::optional<CanvasPortalSnapshot>(QUuid)> portalSnapshot;
    // Canvases the card can move to, for the card menu.
    std::function<QList<BoardMatch>()> boardsToMoveTo;
    std::function<void(QString)> onOpenInSidePanel;
    // The pictures picked from a link card's page, with the page's address and title.
    std::function<void(QList<HarvestedImageData>, QString, std::optional<QString>)> onSaveHarvestedImages;
    // Sends the card to a panel of a canvas, by the panel's view id.
    std::function<void(QUuid, QUuid)> onSendToPanel;

    // Each field by its name, and whether it is set; lets a check find the ones left unset.
    QHash<QString, bool> fieldsSet() const;
};

// Live pages and PDF views are not built per card: they are borrowed from their session
// managers when a card goes live and handed back when it rests.
// A step of a live page asked from its address bar.
enum class WebPageStep { back, forward, reloadOrStop };

struct CardLiveContentProvider
{
    std::function<QWidget*(QUuid cardID, const QUrl& url, double initialScrollY)> activateWebPage;
    std::function<bool(QUuid cardID)> hasWebSession;
    std::function<void(QUuid cardID, const QUrl& url)> navigateWebPage;
    std::function<void(QUuid cardID)> closeWebPage;
    std::function<void(QUuid cardID)> pauseWebPage;
    std::function<void(QUuid cardID, WebPageStep step)> stepWebPage;
    // The picker of the live page's pictures, hung under a place of the screen.
    std::function<void(QUuid cardID, QRect screenAnchor)> showImageHarvest;
    // The live page's per-site switch for its keep button: its title, none when there is no
    // switch to offer, and flipping it.
    std::function<std::optional<QString>(QUuid cardID)> siteKeepTitle;
    std::function<void(QUuid cardID)> toggleSiteKeep;
    // A PDF card's live view while the card is active, kept by the host's PDF sessions: made or
    // brought back with the card's stored reading position, selected again, left in place when
    // the card is no longer active, and paused (taken out of the card) when the host needs it.
    // `onPaused` tells the card its view has left it.
    std::function<QWidget*(QUuid cardID, const QString& filePath, qint64 pageIndex, QPointF point,
                           std::optional<double> scaleFactor, QObject* host, std::function<void()> onPaused)>
        activatePdf;
    std::function<void(QUuid cardID, QObject* host, std::function<void()> onPaused)> selectPdf;
    std::function<void(QUuid cardID)> deactivatePdf;
    std::function<void(QUuid cardID)> pausePdf;
    // An HTML card's page, live in its sandbox while the card fills the canvas.
    std::function<QWidget*(QUuid cardID, const QString& filePath)> activateHTMLPage;
    std::function<void(QUuid cardID)> closeHTMLPage;
    // A still picture of an HTML card's page for its face; a null picture when there is none.
    // The answer never comes once `context` is gone.
    std::function<void(QUuid cardID, const QString& filePath, QObject* context,
                       std::function<void(const QImage&)> done)>
        pictureHTMLPage;

    // Each member by its name, and whether it is set.
    QHash<QString, bool> fieldsSet() const;
};

}  // namespace tivorel
