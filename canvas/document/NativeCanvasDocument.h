#pragma once

#include "canvas/cardview/NativeCardViewCallbacks.h"
#include "canvas/decorations/CanvasGlanceLabel.h"
#include "canvas/document/NativeCanvasLazyBuilding.h"
#include "canvas/document/NativeCanvasWaitingCards.h"
#include "canvas/host/NativeCanvasSurface.h"
#include "canvas/model/NativeCanvasModel.h"
#include "canvas/live/LivePDFSessions.h"
#include "canvas/live/LiveWebSessions.h"
#include "store/records/VelmCard.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QPair>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class QGraphicsPathItem;
class QGraphicsRectItem;
class QKeyEvent;
class QMenu;
class QTimer;

namespace tivorel {

class AIClusterBoxView;
class CardConnectionLayer;
class CardConnectionPoint;
class ConnectionNoteEditor;
class NativeCanvasScrollView;
class NativeCardView;

// The canvas document: the scene that holds one card view per card of the shown canvas, and
// the canvas's transient state. Each sync pass brings the card views in step with the store's
// visible cards: it updates, builds or queues the views of present cards and puts the views
// of vanished cards at rest. Large canvases are built lazily around the viewport, far views
// are released for reuse, and the views of recently left canvases are parked for a quick
// return. Card views never write to the store; the document wires their closures to the model.
//
// A card of the shown canvas is live (in cardViews), waiting (no view yet), far-parked
// (released for distance, kept for reuse, and also waiting) or board-parked (its canvas was
// left recently).
class NativeCanvasDocument final : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr int parkedBoardCap = 3;
    static constexpr double exitDuration = 0.14;
    // Counts card views built; read and reset by the performance probe and the benchmarks.
    static inline int cardsBuilt = 0;

    explicit NativeCanvasDocument(QObject* parent = nullptr);
    ~NativeCanvasDocument() override;

    // The seconds clock behind time budgets and the moving test; replaceable by tests.
    std::function<double()> clock;
    // Asks the surrounding window to give up its text focus; set by the host.
    std::function<void()> releaseTextFocus;
    // Working windows belong to the working layer; until it exists these answer "none open".
    std::function<bool(const QUuid&)> hasWorkingWindow;
    std::function<void(const QUuid&)> closeWorkingWindow;
    std::function<void()> parkAllWorking;
    // The working layer's answers and operations for one card. Unset, no card opens in a
    // window: the canvas still works, and a card asks nothing of a layer that is not there.
    // Whether the card has an entry among the working cards: none, parked (true) or open.
    std::function<std::optional<bool>(const QUuid&)> workingEntryIsParked;
    std::function<void(const QUuid&)> openWorkingWindow;
    std::function<void(const QUuid&)> parkWorkingWindow;
    std::function<void(const QUuid&)> bringBackWorkingWindow;
    // Opens the card in a floating window; false when it could not.
    std::function<bool(const QUuid&, bool toggling)> openFloating;
    // How many floating windows a pick of cards opens at once, and the limit asked for: at
    // least 2, at most 6.
    static constexpr int floatingLimit = 3;
    static int pickWindowCount(int preferredLimit);
    // Opens several cards at once, in reading order; without floating windows, the first.
    void previewCards(const QSet<QUuid>& ids);
    // Whether the Space press that opened a window is still held (false for a repeat).
    bool spaceThatOpenedIsHeld() const { return m_spaceThatOpenedIsHeld; }
    void setSpaceThatOpenedIsHeld(bool held) { m_spaceThatOpenedIsHeld = held; }
    // Switches canvases through a canvas card; replaceable so tests can skip the picture flight.
    std::function<void(NativeCardView*)> playEnteringFlight;
    // Paste from the clipboard at a canvas point, offered by the canvas menu while canPaste
    // answers true. Both are set by whoever wires the clipboard; unset, there is no Paste.
    std::function<bool()> canPaste;
    std::function<void(QPointF canvasPoint)> paste;
    // Asks the person to agree to something that cannot simply be taken back (a message and a
    // detail line); set by the host to a dialog over the canvas. Unset, the answer is no.
    std::function<bool(const QString& message, const QString& detail)> confirmDeletingGroup;
    // Zooms out until every card of the canvas is in view; set by the host.
    std::function<void()> showAllCards;
    // Asks the person for a card's new name, starting from its present one; none when they
    // cancel. Set by the host to a dialog over the canvas; unset, cards offer no renaming.
    std::function<std::optional<QString>(const QString& present)> askForCardName;
    // Asks the person for an address or search words for a link card that has none yet; none
    // when they cancel. Set by the host to a dialog over the canvas.
    std::function<std::optional<QString>()> askForAddress;
    // The sidebar row under a screen point that takes cards dragged off the canvas; set by
    // whoever puts the sidebar beside the canvas. Unset, cards land only on the canvas.
    std::function<std::optional<CardDropRow>(QPointF globalPoint)> dropRowAt;
    // Cards about to leave for another canvas, told while their views still show them; set by
    // whoever shows where they go. Unset, the cards simply leave.
    std::function<void(const QList<QUuid>& ids, const std::optional<QUuid>& board)> sendingAway;
    // Moves cards to another canvas, telling sendingAway first.
    void sendAway(const QList<QUuid>& ids, const std::optional<QUuid>& board);
    // Exports a note as a PDF where the person chooses; set by the host. Unset, cards offer no export.
    std::function<void(const QUuid&)> exportCardAsPDF;
    // An HTML card's live page, made by the host in the card's own sandbox; the canvas places
    // it over the card and deletes it when the card closes it. Unset, HTML cards stay still.
    std::function<QWidget*(const QUuid&, const QString& filePath)> openHTMLPage;
    // A still picture of an HTML card's page, taken by the host in the card's sandbox. Unset,
    // HTML cards show their title without a picture.
    std::function<void(const QUuid&, const QString& filePath, QObject* context, std::function<void(const QImage&)>)>
        pictureHTMLPage;
    // Makes the live PDF views of active PDF cards when the first one opens; set by the host.
    // Unset, or answering none, PDF cards keep their face.
    std::function<LivePDFSessions*()> makePDFSessions;
    // The live PDF views once made; none before the first PDF card opened.
    QPointer<LivePDFSessions> pdfSessions;
    // Makes the live pages of active link cards when the first one opens; set by the host.
    // Unset, or answering none, link cards keep their face.
    std::function<LiveWebSessions*()> makeWebSessions;
    // The live pages once made; none before the first link card opened.
    QPointer<LiveWebSessions> webSessions;
    // Keeps every borrowed live widget over its card's content area.
    void placeLiveWidgets();

