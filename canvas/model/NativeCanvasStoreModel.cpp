#include "canvas/model/NativeCanvasStoreModel.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/CardProperties.h"
#include "store/core/VelmStore_Relations.h"
#include "store/boards/VelmStore_BoardCardMoves.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/boards/VelmStore_CanvasCardMoves.h"
#include "store/boards/VelmStore_CanvasMiniature.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/content/VelmStore_Checklists.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/content/VelmStore_ImageFraming.h"
#include "store/content/VelmStore_PaperTidy.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/CardListRules.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_Timeline.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/files/ExtractedTextStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/capture/VelmStore_WebCapture.h"
#include "store/files/VelmStore_CanvasIntake.h"
#include "store/layout/CanvasMovingState.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMembership.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/links/VelmStore_LinkNavigation.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "store/links/VelmStore_LinkStartPage.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/ExternalAIOpener.h"
#include "store/services/VelmStore_Services.h"

#include <QDir>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tivorel {

NativeCanvasStoreModel::NativeCanvasStoreModel(VelmStore* store, QObject* parent)
    : NativeCanvasModel(parent)
    , m_store(store)
{
    if (m_store)
        m_timeline = std::make_unique<VelmStore_Timeline>(*m_store);
    connectStore();
}

NativeCanvasStoreModel::~NativeCanvasStoreModel()
{
    // The hooks point into a canvas that is going away with this model.
    if (m_store) {
        m_store->onPersistenceFlush = {};
        m_store->canvasPasteAnchorProvider = {};
    }
}

void NativeCanvasStoreModel::connectStore()
{
    if (!m_store)
        return;
    // Everything the canvas draws from: one update pass follows any of these.
    const auto signalsTheCanvasShows = {
        &VelmStore::cardsChanged,
        &VelmStore::boardsChanged,
        &VelmStore::relationsChanged,
        &VelmStore::aiClustersChanged,
        &VelmStore::externalChangesChanged,
        &VelmStore::activeBoardIDChanged,
        &VelmStore::libraryRootURLChanged,
        &VelmStore::selectedIDChanged,
        &VelmStore::editingInPlaceCardIDChanged,
        &VelmStore::filledCardIDChanged,
        &VelmStore::cardFocusRequestChanged,
        &VelmStore::freshCardIDsChanged,
        &VelmStore::layoutAnimationTokenChanged,
        &VelmStore::viewRestoreTokenChanged,
        &VelmStore::cardAppearanceRevisionChanged,
        &VelmStore::tidyRevisionChanged,
        &VelmStore::linkPreviewRevisionChanged,
        &VelmStore::documentTextRevisionChanged,
        &VelmStore::queryChanged,
        &VelmStore::timelineSelectionChanged,
        &VelmStore::freshClusterIDsChanged,
        &VelmStore::clusterAwaitingRaiseChanged,
    };
    for (auto signal : signalsTheCanvasShows)
        connect(m_store, signal, this, &NativeCanvasModel::changed);
    connect(m_store, &VelmStore::multiSelectionChanged, this, &NativeCanvasModel::multiSelectionChanged);
    connect(&m_store->preferences(), &Preferences::showsCanvasMinimapChanged, this, &NativeCanvasModel::changed);
    // The store going away empties the canvas: every read now answers the neutral value.
    connect(m_store, &QObject::destroyed, this, &NativeCanvasModel::changed);
}

// ---- Published state

QList<VelmCard> NativeCanvasStoreModel::visibleCards() const
{
    // The cards of the canvas on screen that pass the search text's kind and duplicate filters.
    return m_store ? m_store->visibleCards() : QList<VelmCard>{};
}

std::optional<VelmCard> NativeCanvasStoreModel::card(const QUuid& id) const
{
    return m_store ? m_store->card(id) : std::nullopt;
}

QList<VelmCard> NativeCanvasStoreModel::recentFirstCards() const
{
    if (!m_store)
        return {};
    // In Recently Deleted the newest is the card deleted last; a card without its record there
    // falls back to when it was made.
    if (!m_store->activeCanvas().isViewingRecentlyDeleted())
        return CardListRules::recentFirst(visibleCards(), [](const VelmCard& card) { return card.createdAt; });
    const VelmStore_RecentlyDeleted& bin = m_store->library().recentlyDeleted();
    return CardListRules::recentFirst(visibleCards(),
                                      [&bin](const VelmCard& card) { return bin.deletionTime(card); });
}

std::optional<QUuid> NativeCanvasStoreModel::activeBoardID() const
{
    return m_store ? m_store->activeBoardID() : std::nullopt;
}

std::optional<QUuid> NativeCanvasStoreModel::selectedID() const
{
    return m_store ? m_store->selectedID() : std::nullopt;
}

QSet<QUuid> NativeCanvasStoreModel::multiSelection() const
{
    return m_store ? m_store->multiSelection() : QSet<QUuid>{};
}

QList<QUuid> NativeCanvasStoreModel::waitingAgentCardsOfSelection() const
{
    return m_store ? CardListRules::waitingAgentCards(m_store->cards(), m_store->multiSelection()) : QList<QUuid>{};
}

std::optional<QSet<QUuid>> NativeCanvasStoreModel::litCardIDs() const
{
    return m_store && m_timeline ? m_timeline->litCardIDs() : std::nullopt;
}

