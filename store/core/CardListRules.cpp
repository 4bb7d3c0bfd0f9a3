#include "store/core/CardListRules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tivorel {

namespace CardListRules {

QList<VelmCard> recentFirst(QList<VelmCard> cards, const std::function<Timestamp(const VelmCard&)>& time)
{
    // The time is read once per card, not once per comparison: a deletion time is a lookup.
    std::vector<std::pair<Timestamp, qsizetype>> keyed;
    keyed.reserve(size_t(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i)
        keyed.emplace_back(time(std::as_const(cards)[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<VelmCard> out;
    out.reserve(cards.size());
    for (const auto& [when, i] : keyed)
        out.append(std::move(cards[i]));
    return out;
}

QList<QUuid> onCanvas(const QList<VelmCard>& cards, const std::optional<QUuid>& board)
{
    QList<QUuid> ids;
    for (const VelmCard& card : cards) {
        if (card.boardID == board)
            ids.append(card.id);
    }
    return ids;
}

QList<QUuid> waitingAgentCards(const QList<VelmCard>& cards, const QSet<QUuid>& picked)
{
    QList<QUuid> ids;
    for (const VelmCard& card : cards) {
        if (card.agentPending.value_or(false) && picked.contains(card.id))
            ids.append(card.id);
    }
    return ids;
}

}  // namespace CardListRules

}  // namespace tivorel
