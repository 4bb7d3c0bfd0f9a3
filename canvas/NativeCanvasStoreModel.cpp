#include "canvas/NativeCanvasStoreModel.h"

#include "platform/Clock.h"
#include "store/CanvasMovingState.h"
#include "store/VelmStore.h"
#include "store/VelmStore_ViewStates.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tivorel {

NativeCanvasStoreModel::NativeCanvasStoreModel(VelmStore* store, QObject* parent)
    : NativeCanvasModel(parent)
    , m_store(store)
{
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
        &VelmStore::multiSelectionChanged,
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
    };
    for (auto signal : signalsTheCanvasShows)
        connect(m_store, signal, this, &NativeCanvasModel::changed);
    // The store going away empties the canvas: every read now answers the neutral value.
    connect(m_store, &QObject::destroyed, this, &NativeCanvasModel::changed);
}

// ---- Published state

QList<VelmCard> NativeCanvasStoreModel::visibleCards() const
{
    if (!m_store)
        return {};
    const std::optional<QUuid>& board = m_store->activeBoardID();
    QList<VelmCard> out;
    for (const VelmCard& card : m_store->cards()) {
        if (card.boardID == board)
            out.append(card);
    }
    return out;
}

std::optional<VelmCard> NativeCanvasStoreModel::card(const QUuid& id) const
{
    return m_store ? m_store->card(id) : std::nullopt;
}

QList<VelmCard> NativeCanvasStoreModel::recentFirstCards() const
{
    QList<VelmCard> cards = visibleCards();
    std::stable_sort(cards.begin(), cards.end(),
                     [](const VelmCard& a, const VelmCard& b) { return a.createdAt > b.createdAt; });
    return cards;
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

QSet<QUuid> NativeCanvasStoreModel::freshCardIDs() const
{
    return m_store ? m_store->freshCardIDs() : QSet<QUuid>{};
}

int NativeCanvasStoreModel::layoutAnimationToken() const { return m_store ? m_store->layoutAnimationToken() : 0; }

int NativeCanvasStoreModel::tidyRevision() const { return m_store ? m_store->tidyRevision() : 0; }

int NativeCanvasStoreModel::viewRestoreToken() const { return m_store ? m_store->viewRestoreToken() : 0; }

std::optional<CanvasFocusRequest> NativeCanvasStoreModel::cardFocusRequest() const
{
    if (!m_store || !m_store->cardFocusRequest())
        return std::nullopt;
    const CardFocusRequest& r = *m_store->cardFocusRequest();
    // The canvas only compares tokens for inequality, so folding the wide token is safe.
    return CanvasFocusRequest{r.cardID, int(r.token), r.toLeftOpen, r.flies};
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
    if (m_store && !m_store->multiSelection().isEmpty())
        m_store->setMultiSelection({});
}

void NativeCanvasStoreModel::toggleMultiSelection(const QUuid& id)
{
    if (!m_store)
        return;
    QSet<QUuid> ids = m_store->multiSelection();
    if (!ids.remove(id))
        ids.insert(id);
    m_store->setMultiSelection(ids);
}

void NativeCanvasStoreModel::selectCards(const QRectF& canvasRect, bool adding)
{
    if (!m_store)
        return;
    const QRectF area = canvasRect.normalized();
    QSet<QUuid> ids = adding ? m_store->multiSelection() : QSet<QUuid>{};
    for (const VelmCard& card : visibleCards()) {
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
    const std::optional<VelmCard> anchorCard = m_store->card(anchor);
    if (!anchorCard)
        return;
    const QPointF delta = canvasPoint - QPointF(anchorCard->x, anchorCard->y);
    const QSet<QUuid>& picked = m_store->multiSelection();
    if (!picked.contains(anchor) || picked.size() < 2) {
        editCard(anchor, [canvasPoint](VelmCard& c) {
            c.x = canvasPoint.x();
            c.y = canvasPoint.y();
        });
        return;
    }
    // The other picked cards keep their places relative to the dragged one; one publication.
    QList<VelmCard> cards = m_store->cards();
    for (VelmCard& c : cards) {
        if (picked.contains(c.id)) {
            c.x += delta.x();
            c.y += delta.y();
        }
    }
    m_store->setCards(cards);
}

void NativeCanvasStoreModel::updateFrame(const QUuid& id, const QRectF& frame)
{
    const bool usable = std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
                        && std::isfinite(frame.height()) && frame.width() > 0 && frame.height() > 0;
    if (!usable)
        return;
    editCard(id, [frame](VelmCard& c) {
        c.x = frame.x();
        c.y = frame.y();
        c.width = frame.width();
        c.height = frame.height();
    });
}

void NativeCanvasStoreModel::update(const VelmCard& card)
{
    if (m_store)
        m_store->setCard(card);
}

void NativeCanvasStoreModel::renameCard(const QUuid& id, const QString& name)
{
    editCard(id, [&name](VelmCard& c) { c.title = name; });
}

void NativeCanvasStoreModel::setCardColor(const QUuid& id, std::optional<int> colorIndex)
{
    editCard(id, [colorIndex](VelmCard& c) {
        c.colorIndex = colorIndex ? std::optional<qint64>(*colorIndex) : std::nullopt;
    });
}

void NativeCanvasStoreModel::setSidebarDropHighlight(const std::optional<QString>& rowKey)
{
    if (m_store)
        m_store->setSidebarDropHighlight(rowKey);
}

void NativeCanvasStoreModel::setPreviewOpen(const QUuid& id, bool open)
{
    editCard(id, [open](VelmCard& c) { c.previewIsOpen = open; });
}

void NativeCanvasStoreModel::enterCanvas(const QUuid& boardID)
{
    if (m_store)
        m_store->setActiveBoardID(boardID);
}

std::optional<QString> NativeCanvasStoreModel::libraryRoot() const
{
    return m_store ? m_store->libraryRootURL() : std::nullopt;
}

std::optional<QString> NativeCanvasStoreModel::imageDirectory() const
{
    return m_store ? std::optional<QString>(m_store->imageDirectory()) : std::nullopt;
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