QSet<QUuid> NativeCanvasStoreModel::freshCardIDs() const
{
    return m_store ? m_store->freshCardIDs() : QSet<QUuid>{};
}

int NativeCanvasStoreModel::layoutAnimationToken() const { return m_store ? m_store->layoutAnimationToken() : 0; }

int NativeCanvasStoreModel::tidyRevision() const { return m_store ? m_store->tidyRevision() : 0; }

int NativeCanvasStoreModel::linkPreviewRevision() const { return m_store ? m_store->linkPreviewRevision() : 0; }

int NativeCanvasStoreModel::documentTextRevision() const { return m_store ? m_store->documentTextRevision() : 0; }

int NativeCanvasStoreModel::cardAppearanceRevision() const
{
    return m_store ? m_store->cardAppearanceRevision() : 0;
}

int NativeCanvasStoreModel::viewRestoreToken() const { return m_store ? m_store->viewRestoreToken() : 0; }

std::optional<CanvasFocusRequest> NativeCanvasStoreModel::cardFocusRequest() const
{
    if (!m_store || !m_store->cardFocusRequest())
        return std::nullopt;
    const CardFocusRequest& r = *m_store->cardFocusRequest();
    // The canvas only compares tokens for inequality, so folding the wide token is safe.
    return CanvasFocusRequest{r.cardID, int(r.token), r.toLeftOpen, r.flies};
}

bool NativeCanvasStoreModel::showsCanvasMinimap() const
{
    return m_store && m_store->preferences().showsCanvasMinimap();
}

bool NativeCanvasStoreModel::isViewingRecentlyDeleted() const
{
    return m_store && m_store->activeCanvas().isViewingRecentlyDeleted();
}

QList<QUuid> NativeCanvasStoreModel::groupMembers(const QUuid& cardID) const
{
    if (!m_store)
        return {};
    for (const AISuggestedCluster& group : m_store->aiClusters()) {
        if (group.cardIDs.contains(cardID))
            return group.cardIDs;
    }
    return {};
}

// ---- View states

CanvasViewState NativeCanvasStoreModel::viewState(const std::optional<QUuid>& board) const
{
    return m_store ? m_store->viewStateFeature().viewState(board) : CanvasViewState{};
}

void NativeCanvasStoreModel::updateViewState(const std::optional<QUuid>& board, const CanvasViewport& viewport,
                                             double zoom)
{
    if (m_store)
        m_store->viewStateFeature().updateViewState(board, viewport, zoom);
}

void NativeCanvasStoreModel::setCanvasViewport(const CanvasViewport& viewport)
{
    if (m_store && viewport.isFinite())
        m_store->setCanvasViewport(viewport);
}

std::optional<CanvasViewport> NativeCanvasStoreModel::canvasViewport() const
{
    return m_store ? m_store->canvasViewport() : std::nullopt;
}

void NativeCanvasStoreModel::noteViewport(QPointF canvasTopLeft, double magnification)
{
    if (m_store)
        m_store->canvasMoving().noteViewport(canvasTopLeft.x(), canvasTopLeft.y(), magnification, Clock::now());
}

// ---- Selection and activation

void NativeCanvasStoreModel::setSelectedID(const std::optional<QUuid>& id)
{
    if (m_store)
        m_store->setSelectedID(id);
}

void NativeCanvasStoreModel::clearMultiSelection()
{
    if (m_store)
        m_store->selection().clearMultiSelection();
}

void NativeCanvasStoreModel::toggleMultiSelection(const QUuid& id)
{
    if (m_store)
        m_store->selection().toggleMultiSelection(id);
}

void NativeCanvasStoreModel::setMultiSelection(const QSet<QUuid>& ids)
{
    if (m_store && m_store->multiSelection() != ids)
        m_store->setMultiSelection(ids);
}

void NativeCanvasStoreModel::selectCards(const QRectF& canvasRect, bool adding)
{
    if (!m_store)
        return;
    const QRectF area = canvasRect.normalized();
    QSet<QUuid> ids = adding ? m_store->multiSelection() : QSet<QUuid>{};
    // Read through a const list: iterating the returned copy as it is would detach it and copy
    // every card of the canvas at each step of a sweep.
    const QList<VelmCard> cards = visibleCards();
    for (const VelmCard& card : cards) {
        if (QRectF(card.x, card.y, card.width, card.height).intersects(area))
            ids.insert(card.id);
    }
    // The store announces only a real change.
    m_store->setMultiSelection(ids);
}

void NativeCanvasStoreModel::endEditingInPlace()
{
    if (m_store)
        m_store->setEditingInPlaceCardID(std::nullopt);
}

void NativeCanvasStoreModel::beginCardDrag(const QUuid& id)
{
    if (m_store)
        m_store->groupingMembership().beginCardDrag(id);
}

std::optional<QUuid> NativeCanvasStoreModel::cardAbsorbingDrop(const QUuid& draggedID, QPointF hand) const
{
    return m_store ? m_store->groupingMembership().cardAbsorbingDrop(draggedID, hand) : std::nullopt;
}

void NativeCanvasStoreModel::setCardUnderTheHand(const std::optional<QUuid>& id)
{
    if (m_store)
        m_store->setCardUnderTheHand(id);
}

void NativeCanvasStoreModel::setFilledCardID(const std::optional<QUuid>& id)
{
    if (m_store && m_store->filledCardID() != id)
        m_store->setFilledCardID(id);
}