    // The entry point: brings the card views in step with the visible cards of the shown canvas.
    void sync(const QList<VelmCard>& cards, NativeCanvasModel* model, NativeCanvasScrollView* scroll);

    // Every viewport report: stamps movement, fades the grid, builds waiting cards that came
    // into view and keeps building passes going on a large canvas.
    void updateViewport(const QRectF& viewport, double magnification);

    // While the canvas zooms, card faces are scaled as last drawn instead of redrawn at every
    // step; they are drawn afresh once the zoom has been still for `releaseNotesAfter` seconds.
    void holdNotesStillWhileTheCanvasRescales(double magnification);
    bool notesAreHeld() const { return m_notesAreHeld; }
    // Draws the held faces afresh now.
    void releaseHeldNotes();
    static constexpr double releaseNotesAfter = 0.2;

    // Lazy building.
    void openWithWhatFits(const QList<VelmCard>& cards);
    void buildTheWaitingCards();
    void buildAnyWaitingCardsNowInView(const QRectF& viewport);
    QList<VelmCard> cardsToBuildNow(const QRectF& viewport);
    void releaseFarCards(int count, const QRectF& viewport);
    std::optional<QRectF> currentViewport() const;
    void buildOrBringBack(const VelmCard& card);
    void quietCardView(NativeCardView* view);

    // Building and order.
    NativeCardView* buildCardView(const VelmCard& card, bool forWindow = false);
    void placeInCardOrder(NativeCardView* view);
    void raiseCard(const QUuid& id);

    // Group boxes: one behind each group whose cards are shown, stacked as one unit with its
    // cards. The sync pass brings them in step, raises a group just made and restacks.
    void syncClusterBoxes(const QSet<QUuid>& shownIDs, bool animated);
    void raiseNewlyMadeCluster();
    void restackClusterUnits();
    // Brings the group's box and cards to the front, the given card uppermost.
    void raiseClusterUnit(const QUuid& groupID, const std::optional<QUuid>& topCard);
    // Asks before deleting the group with its cards.
    void confirmDeleteCluster(const QUuid& groupID);
    const QHash<QUuid, AIClusterBoxView*>& clusterViews() const { return m_clusterViews; }
    std::optional<QUuid> groupOfCard(const QUuid& cardID) const;
    // Whether a document point lies on a group box's header, which takes the pointer.
    bool groupHeaderUnder(QPointF documentPoint) const;

