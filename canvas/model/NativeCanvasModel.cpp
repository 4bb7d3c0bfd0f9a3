#include "canvas/model/NativeCanvasModel.h"

#include "store/core/CardListRules.h"

namespace tivorel {

QList<QUuid> NativeCanvasModel::waitingAgentCardsOfSelection() const
{
    return CardListRules::waitingAgentCards(visibleCards(), multiSelection());
}

std::optional<VelmCard> NativeCanvasModel::card(const QUuid& id) const
{
    for (const VelmCard& c : visibleCards()) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

CanvasViewState NativeCanvasModel::viewState(const std::optional<QUuid>&) const { return {}; }

}  // namespace tivorel