void NativeCanvasStoreModel::markSeen(const QUuid& cardID)
{
    if (m_store)
        m_store->activeCanvas().markSeenCard(cardID);
}

double NativeCanvasStoreModel::readingZoom(const QUuid& cardID) const
{
    return m_store ? m_store->preferences().readingZoom(cardID) : 1.0;
}

void NativeCanvasStoreModel::setReadingZoom(double zoom, const QUuid& cardID)
{
    if (m_store)
        m_store->preferences().setReadingZoom(zoom, cardID);
}

// ---- Relations and navigation

QList<CardRelation> NativeCanvasStoreModel::relationsOnActiveBoard() const
{
    if (!m_store)
        return {};
    QSet<QUuid> here;
    for (const VelmCard& card : m_store->cards()) {
        if (card.boardID == m_store->activeBoardID())
            here.insert(card.id);
    }
    const auto onThisCanvas = [&](const CardRelation& r) {
        return here.contains(r.source.cardID) && here.contains(r.target.cardID);
    };
    QList<CardRelation> confirmed, proposed;
    for (const CardRelation& r : m_store->relations()) {
        if (!onThisCanvas(r))
            continue;
        if (r.status == RelationStatus::confirmed)
            confirmed.append(r);
        else if (r.status == RelationStatus::proposed && r.origin == RelationOrigin::agent)
            proposed.append(r);
    }
    return confirmed + proposed;
}

bool NativeCanvasStoreModel::linesAlwaysShown() const
{
    if (!m_store || !m_store->activeBoardID())
        return false;
    for (const VelmBoard& board : m_store->boards()) {
        if (board.id == *m_store->activeBoardID())
            return board.linesAlwaysShown.value_or(false);
    }
    return false;
}

void NativeCanvasStoreModel::connectCards(const QUuid& from, const QUuid& to)
{
    if (m_store)
        m_store->relationOps().connect(from, to);
}

void NativeCanvasStoreModel::setRelationLabel(const std::optional<RelationLabel>& label, const QUuid& relationID)
{
    if (m_store)
        m_store->relationOps().setLabel(label, relationID);
}

void NativeCanvasStoreModel::setRelationNote(const QString& note, const QUuid& relationID)
{
    if (m_store)
        m_store->relationOps().setNote(note, relationID);
}

void NativeCanvasStoreModel::removeRelation(const QUuid& relationID)
{
    if (m_store)
        m_store->relationOps().removeRelation(relationID);
}

void NativeCanvasStoreModel::acceptProposedRelation(const QUuid& relationID)
{
    if (m_store)
        m_store->relationOps().acceptAgentLink(relationID);
}

void NativeCanvasStoreModel::declineProposedRelation(const QUuid& relationID)
{
    if (m_store)
        m_store->relationOps().declineAgentLink(relationID);
}

std::optional<QUuid> NativeCanvasStoreModel::linkedSource(const QUuid& cardID) const
{
    const std::optional<VelmCard> card = this->card(cardID);
    return card ? card->linkedSourceCardID : std::nullopt;
}

void NativeCanvasStoreModel::revealCard(const QUuid& cardID)
{
    if (m_store)
        m_store->boardOps().summary().revealCard(cardID);
}

void NativeCanvasStoreModel::moveCardsKeepingMoves(const QList<QUuid>& ids, const std::optional<QUuid>& board)
{
    if (m_store)
        m_store->boardOps().cardMoves().moveCardsKeepingMoves(ids, board);
}

QList<CardRelation> NativeCanvasStoreModel::agentRelationsFrom(const QUuid& cardID) const
{
    QList<CardRelation> out;
    if (!m_store)
        return out;
    for (const CardRelation& r : m_store->relations()) {
        if (r.origin == RelationOrigin::agent && r.source.cardID == cardID)
            out.append(r);
    }
    return out;
}

std::optional<QString> NativeCanvasStoreModel::agentAuthorOf(const QString& body) const
{
    if (!m_store || !m_store->agentAuthorOf)
        return std::nullopt;
    return m_store->agentAuthorOf(body);
}

// ---- The multi-selection

bool NativeCanvasStoreModel::canGroupSelection() const
{
    return m_store && m_store->grouping().canGroupSelection();
}

void NativeCanvasStoreModel::groupSelectedCards()
{
    if (m_store)
        m_store->grouping().groupSelectedCards();
}

QSet<QUuid> NativeCanvasStoreModel::clustersTouchingSelection() const
{
    QSet<QUuid> ids;
    if (!m_store)
        return ids;
    for (const AISuggestedCluster& group : m_store->grouping().clustersTouchingSelection())
        ids.insert(group.id);
    return ids;
}

void NativeCanvasStoreModel::ungroupClusters(const QSet<QUuid>& groupIDs)
{
    if (m_store)
        m_store->grouping().ungroupClusters(groupIDs);
}

void NativeCanvasStoreModel::tidySelectedCards()
{
    if (m_store)
        m_store->layoutTidy().tidySelectedCards();
}

bool NativeCanvasStoreModel::canMoveSelectionIntoNewCanvas() const
{
    return m_store && m_store->boardOps().canvasCardMoves().canMoveSelectionIntoNewCanvas();
}

