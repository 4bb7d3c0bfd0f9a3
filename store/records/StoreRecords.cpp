#include "store/records/StoreRecords.h"

namespace tivorel {

QList<Toast::Button> Toast::buttons() const
{
    QList<Button> list;
    if (opensLater && actionTitle)
        list.append(Button::openLater);
    else if (actionTitle && cardID)
        list.append(Button::revealCard);
    if (undoEchoID)
        list.append(Button::undoEcho);
    if (undoSwapBack)
        list.append(Button::undoSwapBack);
    if (undoCardID)
        list.append(Button::undoAddedCard);
    return list;
}

CardFocusRequest CardFocusRequest::following(const std::optional<CardFocusRequest>& previous, const QUuid& cardID,
                                             bool toLeftOpen, bool flies)
{
    return CardFocusRequest{cardID, previous ? previous->token + 1 : 1, toLeftOpen, flies};
}

}  // namespace tivorel
