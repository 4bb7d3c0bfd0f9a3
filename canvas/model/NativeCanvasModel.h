#pragma once

#include "canvas/cardview/logic/OutsideEditTag.h"
#include "relations/CardRelation.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/capture/PageImageHarvest.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/LinkStartData.h"
#include "store/outsideedits/OutsideEditMarks.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmCard.h"
#include "web/ReadingPlace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

class QMimeData;

namespace tivorel {

// A one-shot request to bring a card into view; acted on once per new token.
struct CanvasFocusRequest
{
    QUuid cardID;
    int token = 0;
    bool toLeftOpen = false;
    bool flies = false;
};

// A one-shot zoom request from the window: fit every card, or zoom to a level.
struct CanvasZoomCommand
{
    double zoom = 1;
    bool fitsEverything = false;
    int token = 0;
};

// A card the reader had open in a window when the app last quit.
struct CanvasLeftOpenCard
{
    QUuid cardID;
    bool asPreview = false;
};

// How far a card's latest change has travelled to the paired phone.
enum class CanvasPhoneDelivery { waiting, sent, arrived };

// A canvas a card can be moved to; no id is the default canvas.
struct CanvasDestination
{
    std::optional<QUuid> boardID;
    QString name;
};

// A group's box on the canvas on screen: the rectangle of its shown cards in canvas points
// (the header band above it is the canvas's), its name and look, and how many of its cards
// there are and are shown.
struct CanvasGroupBox
{
    QUuid id;
    QString name;
    QRectF rect;
    QList<QUuid> cardIDs;
    int count = 0;
    int shown = 0;
    std::optional<qint64> colorIndex;
    bool holdsAIOutput = false;
    bool fresh = false;
};

// What the canvas reads from the store and the operations it asks of it. The canvas never
// writes the store directly: every write is one of these calls. The defaults are the neutral
// answers the canvas takes when the store is gone, so an adapter overrides only what exists.
// `changed()` asks the host for an update pass, as a published property change would;
// `multiSelectionChanged()` asks only for the picked cards to be shown anew.
class NativeCanvasModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~NativeCanvasModel() override = default;

    // Published state.
    virtual QList<VelmCard> visibleCards() const { return {}; }
    // Every card of the store, not only the shown canvas's.
    virtual std::optional<VelmCard> card(const QUuid& id) const;
    virtual QList<VelmCard> recentFirstCards() const { return {}; }
    virtual std::optional<QUuid> activeBoardID() const { return std::nullopt; }
    virtual std::optional<QUuid> selectedID() const { return std::nullopt; }
    virtual QSet<QUuid> multiSelection() const { return {}; }
    // The picked cards an agent made that wait to be kept, in the order of the card list.
    virtual QList<QUuid> waitingAgentCardsOfSelection() const;
    virtual std::optional<QSet<QUuid>> litCardIDs() const { return std::nullopt; }
    virtual QSet<QUuid> freshCardIDs() const { return {}; }
    virtual int layoutAnimationToken() const { return 0; }
    virtual int tidyRevision() const { return 0; }
    // Counters that move when link previews or extracted document text change.
    virtual int linkPreviewRevision() const { return 0; }
    virtual int documentTextRevision() const { return 0; }
    // A counter that moves when every card's face must be drawn again (the language changed).
    virtual int cardAppearanceRevision() const { return 0; }
    virtual int viewRestoreToken() const { return 0; }
    virtual std::optional<CanvasFocusRequest> cardFocusRequest() const { return std::nullopt; }
    virtual bool isViewingRecentlyDeleted() const { return false; }
    virtual bool showsCanvasMinimap() const { return false; }
    virtual std::optional<OutsideEditTag> outsideEditLabel(const QUuid&) const { return std::nullopt; }
    // The earlier and present words of a card changed outside, for its comparison popover.
    virtual std::optional<OutsideEditMarks::Comparison> outsideEditComparison(const QUuid&) const
    {
        return std::nullopt;
    }
    // The cards of the shown canvas that were left open in windows at the last quit.
    virtual QList<CanvasLeftOpenCard> leftOpenCards() const { return {}; }
    // Delivery states of the default canvas's cards to the paired phone; empty without one.
    virtual QHash<QUuid, CanvasPhoneDelivery> phoneDeliveries() const { return {}; }
    // The members, in member order, of the first group holding the card; empty when none does.
    virtual QList<QUuid> groupMembers(const QUuid&) const { return {}; }
    // The boxes of the canvas's groups, in the groups' order, for the cards shown: a group none
    // of whose cards is shown has no box (unless it is an empty group that keeps its place).
    virtual QList<CanvasGroupBox> groupBoxes(const QSet<QUuid>& shownIDs) const { return {}; }
    // The group just made that is to come to the front once shown; asking forgets it.
    virtual std::optional<QUuid> takeGroupAwaitingRaise() { return std::nullopt; }
    // A group's own actions: tidy its cards, delete it with its cards, note it was seen.
    virtual void tidyGroup(const QUuid& groupID) {}
    virtual void deleteGroup(const QUuid& groupID) {}
    virtual void markGroupSeen(const QUuid& groupID) {}
    // Names the group anew as one undo step; a blank or unchanged name changes nothing.
    virtual void renameAICluster(const QUuid& groupID, const QString& name) {}
    // Moves every card of the group by a distance in canvas points, as one undo step.
    virtual void moveGroup(const QUuid& groupID, QPointF by) {}