void NativeCanvasStoreModel::moveSelectionIntoNewCanvas()
{
    if (m_store)
        m_store->boardOps().canvasCardMoves().moveSelectionIntoNewCanvas();
}

void NativeCanvasStoreModel::duplicateSelectedCards()
{
    if (m_store)
        m_store->duplication().duplicateSelectedCards();
}

QList<CanvasDestination> NativeCanvasStoreModel::boardsCardsCanMoveTo() const
{
    QList<CanvasDestination> out;
    if (!m_store)
        return out;
    for (const BoardMatch& match : m_store->boardOps().summary().boardsCardsCanMoveTo(m_store->activeBoardID()))
        out.append({match.id, match.name});
    return out;
}

void NativeCanvasStoreModel::deleteSelectedCards()
{
    if (m_store)
        m_store->library().deleting().deleteSelectedCards();
}

void NativeCanvasStoreModel::restoreSelectedFromTrash()
{
    if (m_store)
        m_store->library().puttingBack().restoreSelectedFromTrash();
}

void NativeCanvasStoreModel::setWorkspaceNotice(const QString& message)
{
    if (m_store)
        m_store->setWorkspaceNotice(message);
}

void NativeCanvasStoreModel::showToast(const QString& text)
{
    if (!m_store)
        return;
    Toast toast;
    toast.text = text;
    m_store->setToast(toast);
}

void NativeCanvasStoreModel::restoreFromTrash(const QUuid& id)
{
    if (m_store)
        m_store->library().puttingBack().restoreFromTrash(id);
}

QString NativeCanvasStoreModel::recentlyDeletedName() const { return VelmStore_RecentlyDeleted::recentlyDeletedName(); }

bool NativeCanvasStoreModel::moveToTrashAfterAsking(const QSet<QUuid>& ids)
{
    return m_store && m_store->library().puttingBack().moveToTrashAfterAsking(ids);
}

void NativeCanvasStoreModel::keepAgentCards(const QList<QUuid>& ids)
{
    // Keeping an agent's card settles it: it no longer waits for keep or discard.
    for (const QUuid& id : ids)
        editCard(id, [](VelmCard& c) { c.agentPending.reset(); });
}

// ---- Changing cards

void NativeCanvasStoreModel::editCard(const QUuid& id, const std::function<void(VelmCard&)>& edit)
{
    if (!m_store)
        return;
    std::optional<VelmCard> card = m_store->card(id);
    if (!card)
        return;
    edit(*card);
    m_store->setCard(*card);
}

void NativeCanvasStoreModel::moveSelection(const QUuid& anchor, QPointF canvasPoint)
{
    if (!m_store || !std::isfinite(canvasPoint.x()) || !std::isfinite(canvasPoint.y()))
        return;
    // The layout moves the other picked cards along and registers one undo step.
    m_store->layout().moveSelection(anchor, canvasPoint);
}

void NativeCanvasStoreModel::duplicateCard(const QUuid& id, std::optional<QPointF> at)
{
    if (m_store)
        m_store->layout().duplicateCard(id, at);
}

void NativeCanvasStoreModel::updateFrame(const QUuid& id, const QRectF& frame)
{
    const bool usable = std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
                        && std::isfinite(frame.height()) && frame.width() > 0 && frame.height() > 0;
    if (!usable || !m_store)
        return;
    m_store->layout().updateFrame(id, frame.x(), frame.y(), frame.width(), frame.height());
}

void NativeCanvasStoreModel::deleteCard(const QUuid& id)
{
    if (m_store)
        m_store->library().deleting().deleteCard(id);
}

void NativeCanvasStoreModel::keepExternalChange(const QUuid& cardID)
{
    if (m_store)
        m_store->library().outsideChanges().keepExternalChange(cardID);
}

void NativeCanvasStoreModel::restoreExternalChange(const QUuid& cardID)
{
    if (m_store)
        m_store->library().outsideChanges().restoreExternalChange(cardID);
}

std::optional<OutsideEditTag> NativeCanvasStoreModel::outsideEditLabel(const QUuid& cardID) const
{
    if (!m_store)
        return std::nullopt;
    const auto label = m_store->library().outsideChanges().outsideEditLabel(cardID);
    if (!label)
        return std::nullopt;
    if (!label->app)
        return OutsideEditTag{label->text, {}};
    // The icon of the app as installed here, read from its desktop entry.
    auto icon = m_appIconNames.find(*label->app);
    if (icon == m_appIconNames.end())
        icon = m_appIconNames.emplace(*label->app, ExternalAIOpeners::iconName(*label->app)).first;
    return OutsideEditTag{label->text, icon->second};
}

std::optional<OutsideEditMarks::Comparison> NativeCanvasStoreModel::outsideEditComparison(const QUuid& cardID) const
{
    return m_store ? m_store->library().outsideChanges().outsideEditComparison(cardID) : std::nullopt;
}

void NativeCanvasStoreModel::updateImageTransform(const QUuid& id, double scale, double offsetX, double offsetY)
{
    if (m_store)
        m_store->imageFraming().updateImageTransform(id, scale, offsetX, offsetY);
}

void NativeCanvasStoreModel::fitCardToImage(const QUuid& id)
{
    if (m_store)
        m_store->imageFraming().fitCardToImage(id);
}

void NativeCanvasStoreModel::savePreviewZoom(const QUuid& id, double zoom)
{
    if (m_store)
        m_store->imageFraming().savePreviewZoom(id, zoom);
}

