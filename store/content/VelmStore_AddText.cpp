#include "store/core/VelmStore.h"

namespace tivorel {

void VelmStore::addText(const std::optional<QPointF>& at)
{
    constexpr double width = 300;
    constexpr double height = 220;
    // A search filter would hide the card the person just asked for.
    clearQuery();
    QPointF point;
    if (at) {
        point = *at;
    } else {
        const QPointF origin = pasteOrigin(width, height);
        point = freeSpotInView(m_activeBoardID, width, height, origin + QPointF(width / 2, height / 2));
    }
    const QUuid id = appendTextCard(QString(), point, std::optional<std::optional<QUuid>>(m_activeBoardID), std::nullopt);
    setSelectedID(id);
    if (at || !m_canvasViewport || m_canvasViewport->width <= 0 || m_canvasViewport->height <= 0)
        return;
    const auto card = std::find_if(m_cards.cbegin(), m_cards.cend(), [&](const VelmCard& c) { return c.id == id; });
    if (card != m_cards.cend() && !m_canvasViewport->rect().contains(QRectF(card->x, card->y, card->width, card->height)))
        requestFocus(id, false, true);
}

}  // namespace tivorel
