#pragma once

#include "canvas/model/NativeCanvasModel.h"
#include "store/core/VelmStore.h"
#include "store/services/ExternalAIOpener.h"

#include <QPointer>

#include <map>
#include <memory>

namespace tivorel {

class VelmStore_Timeline;

// The canvas's view of the real store. It holds the store weakly: once the store is gone every
// read answers the neutral value and every operation does nothing. Any change the canvas shows
// (cards, the board on screen, selection, one-shot tokens, revisions) is passed on as one
// `changed()`; the canvas coalesces them into a single update pass.
//
// Moving, resizing and duplicating go through the store's layout feature, so they are undoable
// and keep groups in step. Every operation the store has is answered here; the ones it has no
// feature for yet keep the model's neutral defaults and are listed in app/WaitingHooks.h, or
// do the least the canvas needs (noted where they do).
class NativeCanvasStoreModel final : public NativeCanvasModel
{
    Q_OBJECT

public:
    explicit NativeCanvasStoreModel(VelmStore* store, QObject* parent = nullptr);
    ~NativeCanvasStoreModel() override;

    VelmStore* store() const { return m_store; }

    // Published state.
    QList<VelmCard> visibleCards() const override;
    std::optional<VelmCard> card(const QUuid& id) const override;
    QList<VelmCard> recentFirstCards() const override;
    std::optional<QUuid> activeBoardID() const override;
    std::optional<QUuid> selectedID() const override;
    QSet<QUuid> multiSelection() const override;
    QList<QUuid> waitingAgentCardsOfSelection() const override;
    // The search matches, narrowed to the pinned days of the timeline while days are pinned.
    std::optional<QSet<QUuid>> litCardIDs() const override;
    QSet<QUuid> freshCardIDs() const override;
    int layoutAnimationToken() const override;
    int tidyRevision() const override;
    int linkPreviewRevision() const override;
    int documentTextRevision() const override;
    int cardAppearanceRevision() const override;
    int viewRestoreToken() const override;
    std::optional<CanvasFocusRequest> cardFocusRequest() const override;
    QList<QUuid> groupMembers(const QUuid& cardID) const override;
    bool isViewingRecentlyDeleted() const override;
    bool showsCanvasMinimap() const override;

    // View states.
    CanvasViewState viewState(const std::optional<QUuid>& board) const override;
    void updateViewState(const std::optional<QUuid>& board, const CanvasViewport& viewport, double zoom) override;
    void setCanvasViewport(const CanvasViewport& viewport) override;
    std::optional<CanvasViewport> canvasViewport() const override;
    void noteViewport(QPointF canvasTopLeft, double magnification) override;

    // Selection and activation.
    void setSelectedID(const std::optional<QUuid>& id) override;
    void clearMultiSelection() override;
    void toggleMultiSelection(const QUuid& id) override;
    void setMultiSelection(const QSet<QUuid>& ids) override;
    void selectCards(const QRectF& canvasRect, bool adding) override;
    void endEditingInPlace() override;
    void beginCardDrag(const QUuid& id) override;
    std::optional<QUuid> cardAbsorbingDrop(const QUuid& draggedID, QPointF hand) const override;
    void setCardUnderTheHand(const std::optional<QUuid>& id) override;
    void setFilledCardID(const std::optional<QUuid>& id) override;
    void markSeen(const QUuid& cardID) override;
    double readingZoom(const QUuid& cardID) const override;
    void setReadingZoom(double zoom, const QUuid& cardID) override;

    // Relations and navigation.
    QList<CardRelation> relationsOnActiveBoard() const override;
    bool linesAlwaysShown() const override;
    void connectCards(const QUuid& from, const QUuid& to) override;
    void setRelationLabel(const std::optional<RelationLabel>& label, const QUuid& relationID) override;
    void setRelationNote(const QString& note, const QUuid& relationID) override;
    void removeRelation(const QUuid& relationID) override;
    void acceptProposedRelation(const QUuid& relationID) override;
    void declineProposedRelation(const QUuid& relationID) override;
    std::optional<QUuid> linkedSource(const QUuid& cardID) const override;
    void revealCard(const QUuid& cardID) override;
    void moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& board) override;
    QList<CardRelation> agentRelationsFrom(const QUuid& cardID) const override;
    std::optional<QString> agentAuthorOf(const QString& body) const override;

