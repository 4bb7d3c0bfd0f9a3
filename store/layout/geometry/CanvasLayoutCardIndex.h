#pragma once

#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace tivorel {

// Finds the first card with an id in O(1), so operations over many cards stay linear. Holds
// positions only: it stays valid for any copy of the list with the same order.
class CanvasLayoutCardIndex final
{
public:
    explicit CanvasLayoutCardIndex(const QList<VelmCard>& cards)
    {
        m_first.reserve(cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (!m_first.contains(cards.at(i).id))
                m_first.insert(cards.at(i).id, i);
        }
    }

    std::optional<qsizetype> indexOf(const QUuid& id) const
    {
        const auto it = m_first.constFind(id);
        if (it == m_first.constEnd())
            return std::nullopt;
        return *it;
    }

    static std::optional<qsizetype> firstIndexOf(const QList<VelmCard>& cards, const QUuid& id)
    {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i).id == id)
                return i;
        }
        return std::nullopt;
    }

private:
    QHash<QUuid, qsizetype> m_first;
};

inline QRectF cardFrame(const VelmCard& card)
{
    return {card.x, card.y, card.width, card.height};
}

}  // namespace tivorel