    // View states.
    virtual CanvasViewState viewState(const std::optional<QUuid>& board) const;
    virtual void updateViewState(const std::optional<QUuid>& board, const CanvasViewport& viewport, double zoom) {}
    virtual void setCanvasViewport(const CanvasViewport& viewport) {}
    virtual std::optional<CanvasViewport> canvasViewport() const { return std::nullopt; }
    // The canvas's view moved; feeds the store's movement detection.
    virtual void noteViewport(QPointF canvasTopLeft, double magnification) {}

    // Selection and activation.
    virtual void setSelectedID(const std::optional<QUuid>& id) {}
    virtual void clearMultiSelection() {}
    virtual void toggleMultiSelection(const QUuid& id) {}
    virtual void selectCards(const QRectF& canvasRect, bool adding) {}
    // Picks exactly these cards; the store hears only a real change.
    virtual void setMultiSelection(const QSet<QUuid>& ids) {}
    virtual void forgetLeftOpen(const QUuid& cardID) {}
    virtual void endEditingInPlace() {}
    virtual void beginCardDrag(const QUuid& id) {}
    // The card that would take a carried card dropped with the hand at a canvas point.
    virtual std::optional<QUuid> cardAbsorbingDrop(const QUuid& draggedID, QPointF hand) const
    {
        return std::nullopt;
    }
    virtual void setCardUnderTheHand(const std::optional<QUuid>& id) {}
    // The card that fills the canvas (expanded, or with its page open inside it).
    virtual void setFilledCardID(const std::optional<QUuid>& id) {}
    virtual void markSeen(const QUuid& cardID) {}
    // Reading zoom of a card's text page; 1 when none is kept.
    virtual double readingZoom(const QUuid& cardID) const { return 1.0; }
    virtual void setReadingZoom(double zoom, const QUuid& cardID) {}

    // Relations drawn as lines on the shown canvas: the confirmed relations whose two cards are
    // on it, then the agents' proposals between its cards.
    virtual QList<CardRelation> relationsOnActiveBoard() const { return {}; }
    virtual bool linesAlwaysShown() const { return false; }
    // Connecting two cards, and what the person decides about a line.
    virtual void connectCards(const QUuid& from, const QUuid& to) {}
    virtual void setRelationLabel(const std::optional<RelationLabel>& label, const QUuid& relationID) {}
    virtual void setRelationNote(const QString& note, const QUuid& relationID) {}
    virtual void removeRelation(const QUuid& relationID) {}
    virtual void acceptProposedRelation(const QUuid& relationID) {}
    virtual void declineProposedRelation(const QUuid& relationID) {}
    // The card a linked (projected) card was taken from, when there is one.
    virtual std::optional<QUuid> linkedSource(const QUuid& cardID) const { return std::nullopt; }
    // Shows a card wherever it lives: its canvas comes on screen and the card into view.
    virtual void revealCard(const QUuid& cardID) {}

