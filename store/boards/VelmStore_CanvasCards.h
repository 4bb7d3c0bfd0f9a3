#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;
struct VelmCard;

// A canvas card is a card that leads into another canvas (its canvasPortalID). This feature
// places the one card of a canvas and moves between a canvas and the canvas above it.
class VelmStore_CanvasCards final
{
public:
    // The canvas above a canvas: none, the default canvas, or a canvas.
    struct Above
    {
        enum class Kind { none, defaultCanvas, canvas };
        Kind kind = Kind::none;
        QUuid id;
        bool operator==(const Above&) const = default;
    };
    struct TrailEntry
    {
        std::optional<QUuid> id;
        QString name;
        bool operator==(const TrailEntry&) const = default;
    };

    static constexpr QSizeF canvasCardSize{420, 290};

    explicit VelmStore_CanvasCards(VelmStore_Boards& boards);

    // The first card that leads into the canvas.
    std::optional<VelmCard> canvasCard(const QUuid& canvasID) const;
    // The canvas's card, placed on its parent when there is none yet (undoable); none for an
    // unknown canvas.
    std::optional<QUuid> placeCanvasCard(const QUuid& canvasID, const std::optional<QUuid>& beside,
                                         const std::optional<QPointF>& at);
    // Goes to the canvas above and brings the canvas's card into view.
    void showCanvasCard(const QUuid& canvasID);
    Above canvasAbove(const QUuid& canvasID) const;
    // From the outermost canvas down to the one on screen; empty on the default canvas.
    QList<TrailEntry> canvasTrail() const;
    void enterCanvas(const QUuid& canvasID);
    // Goes up one level and lands on the card just come through.
    void leaveCanvas();
    // Back Up a Level from any canvas but the default one, so no canvas is a dead end: Recently
    // Deleted and a canvas that is no longer there go to the default canvas; a canvas with its
    // canvas card goes up as leaveCanvas does, or to wherever that card lies; a canvas without
    // one gets it placed on the canvas above (the default one at the top) and goes there, so
    // the way back in is always where the person lands.
    bool canBackUpALevel() const;
    void backUpALevel();

    // Adds a card the person made, with its undo step (the store's card intake when wired).
    std::function<void(const VelmCard& card, const QString& actionName)> appendUserCard;

private:
    void removePlacedCard(const VelmCard& card);
    void appendPlacedCard(const VelmCard& card);

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
