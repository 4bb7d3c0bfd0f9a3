#include "store/core/VelmStore_Timeline.h"

#include "store/core/VelmStore.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmCard.h"

namespace tivorel {

VelmStore_Timeline::VelmStore_Timeline(VelmStore& store, QTimeZone zone)
    : m_store(store)
    , m_zone(std::move(zone))
    , m_matches(store)
{
}

const QList<TimelineDay>& VelmStore_Timeline::timelineDays()
{
    const int revision = m_store.cardsRevision();
    const std::optional<QUuid> board = m_store.activeBoardID();
    if (m_days && m_days->revision == revision && m_days->board == board)
        return m_days->days;
    QList<const VelmCard*> onCanvas;
    for (const VelmCard& card : m_store.cards())
        if (card.boardID == board)
            onCanvas.append(&card);
    m_days = CachedDays{revision, board, CanvasTimeline::days(onCanvas, m_zone)};
    return m_days->days;
}

std::optional<QSet<QUuid>> VelmStore_Timeline::timelineLitIDs()
{
    const std::optional<DateSpan>& span = m_store.timelineSelection();
    if (!span)
        return std::nullopt;
    return CanvasTimeline::ids(*span, timelineDays());
}

std::optional<QSet<QUuid>> VelmStore_Timeline::litCardIDs()
{
    QSet<QUuid> matches;
    for (const CardMatch& match : m_matches.matchesOnThisCanvas(std::numeric_limits<qsizetype>::max()).first)
        matches.insert(match.id);
    std::optional<QSet<QUuid>> pinned = timelineLitIDs();
    if (matches.isEmpty())
        return pinned;
    if (!pinned)
        return matches;
    return pinned->intersect(matches);
}

QList<TimelineOffscreen::Hint> VelmStore_Timeline::timelineOffscreenHints()
{
    const std::optional<QSet<QUuid>> pinned = timelineLitIDs();
    const std::optional<CanvasViewport>& viewport = m_store.canvasViewport();
    if (!pinned || !viewport)
        return {};
    QList<std::pair<QUuid, QRectF>> cards;
    const std::optional<QUuid> board = m_store.activeBoardID();
    for (const VelmCard& card : m_store.cards())
        if (card.boardID == board && pinned->contains(card.id))
            cards.append({card.id, QRectF(card.x, card.y, card.width, card.height)});
    return TimelineOffscreen::hints(cards, viewport->rect());
}

}  // namespace tivorel