    // The multi-selection's operations, offered by the selection menu.
    virtual bool canGroupSelection() const { return false; }
    virtual void groupSelectedCards() {}
    virtual QSet<QUuid> clustersTouchingSelection() const { return {}; }
    virtual void ungroupClusters(const QSet<QUuid>& groupIDs) {}
    virtual void tidySelectedCards() {}
    virtual bool canMoveSelectionIntoNewCanvas() const { return false; }
    virtual void moveSelectionIntoNewCanvas() {}
    virtual void duplicateSelectedCards() {}
    virtual QList<CanvasDestination> boardsCardsCanMoveTo() const { return {}; }
    virtual void deleteSelectedCards() {}
    virtual void restoreSelectedFromTrash() {}
    // Puts one card of the Recently Deleted canvas back on the canvas it came from.
    virtual void restoreFromTrash(const QUuid& id) {}
    // The display name of the Recently Deleted canvas.
    virtual QString recentlyDeletedName() const { return {}; }
    virtual bool moveToTrashAfterAsking(const QSet<QUuid>& ids) { return false; }
    virtual void keepAgentCards(const QList<QUuid>& ids) {}

    // The canvas menu's own operations, on the canvas on screen.
    virtual void addTodoCard(QPointF canvasPoint) {}
    virtual void addLink(QPointF canvasPoint) {}
    // Asks the person for pictures only, which then come in at the canvas point.
    virtual void chooseImages(QPointF canvasPoint) {}
    virtual void requestAIOrganize() {}
    // Tidying every card of the canvas, and putting them back where they were placed by hand.
    virtual void tidyCanvas() {}
    virtual bool isTidied() const { return false; }
    virtual void scatter() {}
    // The canvas's groups: whether it has any, and ending them all (the cards stay).
    virtual bool hasGroups() const { return false; }
    virtual void clearGroups() {}
    // Shows the canvas's folder in the system's file manager.
    virtual void openCanvasFolder() {}
    virtual void openSharePanel() {}
    // The cards waiting on the Recently Deleted canvas, and bringing that canvas on screen.
    virtual int recentlyDeletedCount() const { return 0; }
    virtual void showRecentlyDeleted() {}
    // The note that explains Recently Deleted: whether it was put away, and showing it again.
    virtual bool recentlyDeletedNoteDismissed() const { return false; }
    virtual void showRecentlyDeletedNote() {}
    // Empties Recently Deleted for good once the person agreed; true when it did.
    virtual bool emptyRecentlyDeletedAfterAsking() { return false; }