void NativeCanvasStoreModel::keepCurrentAfterClash(const QUuid& cardID)
{
    // The clash list is the record of what was lost; keeping the card as it is clears it.
    editCard(cardID, [](VelmCard& c) { c.syncClashes.reset(); });
}

void NativeCanvasStoreModel::keepBothAfterConflict(const QUuid& cardID)
{
    if (m_store)
        m_store->activeCanvas().keepBothAfterConflict(cardID);
}

void NativeCanvasStoreModel::openBoardFolder(const QUuid& boardID)
{
    if (m_store)
        m_store->library().openBoardFolder(boardID);
}

void NativeCanvasStoreModel::update(const VelmCard& card)
{
    // The card-text feature keeps block ids, stamps the edit time and writes the note's file.
    if (m_store)
        m_store->cardText().update(card);
}

void NativeCanvasStoreModel::commitTextEdit(const QUuid& id, const QString& previousBody, const QString& currentBody)
{
    if (m_store)
        m_store->cardText().commitTextEdit(id, previousBody, currentBody);
}

void NativeCanvasStoreModel::tickToDo(const QUuid& id, int index, bool shownDone)
{
    if (!m_store)
        return;
    // Only the item the view showed, in the state it showed, is ticked: a stale view changes nothing.
    const QList<CardTodo> todos = m_store->checklists().todos(id);
    if (index < 0 || index >= todos.size() || todos[index].checked != shownDone)
        return;
    m_store->checklists().setTodo(id, todos[index].blockID, !shownDone, todos[index].text);
}

bool NativeCanvasStoreModel::addToDo(const QUuid& id, const QString& words)
{
    if (!m_store)
        return false;
    // After the last item, anchored by its text so a card changed meanwhile is not written.
    const QList<CardTodo> todos = m_store->checklists().todos(id);
    const std::optional<QUuid> after = todos.isEmpty() ? std::nullopt : std::optional(todos.last().blockID);
    const std::optional<QString> anchor = todos.isEmpty() ? std::nullopt : std::optional(todos.last().text);
    return m_store->checklists().addTodo(id, after, anchor, words) == TodoWrite::written;
}

void NativeCanvasStoreModel::addText(QPointF canvasPoint)
{
    if (m_store)
        m_store->addText(canvasPoint);
}

void NativeCanvasStoreModel::addTodoCard(QPointF canvasPoint)
{
    if (m_store)
        m_store->addTodoCard(canvasPoint);
}

void NativeCanvasStoreModel::addLink(QPointF canvasPoint)
{
    if (m_store)
        m_store->addLink(canvasPoint);
}

void NativeCanvasStoreModel::chooseImages(QPointF canvasPoint)
{
    if (m_store)
        m_store->chooseImages(canvasPoint);
}

void NativeCanvasStoreModel::chooseFiles(QPointF canvasPoint)
{
    if (m_store)
        m_store->library().addingFiles().chooseFiles(std::nullopt, L("添加文件"), canvasPoint);
}

void NativeCanvasStoreModel::chooseFolder(QPointF canvasPoint)
{
    if (m_store)
        m_store->canvasIntake().chooseFolder(L("添加文件夹"), canvasPoint);
}

bool NativeCanvasStoreModel::dropOnCanvas(const QMimeData* mime, QPointF canvasPoint)
{
    return m_store && m_store->canvasIntake().dropOnCanvas(mime, canvasPoint);
}

bool NativeCanvasStoreModel::canDropOnCanvas(const QMimeData* mime) const
{
    return m_store && VelmStore_CanvasIntake::canTake(mime);
}

void NativeCanvasStoreModel::addCapturedLink(const QString& address, const std::optional<QString>& title, QPointF at,
                                             const std::optional<QUuid>& from)
{
    if (m_store)
        m_store->canvasIntake().addCapturedLink(address, title, at, from);
}

void NativeCanvasStoreModel::saveWebPage(const QString& address, const std::optional<QString>& title,
                                         const QString& pageText, QPointF at, const std::optional<QUuid>& from)
{
    if (m_store)
        m_store->webCapture().saveWebPage(address, title, pageText, at, from);
}

void NativeCanvasStoreModel::saveWebSelection(const QString& text, const QString& address,
                                              const std::optional<QString>& title, QPointF at,
                                              const std::optional<QUuid>& from, bool placedByHand)
{
    if (m_store)
        m_store->webCapture().saveWebSelection(text, address, title, at, from, placedByHand);
}

void NativeCanvasStoreModel::addHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                                                const std::optional<QString>& pageTitle,
                                                const std::optional<QUuid>& from)
{
    if (m_store)
        m_store->webCapture().addHarvestedImages(images, pageURL, pageTitle, from);
}

bool NativeCanvasStoreModel::saveWebImage(const QByteArray& data, QPointF at, const std::optional<QUuid>& from)
{
    if (!m_store)
        return false;
    const std::optional<QUuid> id = m_store->webCapture().addImage(data, at, from);
    if (!id)
        return false;
    // The picture's own toast says where it went and can take it back.
    Toast toast;
    toast.text = L("已存到「%@」", m_store->boardOps().summary().nameOfBoard(m_store->activeBoardID()));
    toast.undoCardID = *id;
    m_store->setToast(toast);
    return true;
}