    // Activation and hit testing.
    void activateCard(const std::optional<QUuid>& id);
    std::optional<QUuid> activeCardID() const { return m_activeCardID; }
    // Making the active note ready to open: a short pause after it becomes active (and once the
    // canvas rests) its page editor is built and loaded ahead. Dropped on the next activation and
    // when the canvas moves.
    void scheduleWarm(const std::optional<QUuid>& id, int attempt = 0);
    void dropWarmEditor();
    std::optional<QUuid> warmedID() const { return m_warmedID; }
    // The front-most visible card at a document point; a card fading out is looked through.
    NativeCardView* cardUnder(QPointF documentPoint) const;

    // Keyboard, raising, drop targets, attention and reading zoom.
    void claimTheKeyboard(const QUuid& id);
    void highlightDropTarget(const std::optional<QUuid>& id);
    std::optional<QUuid> dropTargetID() const { return m_dropTargetID; }
    void flashAttention(const QUuid& id, double delay);
    bool isFlashing(const QUuid& id) const;
    void adjustReadingZoom(double delta, const QUuid& id);
    void resetReadingZoom(const QUuid& id);

    // A card filling the canvas, and the dimmed backdrop behind it.
    NativeCardView* cardFillingCanvas() const;
    void updateFocusBackdrop();
    bool showsFocusBackdrop() const;
    const QGraphicsRectItem* focusBackdrop() const { return m_focusBackdrop; }
    void collapseWhateverIsFilling();
    void pauseAllWebPreviews();

    // Working windows from a card. Until the canvas has working windows, a note opens as its
    // page inside the card and any other card fills the canvas instead.
    bool canOpenInWindow(const QUuid& id) const;
    // Opens the card in a window; false when no window could take it.
    bool openInWindow(const QUuid& id);
    void toggleWorking(const QUuid& id);
    void toggleTextPageEditor(const QUuid& id);
    bool previewCard(const QUuid& id, bool toggling);
    // What a double click on the card does; the glance label's open button and resuming a
    // card left open do the same.
    void openOnDoubleClick(const QUuid& id);
    // Zooms to where the card can be read, with the card in the middle, and flashes it.
    void zoomToReadable(const QUuid& id);
    static constexpr double readableZoom = 0.8;

    // Navigation from a card.
    void openLinkedSource(const QUuid& id);
    void enterCanvas(const QUuid& id);

    // Connection lines.
    void refreshConnections();
    void cardPointer(const QUuid& id, bool inside);
    std::optional<QUuid> cardShowingConnections() const { return m_cardShowingConnections; }
    CardConnectionLayer* connectionLayer() const { return m_connectionLayer; }
    double connectionScaleShown() const { return m_connectionScaleShown; }
    // A shown connection line or connection point is at this document point.
    bool hasConnectionAt(QPointF p) const;
    // The four handles around the card that shows its connections; dragging from one onto
    // another card connects the two.
    const QList<CardConnectionPoint*>& connectionPoints() const { return m_connectionPoints; }
    std::optional<QUuid> connectionPointsCard() const { return m_connectionPointsCard; }
    // The popup that edits a line's note, while it is open.
    ConnectionNoteEditor* connectionNoteEditor() const;
    void editConnectionNote(const QUuid& relationID, QPointF at);

    // Left-open dots: cards the reader had open when the app last quit.
    void refreshLeftOpenDots();
    void resumeLeftOpen(const QUuid& id);
    void glowLeftOpenDot(const QUuid& id);
    const QHash<QUuid, QString>& leftOpenNotes() const { return m_leftOpenNotes; }

    // Phone sync marks on the default canvas's cards.
    void refreshSyncMarks();
    static constexpr double onPhoneShownFor = 5;

    // The hover glance beside a far-zoomed card.
    void glanceHover(const QUuid& id, bool inside);
    void hideGlanceLabel(bool now);
    CanvasGlanceLabel* glanceLabel() const { return m_glanceLabel; }
    std::optional<QUuid> glanceLabelCardID() const { return m_glanceLabelCardID; }