    // Making and changing cards.
    virtual void addText(QPointF canvasPoint) {}
    // Asks the person for files, or for one folder, that then come in at the canvas point.
    virtual void chooseFiles(QPointF canvasPoint) {}
    virtual void chooseFolder(QPointF canvasPoint) {}
    // A drop or a paste at a canvas point: a copied card, files, folders, pictures, web
    // addresses or text become cards there. False when nothing could be taken.
    virtual bool dropOnCanvas(const QMimeData* mime, QPointF canvasPoint) { return false; }
    // Whether dropOnCanvas() can take what the drag carries; the canvas refuses anything else.
    virtual bool canDropOnCanvas(const QMimeData* mime) const { return false; }
    virtual void moveSelection(const QUuid& anchor, QPointF canvasPoint) {}
    virtual void duplicateCard(const QUuid& id, std::optional<QPointF> at) {}
    virtual void updateFrame(const QUuid& id, const QRectF& canvasFrame) {}
    virtual void deleteCard(const QUuid& id) {}
    virtual void update(const VelmCard& card) {}
    virtual void commitTextEdit(const QUuid& id, const QString& previousBody, const QString& currentBody) {}
    virtual void renameCard(const QUuid& id, const QString& name) {}
    virtual void setCardColor(const QUuid& id, std::optional<int> colorIndex) {}
    virtual void tickToDo(const QUuid& id, int index, bool shownDone) {}
    // Adds a to-do after the card's last one; true only when a row was written.
    virtual bool addToDo(const QUuid& id, const QString& words) { return false; }
    virtual void moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& board) {}
    virtual void setSidebarDropHighlight(const std::optional<QString>& rowKey) {}
    virtual void setPreviewOpen(const QUuid& id, bool open) {}
    virtual std::optional<QString> navigateLink(const QUuid& id, const QString& input) { return std::nullopt; }
    virtual void openInSidePanel(const QString& address) {}
    // Tells the person something about their files, in the window's notice bar.
    virtual void setWorkspaceNotice(const QString& message) {}
    // A short message in the window's toast.
    virtual void showToast(const QString& text) {}
    virtual void addCapturedLink(const QString& address, const std::optional<QString>& title, QPointF at,
                                 const std::optional<QUuid>& from)
    {
    }
    // Keeping what a web card shows: its page as a link card, a passage as a note (placed by
    // hand or beside the card), a picture (true when a card was made) and the page's PDF, each
    // from the web card `from`; and the text read from the card's live page.
    virtual void saveWebPage(const QString& address, const std::optional<QString>& title, const QString& pageText,
                             QPointF at, const std::optional<QUuid>& from)
    {
    }
    virtual void saveWebSelection(const QString& text, const QString& address, const std::optional<QString>& title,
                                  QPointF at, const std::optional<QUuid>& from, bool placedByHand)
    {
    }
    virtual bool saveWebImage(const QByteArray& data, QPointF at, const std::optional<QUuid>& from) { return false; }
    // The pictures picked from a page, each an image card beside its web card, as one step.
    virtual void addHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                                    const std::optional<QString>& pageTitle, const std::optional<QUuid>& from)
    {
    }
    virtual void addPDF(const QByteArray& data, const QString& pageURL, const std::optional<QString>& title,
                        const std::optional<QUuid>& from)
    {
    }
    virtual void recordPageText(const QUuid& cardID, const QString& url, const QString& text) {}
    virtual void keepExternalChange(const QUuid& cardID) {}
    virtual void restoreExternalChange(const QUuid& cardID) {}
    virtual void updateImageTransform(const QUuid& id, double scale, double offsetX, double offsetY) {}
    virtual void fitCardToImage(const QUuid& id) {}
    virtual void savePreviewZoom(const QUuid& id, double zoom) {}
    // The relations an agent proposed from this card, in the store's order, whatever became of them.
    virtual QList<CardRelation> agentRelationsFrom(const QUuid& cardID) const { return {}; }
    // The author an outside agent named in a card's own header, when the store reads headers.
    virtual std::optional<QString> agentAuthorOf(const QString& body) const { return std::nullopt; }
    // Sync trouble: keep the card as it stands now (its clash list goes), or keep both a
    // conflict copy and the card it was copied from.
    virtual void keepCurrentAfterClash(const QUuid& cardID) {}
    virtual void keepBothAfterConflict(const QUuid& cardID) {}
    virtual void openBoardFolder(const QUuid& boardID) {}
    virtual void enterCanvas(const QUuid& boardID) {}
    // The search text that narrows the shown cards, and giving the whole canvas back.
    virtual QString searchQuery() const { return {}; }
    virtual void clearSearch() {}
    // Back Up a Level: offered on every canvas but the default one, so none is a dead end.
    virtual bool canBackUpALevel() const { return false; }
    virtual void backUpALevel() {}
    // The body a text card shows: its tidied text when it has one.
    virtual QString displayBody(const VelmCard& card) const { return card.body; }
    // Tidied notes: none when the card cannot be tidied, else whether it shows its original;
    // switching between the two, and keeping the tidied text as the note's own.
    virtual std::optional<bool> tidyChoice(const QUuid& cardID) const { return std::nullopt; }
    virtual void toggleShowsOriginal(const QUuid& cardID) {}
    virtual void keepTidyFormat(const QUuid& cardID) {}
    // The to-do face: none when the card cannot be a to-do card, else whether turning it into
    // one is offered (false: it is one, and turning it back is offered).
    virtual std::optional<bool> todoFaceChoice(const QUuid& cardID) const { return std::nullopt; }
    virtual void setTodoFace(const QUuid& cardID, bool todo) {}
    // A picture line of a note moved to another gap, if the line still reads as shown.
    virtual void moveBlock(const QUuid& cardID, int line, int gap, const QString& expectedLine) {}
    // A recognised time corrected: the recognised text and the correction ("not a time" says
    // the text is no time at all).
    virtual void correctTime(const QUuid& cardID, const QString& phrase, const QString& value) {}
    // Blocks of a note dragged out onto the canvas become a card following them (or, with
    // independent, an ordinary copy) with its top-left corner at the point.
    virtual void projectTextBlocks(const QUuid& sourceCardID, const QList<QUuid>& blockIDs, QPointF at,
                                   bool independent)
    {
    }
    virtual void detachLinkedCard(const QUuid& cardID) {}
    // The cards this card cites, and the cards citing it, each as (name, id).
    virtual QList<QPair<QString, QUuid>> citedCards(const QUuid& cardID) const { return {}; }
    virtual QList<QPair<QString, QUuid>> citingCards(const QUuid& cardID) const { return {}; }
    // Puts the card on the clipboard, as a card and as plain content.
    virtual void copyCardContent(const QUuid& cardID) {}
    // The file outside the library that the library itself recorded as the card's reference
    // (the person's own file, added by reference or found in their folder); none otherwise.
    virtual std::optional<QString> referencedFile(const QUuid& cardID) const { return std::nullopt; }
    virtual std::optional<QString> libraryRoot() const { return std::nullopt; }
    virtual std::optional<QString> imageDirectory() const { return std::nullopt; }
    virtual std::optional<QString> documentText(const QUuid&) const { return std::nullopt; }
    virtual std::optional<QString> linkPreviewTitle(const QString&) const { return std::nullopt; }
    // Fetches the preview of an address when previews are wanted and it has none; with force,
    // fetches it again whatever the preference.
    virtual void fetchLinkPreview(const QString& address, bool force) {}
    // The line quoted on a link card's face from a note taken from its page.
    virtual std::optional<QString> quoteTaken(const QUuid& linkCardID) const { return std::nullopt; }
    // The live page of a link card reached a page.
    virtual void recordLinkVisit(const QUuid& cardID, const QString& url, const std::optional<QString>& title) {}
    // The fetched preview of an address, when one is stored.
    virtual std::optional<LinkPreview> linkPreview(const QString&) const { return std::nullopt; }
    // Suggestions for a blank link card's start page on a canvas (no id: the default canvas).
    virtual std::optional<LinkStartData> linkStartData(const std::optional<QUuid>&) const { return std::nullopt; }
    // The miniature of a sub-canvas, for the canvas card that opens it.
    virtual std::optional<CanvasPortalSnapshot> portalSnapshot(const QUuid&) const { return std::nullopt; }
    // A link card's page shown now becomes its starting address; its history empties. Both undoable.
    virtual void setLinkStartingPoint(const QUuid&) {}
    virtual void clearLinkHistory(const QUuid&) {}
    // Where the reader left a note's text, and the place reported on leaving it.
    virtual std::optional<ReadingPlace> readingPlace(const QUuid&) const { return std::nullopt; }
    virtual void setReadingPlace(const QUuid&, const ReadingPlace&) {}

    // Hooks the canvas installs on the store.
    virtual void setPersistenceFlushHook(std::function<void()> hook) {}
    virtual void setOpenCardsAtQuitHook(std::function<QList<QUuid>()> hook) {}
    virtual void setPasteAnchorProvider(std::function<std::optional<QPointF>()> provider) {}

signals:
    void changed();
    // A marquee sweep publishes a new selection at every pointer move, so a change of the picked
    // cards alone skips the whole update pass.
    void multiSelectionChanged();
};

}  // namespace tivorel