void NativeCanvasStoreModel::addPDF(const QByteArray& data, const QString& pageURL, const std::optional<QString>& title,
                                    const std::optional<QUuid>& from)
{
    if (m_store)
        m_store->webCapture().addPDF(data, pageURL, title, from);
}

void NativeCanvasStoreModel::recordPageText(const QUuid& cardID, const QString& url, const QString& text)
{
    if (m_store)
        m_store->webCapture().recordPageText(cardID, url, text);
}

void NativeCanvasStoreModel::copyCardContent(const QUuid& cardID)
{
    if (m_store)
        m_store->cardCopying().copyCardContent(cardID);
}

void NativeCanvasStoreModel::renameCard(const QUuid& id, const QString& name)
{
    if (m_store)
        m_store->cardTitles().renameCard(id, name);
}

void NativeCanvasStoreModel::setCardColor(const QUuid& id, std::optional<int> colorIndex)
{
    if (m_store)
        m_store->cardTitles().setCardColor(id, colorIndex ? std::optional<qint64>(*colorIndex) : std::nullopt);
}

void NativeCanvasStoreModel::setSidebarDropHighlight(const std::optional<QString>& rowKey)
{
    if (m_store)
        m_store->setSidebarDropHighlight(rowKey);
}

void NativeCanvasStoreModel::setPreviewOpen(const QUuid& id, bool open)
{
    if (m_store)
        m_store->imageFraming().setPreviewOpen(id, open);
}

void NativeCanvasStoreModel::enterCanvas(const QUuid& boardID)
{
    if (m_store)
        m_store->setActiveBoardID(boardID);
}

// ---- Group boxes

QList<CanvasGroupBox> NativeCanvasStoreModel::groupBoxes(const QSet<QUuid>& shownIDs) const
{
    if (!m_store)
        return {};
    QList<CanvasGroupBox> boxes;
    QSet<QUuid> seen;
    const QSet<QUuid>& fresh = m_store->freshClusterIDs();
    for (const AISuggestedCluster& group : m_store->aiClusters()) {
        // A repeated group keeps its first box.
        if (seen.contains(group.id))
            continue;
        const std::optional<CanvasViewport> frame = m_store->grouping().clusterFrame(group, std::nullopt, shownIDs);
        if (!frame)
            continue;
        seen.insert(group.id);
        const int shown =
            int(std::count_if(group.cardIDs.cbegin(), group.cardIDs.cend(), [&](const QUuid& id) { return shownIDs.contains(id); }));
        boxes.append(CanvasGroupBox{group.id, group.name, frame->rect(), group.cardIDs, int(group.cardIDs.size()), shown,
                                    group.colorIndex, group.holdsAIOutput, fresh.contains(group.id)});
    }
    return boxes;
}

std::optional<QUuid> NativeCanvasStoreModel::takeGroupAwaitingRaise()
{
    if (!m_store)
        return std::nullopt;
    const std::optional<QUuid> id = m_store->clusterAwaitingRaise();
    if (id)
        m_store->setClusterAwaitingRaise(std::nullopt);
    return id;
}

void NativeCanvasStoreModel::tidyGroup(const QUuid& groupID)
{
    if (m_store)
        m_store->layoutTidy().tidyCluster(groupID);
}

void NativeCanvasStoreModel::renameAICluster(const QUuid& groupID, const QString& name)
{
    if (m_store)
        m_store->grouping().renameAICluster(groupID, name);
}

void NativeCanvasStoreModel::deleteGroup(const QUuid& groupID)
{
    if (m_store)
        m_store->grouping().deleteCluster(groupID);
}

void NativeCanvasStoreModel::moveGroup(const QUuid& groupID, QPointF by)
{
    if (m_store && !by.isNull())
        m_store->groupingMoves().moveCluster(groupID, by.x(), by.y());
}

void NativeCanvasStoreModel::markGroupSeen(const QUuid& groupID)
{
    if (!m_store || !m_store->freshClusterIDs().contains(groupID))
        return;
    QSet<QUuid> fresh = m_store->freshClusterIDs();
    fresh.remove(groupID);
    m_store->setFreshClusterIDs(fresh);
}

// ---- The canvas menu

void NativeCanvasStoreModel::tidyCanvas()
{
    if (m_store)
        m_store->layoutTidy().tidy({});
}

bool NativeCanvasStoreModel::isTidied() const { return m_store && m_store->isTidied(); }

void NativeCanvasStoreModel::scatter()
{
    if (m_store)
        m_store->layoutTidy().scatter();
}

bool NativeCanvasStoreModel::hasGroups() const { return m_store && !m_store->aiClusters().isEmpty(); }

void NativeCanvasStoreModel::clearGroups()
{
    if (!m_store)
        return;
    QSet<QUuid> ids;
    for (const AISuggestedCluster& group : m_store->aiClusters())
        ids.insert(group.id);
    if (!ids.isEmpty())
        m_store->grouping().ungroupClusters(ids);
}

void NativeCanvasStoreModel::openCanvasFolder()
{
    if (m_store)
        m_store->library().openBoardFolder(m_store->activeBoardID());
}

int NativeCanvasStoreModel::recentlyDeletedCount() const
{
    return m_store ? m_store->library().recentlyDeleted().recentlyDeletedCount() : 0;
}

void NativeCanvasStoreModel::showRecentlyDeleted()
{
    if (m_store)
        m_store->library().puttingBack().openRecentlyDeleted();
}