    // The menu for a multi-selection, built fresh from the store each time.
    QMenu* selectionMenu(QWidget* parent = nullptr);
    // The menu of one card: the selection's menu when the card is part of a multi-selection,
    // else the same actions for that card alone. Shown at a screen point by showCardMenu.
    QMenu* cardMenu(const QUuid& id, QWidget* parent = nullptr);
    // The menu of one card on the Recently Deleted canvas: put it back, or move it to the trash.
    QMenu* binMenu(const QUuid& id, QWidget* parent = nullptr);
    void showCardMenu(const QUuid& id, const QPoint& screenPoint);
    // The menu of the empty canvas at a document point: the selection's menu while cards are
    // picked, else what can be done on this canvas; Recently Deleted has its own. Built afresh
    // each time; a card-making item makes its card at the point.
    QMenu* canvasMenu(QPointF documentPoint, QWidget* parent = nullptr);
    void showCanvasMenu(QPointF documentPoint, const QPoint& screenPoint);

    // Popovers from a card's chrome; the rectangle is the card mark they point at, in scene
    // coordinates.
    void showAgentSource(const QUuid& id, const QRectF& anchor);
    void showConflict(const QUuid& id, const QRectF& anchor);
    // What an outside edit changed, with Undo (the earlier words come back) and OK (keep it).
    void showOutsideEdit(const QUuid& id, const QRectF& anchor);
    QWidget* outsideEditPopover() const { return m_outsideEditPopover; }
    QWidget* sourcePopover() const;
    QWidget* conflictPopover() const;

    // Pointer on empty canvas, from the scroll view's controller.
    void pressOnEmptyCanvas(bool shift);
    void doubleClickOnEmptyCanvas(QPointF documentPoint);
    void sweepMarquee(const QRectF& documentRect, bool adding);
    // Shows the model's multi-selection on the cards whose selection changed since it was last
    // shown, and the lines of the picked cards; the rest of the canvas is left as it is.
    void showMultiSelection();
    // Picks every card of the canvas on screen that the search leaves shown; no card stays
    // active, and the canvas keeps the keyboard.
    void selectAll();
    void clickReleasedOnEmptyCanvas();

    NativeCanvasSurface& surface() { return m_surface; }
    // The light or dark look changed: every card view this document holds, on the canvas or
    // parked, draws its face again, and so do the ground and the connection lines.
    void refreshAppearance();

    // State, for the host and for tests.
    const QHash<QUuid, NativeCardView*>& cardViews() const { return m_cardViews; }
    const NativeCanvasWaitingCards& cardsWaitingToBeBuilt() const { return m_waiting; }
    const QList<QUuid>& farParkedOrder() const { return m_farParkedOrder; }
    bool isFarParked(const QUuid& id) const { return m_farParked.contains(id); }
    int parkedBoardCount() const { return int(m_parkedBoards.size()); }
    bool buildingIsScheduled() const { return m_buildingIsScheduled; }
    bool theCanvasIsStillArriving() const { return m_arriving; }
    std::optional<QUuid> boardOnScreen() const { return m_boardOnScreen; }
    bool isMoving() const;

    // The exit fade of a vanished card; replaceable so tests can finish it at once.
    std::function<void(NativeCardView*)> playExit;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    // A press anywhere but on the card filling the canvas ends the filling first, then goes
    // where it was going; Escape that nothing else takes ends it too.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    // The keys that reach the canvas itself, when no card is being typed in, go through the
    // scroll view's controller: Ctrl+A picks every card, Ctrl+C copies, Space opens, Ctrl+Down
    // opens a link or file with the system, Return edits or renames, Delete and Backspace delete
    // the picked cards or the active one, Left and Right step through pictures filling the
    // canvas, and Escape steps out (the selection, a card filling the canvas, the active card,
    // the search, then up a level).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void wireKeys(NativeCanvasScrollView* scroll);
    std::optional<QUuid> cardInHand() const;
    bool openFromTheKeyboard(const QUuid& id);
    bool copyFromTheKeyboard();
    bool spaceOnTheCanvas(bool autoRepeat);
    bool quickLookFromTheKeyboard();
    bool returnOnTheCanvas();
    bool deleteFromTheKeyboard();
    bool stepThroughPictures(int step);
    bool escapeOnTheCanvas();
    bool someCardTakesTyping() const;
    void applySync(const QList<VelmCard>& cards, bool animated);
    AIClusterBoxView* makeClusterBox(const CanvasGroupBox& group);
    void presentCards(const QList<VelmCard>& cards, const QSet<QUuid>& ids, bool animated);
    void switchBoards();
    void crossfadeTheCanvas(double duration);
    void parkTheBoardBeingLeft();
    void wakeWhateverIsParked(const QList<VelmCard>& cards, const std::optional<QUuid>& board);
    void runScheduledPass(QRectF fallbackViewport);
    void wire(NativeCardView* view);
    void beginPrimaryInteraction(NativeCardView* view);
    void dropView(NativeCardView* view);
    // Pops a menu up and lets it go when closed; an empty menu is deleted unseen.
    void popUpUnlessEmpty(QMenu* menu, const QPoint& screenPoint);
    void defaultExit(NativeCardView* view);
    int liveAndWaiting() const { return int(m_cardViews.size()) + m_waiting.size(); }
    bool isShownOnCanvas(const NativeCardView* view) const;
    void playFlightIntoCanvas(NativeCardView* view);
    bool hasWorkingLayer() const { return bool(openWorkingWindow); }
    void fillTheCanvasWithoutWindows(NativeCardView* view);
    void placeGlanceLabel(NativeCardView* view);
    QWidget* popoverHost() const;
    QRectF incomingViewport() const;

