#include "store/boards/VelmStore_AgentTour.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmCard.h"

#include <algorithm>

namespace tivorel {

namespace {

constexpr qsizetype kLeastBatch = 6;

}  // namespace

VelmStore_AgentTour::VelmStore_AgentTour(VelmStore& store)
    : m_store(store)
{
}

std::optional<VelmStore_AgentTour::BatchNotice> VelmStore_AgentTour::batchNotice(
    const QSet<QUuid>& added, const QList<QList<QUuid>>& batches,
    const std::function<std::optional<QString>(const QUuid& card)>& authorOf, const QList<CardRelation>& relations)
{
    if (added.isEmpty())
        return std::nullopt;
    for (const QList<QUuid>& batch : batches) {
        if (batch.size() < kLeastBatch || !added.contains(batch.last()))
            continue;
        const std::optional<QString> named = authorOf ? authorOf(batch.last()) : std::nullopt;
        const QSet<QUuid> members(batch.cbegin(), batch.cend());
        const int connections = int(std::count_if(relations.cbegin(), relations.cend(), [&](const CardRelation& r) {
            return r.status == RelationStatus::proposed && (members.contains(r.source.cardID) || members.contains(r.target.cardID));
        }));
        return BatchNotice{named && !named->isEmpty() ? *named : L(QStringLiteral("AI")), int(batch.size()), connections};
    }
    return std::nullopt;
}

void VelmStore_AgentTour::announceAgentBatch(const QSet<QUuid>& added)
{
    if (added.isEmpty() || !m_store.agentBatches)
        return;
    const auto authorOf = [this](const QUuid& id) -> std::optional<QString> {
        if (!m_store.agentAuthorOf)
            return std::nullopt;
        for (const VelmCard& card : m_store.cards())
            if (card.id == id)
                return m_store.agentAuthorOf(card.body);
        return std::nullopt;
    };
    const std::optional<BatchNotice> notice =
        batchNotice(added, m_store.agentBatches(m_store.activeBoardID()), authorOf, m_store.relations());
    if (!notice)
        return;
    Toast toast;
    toast.text = L(QStringLiteral("%@ 放了 %d 张卡、%d 条连线"), notice->author, notice->cards, notice->connections);
    toast.actionTitle = L(QStringLiteral("去待续看"));
    toast.opensLater = true;
    m_store.setToast(toast);
}

void VelmStore_AgentTour::agentTourAnswered()
{
    const QList<QUuid> tour = m_store.agentTour();
    if (tour.isEmpty())
        return;
    QSet<QUuid> pending;
    for (const VelmCard& card : m_store.cards())
        if (card.agentPending.value_or(false))
            pending.insert(card.id);
    QList<QUuid> kept;
    for (const QUuid& id : tour)
        if (pending.contains(id))
            kept.append(id);
    if (kept == tour)
        return;
    if (kept.isEmpty()) {
        m_store.setAgentTour({});
        m_store.setAgentTourIndex(0);
        return;
    }
    const int index = m_store.agentTourIndex();
    const std::optional<QUuid> current = index >= 0 && index < tour.size() ? std::optional<QUuid>(tour.at(index)) : std::nullopt;
    m_store.setAgentTour(kept);
    if (current && kept.contains(*current)) {
        m_store.setAgentTourIndex(int(kept.indexOf(*current)));
        return;
    }
    const int at = std::min(index, int(kept.size()) - 1);
    m_store.setAgentTourIndex(at);
    m_store.boardOps().focusCard(kept.at(at), false, true);
}

}  // namespace tivorel
