#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;
struct VelmCard;

// Cards reaching a sub-canvas: the selection turned into a new sub-canvas that takes the
// selection's place as a canvas card (one undo step for all of it), and cards dropped on a
// canvas card. Canvas cards themselves never move this way, and a sub-canvas never holds one.
class VelmStore_CanvasCardMoves final
{
public:
    explicit VelmStore_CanvasCardMoves(VelmStore_Boards& boards);

    bool canMoveSelectionIntoNewCanvas() const;
    std::optional<QUuid> moveSelectionIntoNewCanvas();
    // True when the drag of `cardID` ended over a canvas card and the cards went into it.
    bool dropIntoCanvasCard(const QUuid& cardID);

    // Proposes a name for cards from what they share, none when nothing fits.
    std::function<std::optional<QString>(const QList<VelmCard>& selection, const QList<VelmCard>& onCanvas)> proposeName;

private:
    QList<VelmCard> cardsOfSelection() const;
    bool activeCanvasIsSubCanvas() const;

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