    QPointer<NativeCanvasModel> m_model;
    QPointer<NativeCanvasScrollView> m_scroll;
    NativeCanvasSurface m_surface;
    QElapsedTimer m_clock;

    QHash<QUuid, NativeCardView*> m_cardViews;
    // The multi-selection the card views were last told, to tell only the changes next time.
    QSet<QUuid> m_shownMultiSelection;
    QHash<QUuid, int> m_cardOrder;
    NativeCanvasWaitingCards m_waiting;
    QHash<QUuid, NativeCardView*> m_farParked;
    QList<QUuid> m_farParkedOrder;
    struct ParkedBoard
    {
        std::optional<QUuid> id;
        QHash<QUuid, NativeCardView*> views;
    };
    QList<ParkedBoard> m_parkedBoards;

    std::optional<QUuid> m_activeCardID;
    std::optional<QUuid> m_boardOnScreen;
    bool m_hasBoardOnScreen = false;
    bool m_arriving = false;
    bool m_justChangedBoards = false;
    QString m_sessionAwaitingRestore;
    int m_lastLayoutToken = 0;
    int m_lastTidyRevision = 0;
    int m_lastLinkPreviewRevision = 0;
    int m_lastDocumentTextRevision = 0;
    int m_lastCardAppearanceRevision = 0;
    bool m_buildingIsScheduled = false;
    std::optional<QRectF> m_lastViewport;
    double m_lastMovedAt = -1e9;
    double m_magnification = 1;
    double m_topZ = 0;

    // Group boxes, and the cards of each group as last synced.
    QHash<QUuid, AIClusterBoxView*> m_clusterViews;
    QHash<QUuid, QList<QUuid>> m_clusterCards;

    // Focus, drop target and attention.
    std::optional<QUuid> m_dropTargetID;
    QGraphicsPathItem* m_dropRing = nullptr;
    QHash<QUuid, QGraphicsPathItem*> m_flashRings;
    QGraphicsRectItem* m_focusBackdrop = nullptr;

    // Connection lines.
    CardConnectionLayer* m_connectionLayer = nullptr;
    std::optional<QUuid> m_cardShowingConnections;
    QTimer* m_connectionHoverWatch = nullptr;
    double m_connectionScaleShown = 1;
    QList<CardConnectionPoint*> m_connectionPoints;
    std::optional<QUuid> m_connectionPointsCard;
    std::optional<QUuid> m_connectingFrom;
    QPointF m_connectingStart;
    QPointer<ConnectionNoteEditor> m_noteEditor;
    void wireConnectionLayer();
    void placeConnectionPoints(bool nothingIsDrawn);
    void watchConnectionHover();

    // Left-open dots and sync marks.
    QHash<QUuid, QString> m_leftOpenNotes;
    QHash<QUuid, double> m_onPhoneShownAt;

    // The hover glance.
    QPointer<CanvasGlanceLabel> m_glanceLabel;
    std::optional<QUuid> m_glanceLabelCardID;
    std::optional<QPair<QRectF, double>> m_glanceLabelViewport;
    bool m_glanceLabelHovered = false;
    QTimer* m_glanceLabelRemoval = nullptr;

    QPointer<QWidget> m_crossfade;
    std::optional<double> m_lastPublishedMagnification;
    bool m_notesAreHeld = false;
    bool m_spaceThatOpenedIsHeld = false;
    QTimer* m_releaseNotes = nullptr;
    void warmUp(const QUuid& id, int attempt);
    QTimer* m_warmTask = nullptr;
    std::optional<QUuid> m_warmedID;
    QPointer<QWidget> m_sourcePopover;
    QPointer<QWidget> m_conflictPopover;
    QPointer<QWidget> m_outsideEditPopover;
};

}  // namespace tivorel
