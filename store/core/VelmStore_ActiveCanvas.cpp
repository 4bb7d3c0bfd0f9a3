#include "store/core/VelmStore_ActiveCanvas.h"

#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/records/CanvasViewState.h"

#include <QSet>

namespace tivorel {

VelmStore_ActiveCanvas::VelmStore_ActiveCanvas(VelmStore& store)
    : m_store(store)
{
    // The signal fires only on a real change, so assigning the same canvas keeps its state.
    QObject::connect(&m_store, &VelmStore::activeBoardIDChanged, &m_store, [this] { activeBoardDidChange(); });
}

QList<AISuggestedCluster> VelmStore_ActiveCanvas::prunedClusters(const std::optional<QUuid>& boardID) const
{
    QSet<QUuid> onCanvas;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID)
            onCanvas.insert(card.id);
    }
    QList<AISuggestedCluster> kept;
    for (AISuggestedCluster cluster : m_store.aiClusterStates().value(boardKey(boardID))) {
        cluster.cardIDs.removeIf([&](const QUuid& id) { return !onCanvas.contains(id); });
        if (!cluster.cardIDs.isEmpty())
            kept.append(cluster);
    }
    return kept;
}

void VelmStore_ActiveCanvas::activeBoardDidChange()
{
    m_store.setAIClusters(prunedClusters(m_store.activeBoardID()));
    m_store.setMultiSelection({});
    m_store.setTimelineSelection(std::nullopt);
    m_store.setActiveCanvasViewID(std::nullopt);
    m_store.setAgentTour({});
}

void VelmStore_ActiveCanvas::switchToBoard(const std::optional<QUuid>& boardID)
{
    if (selectBoard)
        selectBoard(boardID);
    else
        m_store.setActiveBoardID(boardID);
}

bool VelmStore_ActiveCanvas::isViewingRecentlyDeleted() const
{
    if (!m_store.activeBoardID())
        return false;
    for (const VelmBoard& board : m_store.boards()) {
        if (board.role == VelmBoard::Role::recentlyDeleted)
            return board.id == *m_store.activeBoardID();
    }
    return false;
}

void VelmStore_ActiveCanvas::revealQuietCaptures()
{
    if (m_store.quietCaptureCount() < 1)
        return;
    if (m_store.activeBoardID())
        switchToBoard(std::nullopt);
    m_store.raiseViewRestoreToken();
    m_store.setQuietCaptureCount(0);
    if (setBadge)
        setBadge(std::nullopt);
}

void VelmStore_ActiveCanvas::markSeenCard(const QUuid& cardID)
{
    QSet<QUuid> fresh = m_store.freshCardIDs();
    if (fresh.remove(cardID))
        m_store.setFreshCardIDs(fresh);
}

void VelmStore_ActiveCanvas::markSeenCluster(const QUuid& clusterID)
{
    QSet<QUuid> fresh = m_store.freshClusterIDs();
    if (fresh.remove(clusterID))
        m_store.setFreshClusterIDs(fresh);
}

void VelmStore_ActiveCanvas::saveWorkingWindowFrame(const QUuid& cardID, const QRectF& frame)
{
    auto card = m_store.card(cardID);
    if (!card || card->workingWindowFrame == frame)
        return;
    card->workingWindowFrame = frame;
    m_store.setCard(*card);
}

void VelmStore_ActiveCanvas::setPinnedTab(const QUuid& cardID, bool pinned)
{
    auto card = m_store.card(cardID);
    if (!card || card->pinnedTab.value_or(false) == pinned)
        return;
    // Unpinning removes the value rather than storing false.
    card->pinnedTab = pinned ? std::optional<bool>(true) : std::nullopt;
    m_store.setCard(*card);
}

void VelmStore_ActiveCanvas::keepBothAfterConflict(const QUuid& cardID)
{
    auto card = m_store.card(cardID);
    if (!card || !card->conflictOf)
        return;
    card->conflictOf.reset();
    m_store.setCard(*card);
    card->conflictFromThisMac.reset();
    m_store.setCard(*card);
}

void VelmStore_ActiveCanvas::undoContent()
{
    m_store.undoManager().undoContent();
}

void VelmStore_ActiveCanvas::redoContent()
{
    m_store.undoManager().redoContent();
}

void VelmStore_ActiveCanvas::focusSearch()
{
    m_store.raiseSearchFocusRequest();
}

}  // namespace tivorel
