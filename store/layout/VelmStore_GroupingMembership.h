#pragma once

#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// Groups change their members as cards are dragged: while a card is dragged the store says
// which card would take it, and after the drop it settles what the drop meant (into a canvas
// card's sub-canvas, into or out of a group, or a new group with the card it was dropped on).
class VelmStore_GroupingMembership final
{
public:
    // Space between a card dropped on another and that card, once laid beside it.
    static constexpr double kBesideGap = 18;

    explicit VelmStore_GroupingMembership(CanvasLayoutHost& store);

    // A card drag begins: the boxes of the groups on its canvas are frozen as they stand, so a
    // group's box keeps still while one of its own cards is dragged.
    void beginCardDrag(const QUuid& cardID);
    // The card that would take the dragged card if it were dropped with the pointer at `hand`.
    std::optional<QUuid> cardAbsorbingDrop(const QUuid& draggedID, QPointF hand) const;
    // After a card was moved: joins or leaves groups, or makes a group with the card it was
    // dropped on.
    void reconcileClusterMembership(const QUuid& movedCardID);
    // Lays the moved card 18 points right of its partner, top edges aligned.
    void placeBeside(const QUuid& movedCardID, const QUuid& partnerID);
    // Puts a card into the group of that name (letter case aside) on a canvas, as one undo step.
    void moveCardToGroupNamed(const QUuid& cardID, const QString& groupName, const std::optional<QUuid>& boardID);

private:
    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