bool NativeCanvasStoreModel::recentlyDeletedNoteDismissed() const
{
    return m_store && m_store->preferences().recentlyDeletedNoteDismissed();
}

void NativeCanvasStoreModel::showRecentlyDeletedNote()
{
    if (m_store)
        m_store->preferences().setRecentlyDeletedNoteDismissed(false);
}

bool NativeCanvasStoreModel::emptyRecentlyDeletedAfterAsking()
{
    if (!m_store)
        return false;
    const int count = m_store->library().recentlyDeleted().recentlyDeletedCount();
    // Emptying cannot be undone: without someone to ask, nothing is deleted for good.
    if (count <= 0 || !m_store->confirmEmptyingTrash || !m_store->confirmEmptyingTrash(count))
        return false;
    m_store->library().puttingBack().emptyTrash(std::nullopt);
    m_store->selection().clearMultiSelection();
    return true;
}

QString NativeCanvasStoreModel::searchQuery() const { return m_store ? m_store->query() : QString(); }

void NativeCanvasStoreModel::clearSearch()
{
    if (m_store)
        m_store->setQuery(QString());
}

bool NativeCanvasStoreModel::canBackUpALevel() const
{
    return m_store && m_store->boardOps().canvasCards().canBackUpALevel();
}

void NativeCanvasStoreModel::backUpALevel()
{
    if (m_store)
        m_store->boardOps().canvasCards().backUpALevel();
}

std::optional<QString> NativeCanvasStoreModel::libraryRoot() const
{
    return m_store ? m_store->libraryRootURL() : std::nullopt;
}

std::optional<QString> NativeCanvasStoreModel::imageDirectory() const
{
    return m_store ? std::optional<QString>(m_store->imageDirectory()) : std::nullopt;
}

std::optional<QString> NativeCanvasStoreModel::documentText(const QUuid& cardID) const
{
    // The cache of read text belongs to the app's services; a store made without them has none.
    if (!m_store || !m_store->services())
        return std::nullopt;
    return m_store->services()->documentText().text(cardID);
}

std::optional<QString> NativeCanvasStoreModel::referencedFile(const QUuid& cardID) const
{
    // Only the library records a reference with its bookmark: a card pasted from elsewhere
    // loses the bookmark, so a path it names is never taken for the person's own file.
    const std::optional<VelmCard> card = this->card(cardID);
    if (!card || !card->isExternalFileReference.value_or(false) || !card->fileBookmarkData || !card->filePath
        || card->filePath->isEmpty())
        return std::nullopt;
    return card->filePath;
}

// ---- Note text

QString NativeCanvasStoreModel::displayBody(const VelmCard& card) const
{
    return m_store ? m_store->paperTidy().tidied(card).value_or(card.body) : card.body;
}

std::optional<bool> NativeCanvasStoreModel::tidyChoice(const QUuid& cardID) const
{
    const std::optional<VelmCard> card = this->card(cardID);
    if (!m_store || !card || !m_store->paperTidy().canTidy(*card))
        return std::nullopt;
    return card->tidyShowsOriginal.value_or(false);
}

void NativeCanvasStoreModel::toggleShowsOriginal(const QUuid& cardID)
{
    if (m_store)
        m_store->paperTidy().toggleShowsOriginal(cardID);
}

void NativeCanvasStoreModel::keepTidyFormat(const QUuid& cardID)
{
    if (m_store)
        m_store->paperTidy().keepTidyFormat(cardID);
}

std::optional<bool> NativeCanvasStoreModel::todoFaceChoice(const QUuid& cardID) const
{
    const std::optional<VelmCard> card = this->card(cardID);
    if (!m_store || !card || card->kind != CardKind::text)
        return std::nullopt;
    if (card->face == QStringLiteral("todo"))
        return false;
    return m_store->checklists().canBecomeTodoCard(cardID) ? std::optional<bool>(true) : std::nullopt;
}

void NativeCanvasStoreModel::setTodoFace(const QUuid& cardID, bool todo)
{
    if (m_store)
        m_store->checklists().setTodoFace(todo, cardID);
}

void NativeCanvasStoreModel::moveBlock(const QUuid& cardID, int line, int gap, const QString& expectedLine)
{
    if (m_store && line >= 0 && gap >= 0)
        m_store->checklists().moveBlock(cardID, line, gap, expectedLine);
}

void NativeCanvasStoreModel::correctTime(const QUuid& cardID, const QString& phrase, const QString& value)
{
    if (!m_store || !m_store->card(cardID))
        return;
    static const QString setByHand = QStringLiteral("(set by hand)");
    static const QString notATime = QStringLiteral("not a time");
    CardProperties::Times times = m_store->cardProperties().cardTimes(cardID);
    if (phrase == setByHand && value == notATime)
        times.remove(setByHand);
    else
        times.insert(phrase, value);
    m_store->cardProperties().setCardProperties(cardID, std::nullopt, times,
                                                value == notATime ? L("不是时间") : L("改日期"));
}

void NativeCanvasStoreModel::projectTextBlocks(const QUuid& sourceCardID, const QList<QUuid>& blockIDs, QPointF at,
                                               bool independent)
{
    if (m_store && !blockIDs.isEmpty() && std::isfinite(at.x()) && std::isfinite(at.y()))
        m_store->projections().projectTextBlocks(sourceCardID, blockIDs, at, independent);
}

