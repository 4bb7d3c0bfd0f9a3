#pragma once

#include "store/layout/geometry/CanvasLayoutTypes.h"
#include "store/layout/geometry/CanvasPacking.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tivorel {

class CanvasLayoutHost;

// Where cards stand: moving and resizing them, finding free places for new cards, and the
// layout units every layout operation works on.
class VelmStore_Layout final
{
public:
    // The smallest frame a card is given when its frame is set.
    static constexpr double kMinimumWidth = 96;
    static constexpr double kMinimumHeight = 72;
    // The tag of a card that waits to be placed by hand.
    static QString waitingTag();

    explicit VelmStore_Layout(CanvasLayoutHost& store);

    // Sets a card's frame (at least the minimum size) as one undo step; with
    // clearsUnplacedState the card also stops waiting to be placed. Nothing happens when the
    // frame (and the waiting state) would not change, or when a number is not finite.
    void setCardFrame(const QUuid& id, double x, double y, double width, double height, bool clearsUnplacedState,
                      const QString& actionName);
    // The end of a resize.
    void updateFrame(const QUuid& id, double x, double y, double width, double height);
    // Moves one card, keeping its size, then settles its group membership.
    void updatePosition(const QUuid& id, double x, double y);
    // The end of a card drag: moves the dragged card, or the whole multi-selection on the canvas
    // on screen when the card belongs to it, by the dragged card's offset.
    void moveSelection(const QUuid& anchor, QPointF to);
    void duplicateCard(const QUuid& id, const std::optional<QPointF>& at);

    // The top-left corner of a free place for a new card near `centeredOn`; see FreeSpot.
    QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height, QPointF centeredOn,
                     const std::optional<CanvasViewport>& within = std::nullopt, const QSet<QUuid>& ignoring = {}) const;
    // The part of a canvas the person is looking at.
    CanvasViewport visibleBounds(const std::optional<QUuid>& boardID) const;
    // The offset that puts cards arriving on a canvas below what is already there.
    QPointF roomFor(const QList<VelmCard>& cards, const std::optional<QUuid>& boardID) const;
    // Cards laid out as a compact block from the origin, oldest first.
    static std::vector<PackedPlace> packedLayout(const QList<VelmCard>& cards, double originX, double originY);

    // One unit per group with at least two cards on the canvas, then one per other card.
    std::vector<LayoutUnit> layoutUnits(const std::optional<QUuid>& boardID) const;
    // Moves every card of every moved unit, publishing the card list once and animating.
    void translate(const std::vector<LayoutUnit>& units, const UnitMoves& moves);
    // Pushes the canvas's units apart; the anchored group stays where it is.
    void resolveUnitOverlaps(const std::optional<QUuid>& boardID, const std::optional<QUuid>& anchored);
    PositionMap positionsOfEveryCard(const std::optional<QUuid>& boardID) const;

private:
    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
