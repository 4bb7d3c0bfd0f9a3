#include "canvas/document/NativeCanvasWaitingCards.h"

namespace tivorel {

void NativeCanvasWaitingCards::put(const VelmCard& card)
{
    const auto it = m_cards.find(card.id);
    if (it != m_cards.end()) {
        it->card = card;
        return;
    }
    m_order.append(card.id);
    m_cards.insert(card.id, Entry{card, m_order.size() - 1});
}

void NativeCanvasWaitingCards::remove(const QUuid& id)
{
    if (m_cards.remove(id) > 0 && m_order.size() > 2 * m_cards.size() + 64)
        sweep();
}

void NativeCanvasWaitingCards::sweep()
{
    QList<QUuid> kept;
    kept.reserve(m_cards.size());
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const auto it = m_cards.find(m_order[i]);
        if (it != m_cards.end() && it->slot == i) {
            it->slot = kept.size();
            kept.append(m_order[i]);
        }
    }
    m_order = kept;
}

void NativeCanvasWaitingCards::forEach(const std::function<void(const VelmCard&)>& visit) const
{
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const auto it = m_cards.constFind(m_order[i]);
        // A slot left by a removed card, or by an earlier stay of a card queued again.
        if (it != m_cards.constEnd() && it->slot == i)
            visit(it->card);
    }
}

void NativeCanvasWaitingCards::clear()
{
    m_order.clear();
    m_cards.clear();
}

std::optional<VelmCard> NativeCanvasWaitingCards::value(const QUuid& id) const
{
    const auto it = m_cards.constFind(id);
    if (it == m_cards.constEnd())
        return std::nullopt;
    return it->card;
}

QList<VelmCard> NativeCanvasWaitingCards::cards() const
{
    QList<VelmCard> out;
    out.reserve(m_cards.size());
    forEach([&out](const VelmCard& c) { out.append(c); });
    return out;
}

void NativeCanvasWaitingCards::retainIf(const std::function<bool(const QUuid&)>& keep)
{
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (keep(it.key()))
            ++it;
        else
            it = m_cards.erase(it);
    }
    sweep();
}

}  // namespace tivorel
