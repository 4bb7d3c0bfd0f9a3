#pragma once

#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// Cards that belong on the canvas but have no live view, each with the record to build from.
// Kept in the order they were first queued, so passes are repeatable.
//
// A large canvas keeps thousands of cards waiting while views are built one by one, so removing
// a card and walking the list must not copy or shift the whole list: a removed card only leaves
// its slot in the order behind, and the slots are swept out once they are many.
class NativeCanvasWaitingCards final
{
public:
    bool isEmpty() const { return m_cards.isEmpty(); }
    int size() const { return int(m_cards.size()); }
    bool contains(const QUuid& id) const { return m_cards.contains(id); }
    // Adds the card, or replaces the record of a card already waiting (keeping its place).
    void put(const VelmCard& card);
    void remove(const QUuid& id);
    void clear();
    std::optional<VelmCard> value(const QUuid& id) const;
    QList<VelmCard> cards() const;
    // Visits the waiting cards in order without copying them; the visitor must not change the list.
    void forEach(const std::function<void(const VelmCard&)>& visit) const;
    // Keeps only the cards whose id passes.
    void retainIf(const std::function<bool(const QUuid&)>& keep);

private:
    struct Entry
    {
        VelmCard card;
        qsizetype slot = 0;
    };
    void sweep();

    QList<QUuid> m_order;
    QHash<QUuid, Entry> m_cards;
};

}  // namespace tivorel