void NativeCanvasStoreModel::detachLinkedCard(const QUuid& cardID)
{
    if (m_store)
        m_store->projections().detachLinkedCard(cardID);
}

QList<QPair<QString, QUuid>> NativeCanvasStoreModel::citedCards(const QUuid& cardID) const
{
    QList<QPair<QString, QUuid>> out;
    const std::optional<VelmCard> card = this->card(cardID);
    if (!m_store || !card)
        return out;
    for (const QUuid& cited : card->citedCardIDs.value_or(QList<QUuid>{})) {
        if (const std::optional<VelmCard> other = m_store->card(cited))
            out.append({VelmStore_CardCopying::baseTitle(*other), cited});
    }
    return out;
}

QList<QPair<QString, QUuid>> NativeCanvasStoreModel::citingCards(const QUuid& cardID) const
{
    QList<QPair<QString, QUuid>> out;
    if (!m_store)
        return out;
    for (const VelmCard& other : m_store->cards()) {
        if (other.citedCardIDs && other.citedCardIDs->contains(cardID))
            out.append({VelmStore_CardCopying::baseTitle(other), other.id});
    }
    return out;
}

// ---- Links, sub-canvases and reading places

std::optional<QString> NativeCanvasStoreModel::navigateLink(const QUuid& id, const QString& input)
{
    return m_store ? m_store->linkNavigation().navigateLink(id, input) : std::nullopt;
}

std::optional<QString> NativeCanvasStoreModel::linkPreviewTitle(const QString& address) const
{
    const std::optional<LinkPreview> preview = linkPreview(address);
    if (!preview || preview->title.trimmed().isEmpty())
        return std::nullopt;
    return preview->title;
}

void NativeCanvasStoreModel::fetchLinkPreview(const QString& address, bool force)
{
    if (m_store && !address.trimmed().isEmpty())
        m_store->linkPreviews().fetchLinkPreview(address, force);
}

std::optional<QString> NativeCanvasStoreModel::quoteTaken(const QUuid& linkCardID) const
{
    return m_store ? m_store->linkStartPage().quoteTaken(linkCardID) : std::nullopt;
}

void NativeCanvasStoreModel::recordLinkVisit(const QUuid& cardID, const QString& url,
                                             const std::optional<QString>& title)
{
    if (m_store && !url.isEmpty())
        m_store->linkNavigation().recordLinkVisit(cardID, url, title);
}

std::optional<LinkPreview> NativeCanvasStoreModel::linkPreview(const QString& address) const
{
    if (!m_store)
        return std::nullopt;
    const LinkPreviewStore& previews = m_store->linkPreviews().linkPreviews();
    std::optional<LinkPreview> preview = previews.preview(address);
    // The store keeps file names in its picture folder; a face needs paths it can open.
    const QDir folder(previews.imageDirectory());
    for (std::optional<QString>* name : {preview ? &preview->imagePath : nullptr, preview ? &preview->iconPath : nullptr})
        if (name && *name && !name->value().isEmpty() && QDir::isRelativePath(name->value()))
            *name = folder.filePath(name->value());
    return preview;
}

std::optional<LinkStartData> NativeCanvasStoreModel::linkStartData(const std::optional<QUuid>& boardID) const
{
    return m_store ? std::optional<LinkStartData>(m_store->linkStartPage().linkStartData(boardID)) : std::nullopt;
}

std::optional<CanvasPortalSnapshot> NativeCanvasStoreModel::portalSnapshot(const QUuid& canvasID) const
{
    return m_store ? m_store->boardOps().miniature().canvasPortalSnapshot(canvasID) : std::nullopt;
}

void NativeCanvasStoreModel::setLinkStartingPoint(const QUuid& cardID)
{
    if (m_store)
        m_store->linkNavigation().setCurrentLinkAsStartingPoint(cardID);
}

void NativeCanvasStoreModel::clearLinkHistory(const QUuid& cardID)
{
    if (m_store)
        m_store->linkNavigation().clearLinkHistory(cardID);
}

std::optional<ReadingPlace> NativeCanvasStoreModel::readingPlace(const QUuid& cardID) const
{
    const auto it = m_readingPlaces.constFind(cardID);
    return it == m_readingPlaces.cend() ? std::nullopt : std::optional<ReadingPlace>(*it);
}

void NativeCanvasStoreModel::setReadingPlace(const QUuid& cardID, const ReadingPlace& place)
{
    m_readingPlaces.insert(cardID, place);
}

// ---- Hooks

void NativeCanvasStoreModel::setPersistenceFlushHook(std::function<void()> hook)
{
    if (m_store)
        m_store->onPersistenceFlush = std::move(hook);
}

void NativeCanvasStoreModel::setOpenCardsAtQuitHook(std::function<QList<QUuid>()> hook)
{
    m_openCardsAtQuit = std::move(hook);
}

void NativeCanvasStoreModel::setPasteAnchorProvider(std::function<std::optional<QPointF>()> provider)
{
    if (m_store)
        m_store->canvasPasteAnchorProvider = std::move(provider);
}

QList<QUuid> NativeCanvasStoreModel::openCardsAtQuit() const
{
    return m_openCardsAtQuit ? m_openCardsAtQuit() : QList<QUuid>{};
}

}  // namespace tivorel