    // The multi-selection.
    bool canGroupSelection() const override;
    void groupSelectedCards() override;
    QSet<QUuid> clustersTouchingSelection() const override;
    void ungroupClusters(const QSet<QUuid>& groupIDs) override;
    void tidySelectedCards() override;
    bool canMoveSelectionIntoNewCanvas() const override;
    void moveSelectionIntoNewCanvas() override;
    void duplicateSelectedCards() override;
    QList<CanvasDestination> boardsCardsCanMoveTo() const override;
    void deleteSelectedCards() override;
    void restoreSelectedFromTrash() override;
    void restoreFromTrash(const QUuid& id) override;
    QString recentlyDeletedName() const override;
    bool moveToTrashAfterAsking(const QSet<QUuid>& ids) override;
    void keepAgentCards(const QList<QUuid>& ids) override;

    // Changing cards.
    void moveSelection(const QUuid& anchor, QPointF canvasPoint) override;
    void duplicateCard(const QUuid& id, std::optional<QPointF> at) override;
    void updateFrame(const QUuid& id, const QRectF& canvasFrame) override;
    void deleteCard(const QUuid& id) override;
    void keepExternalChange(const QUuid& cardID) override;
    void restoreExternalChange(const QUuid& cardID) override;
    std::optional<OutsideEditTag> outsideEditLabel(const QUuid& cardID) const override;
    std::optional<OutsideEditMarks::Comparison> outsideEditComparison(const QUuid& cardID) const override;
    void updateImageTransform(const QUuid& id, double scale, double offsetX, double offsetY) override;
    void fitCardToImage(const QUuid& id) override;
    void savePreviewZoom(const QUuid& id, double zoom) override;
    void keepCurrentAfterClash(const QUuid& cardID) override;
    void keepBothAfterConflict(const QUuid& cardID) override;
    void openBoardFolder(const QUuid& boardID) override;
    void update(const VelmCard& card) override;
    void commitTextEdit(const QUuid& id, const QString& previousBody, const QString& currentBody) override;
    void tickToDo(const QUuid& id, int index, bool shownDone) override;
    bool addToDo(const QUuid& id, const QString& words) override;
    void addText(QPointF canvasPoint) override;
    void addTodoCard(QPointF canvasPoint) override;
    void addLink(QPointF canvasPoint) override;
    void chooseImages(QPointF canvasPoint) override;
    void chooseFiles(QPointF canvasPoint) override;
    void chooseFolder(QPointF canvasPoint) override;
    bool dropOnCanvas(const QMimeData* mime, QPointF canvasPoint) override;
    bool canDropOnCanvas(const QMimeData* mime) const override;
    void addCapturedLink(const QString& address, const std::optional<QString>& title, QPointF at,
                         const std::optional<QUuid>& from) override;
    void saveWebPage(const QString& address, const std::optional<QString>& title, const QString& pageText, QPointF at,
                     const std::optional<QUuid>& from) override;
    void saveWebSelection(const QString& text, const QString& address, const std::optional<QString>& title, QPointF at,
                          const std::optional<QUuid>& from, bool placedByHand) override;
    bool saveWebImage(const QByteArray& data, QPointF at, const std::optional<QUuid>& from) override;
    void addHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                            const std::optional<QString>& pageTitle, const std::optional<QUuid>& from) override;
    void addPDF(const QByteArray& data, const QString& pageURL, const std::optional<QString>& title,
                const std::optional<QUuid>& from) override;
    void recordPageText(const QUuid& cardID, const QString& url, const QString& text) override;
    void copyCardContent(const QUuid& cardID) override;
    void renameCard(const QUuid& id, const QString& name) override;
    void setCardColor(const QUuid& id, std::optional<int> colorIndex) override;
    void setSidebarDropHighlight(const std::optional<QString>& rowKey) override;
    void setPreviewOpen(const QUuid& id, bool open) override;
    void enterCanvas(const QUuid& boardID) override;
    QList<CanvasGroupBox> groupBoxes(const QSet<QUuid>& shownIDs) const override;
    std::optional<QUuid> takeGroupAwaitingRaise() override;
    void tidyGroup(const QUuid& groupID) override;
    void deleteGroup(const QUuid& groupID) override;
    void markGroupSeen(const QUuid& groupID) override;
    void renameAICluster(const QUuid& groupID, const QString& name) override;
    void moveGroup(const QUuid& groupID, QPointF by) override;
    void tidyCanvas() override;
    bool isTidied() const override;
    void scatter() override;
    bool hasGroups() const override;
    void clearGroups() override;
    void openCanvasFolder() override;
    int recentlyDeletedCount() const override;
    void showRecentlyDeleted() override;
    bool recentlyDeletedNoteDismissed() const override;
    void showRecentlyDeletedNote() override;
    bool emptyRecentlyDeletedAfterAsking() override;
    QString searchQuery() const override;
    void clearSearch() override;
    bool canBackUpALevel() const override;
    void backUpALevel() override;
    void setWorkspaceNotice(const QString& message) override;
    void showToast(const QString& text) override;
    std::optional<QString> libraryRoot() const override;
    std::optional<QString> imageDirectory() const override;
    std::optional<QString> documentText(const QUuid& cardID) const override;
    std::optional<QString> referencedFile(const QUuid& cardID) const override;

    // Note text: tidying, to-dos, pictures, times, projections and citations.
    QString displayBody(const VelmCard& card) const override;
    std::optional<bool> tidyChoice(const QUuid& cardID) const override;
    void toggleShowsOriginal(const QUuid& cardID) override;
    void keepTidyFormat(const QUuid& cardID) override;
    std::optional<bool> todoFaceChoice(const QUuid& cardID) const override;
    void setTodoFace(const QUuid& cardID, bool todo) override;
    void moveBlock(const QUuid& cardID, int line, int gap, const QString& expectedLine) override;
    void correctTime(const QUuid& cardID, const QString& phrase, const QString& value) override;
    void projectTextBlocks(const QUuid& sourceCardID, const QList<QUuid>& blockIDs, QPointF at,
                           bool independent) override;
    void detachLinkedCard(const QUuid& cardID) override;
    QList<QPair<QString, QUuid>> citedCards(const QUuid& cardID) const override;
    QList<QPair<QString, QUuid>> citingCards(const QUuid& cardID) const override;

    // Links, sub-canvases and reading places.
    std::optional<QString> navigateLink(const QUuid& id, const QString& input) override;
    std::optional<QString> linkPreviewTitle(const QString& address) const override;
    void fetchLinkPreview(const QString& address, bool force) override;
    std::optional<QString> quoteTaken(const QUuid& linkCardID) const override;
    void recordLinkVisit(const QUuid& cardID, const QString& url, const std::optional<QString>& title) override;
    std::optional<LinkPreview> linkPreview(const QString& address) const override;
    std::optional<LinkStartData> linkStartData(const std::optional<QUuid>& boardID) const override;
    std::optional<CanvasPortalSnapshot> portalSnapshot(const QUuid& canvasID) const override;
    void setLinkStartingPoint(const QUuid& cardID) override;
    void clearLinkHistory(const QUuid& cardID) override;
    // The store keeps no reading places yet, so they live here for the session.
    std::optional<ReadingPlace> readingPlace(const QUuid& cardID) const override;
    void setReadingPlace(const QUuid& cardID, const ReadingPlace& place) override;

    // Hooks installed on the store.
    void setPersistenceFlushHook(std::function<void()> hook) override;
    void setOpenCardsAtQuitHook(std::function<QList<QUuid>()> hook) override;
    void setPasteAnchorProvider(std::function<std::optional<QPointF>()> provider) override;

    // The cards the canvas had open when the app quits; empty without a hook. The store has
    // no field for this yet, so the application asks the model.
    QList<QUuid> openCardsAtQuit() const;

private:
    void connectStore();
    // Applies a change to one card of the store; nothing when the card is gone.
    void editCard(const QUuid& id, const std::function<void(VelmCard&)>& edit);

    QPointer<VelmStore> m_store;
    std::function<QList<QUuid>()> m_openCardsAtQuit;
    QHash<QUuid, ReadingPlace> m_readingPlaces;
    // Each app's icon name, read from its desktop entry once: every pass asks for the tags.
    mutable std::map<ExternalAIOpener, QString> m_appIconNames;
    // Keeps the canvas's days between passes; reading them fills its cache.
    std::unique_ptr<VelmStore_Timeline> m_timeline;
};

}  // namespace tivorel
