#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace tivorel {

// The orders in which the canvas visits its cards and boxes, as positions into the list handed
// in. Every order is stable: elements the rule leaves alike keep their incoming order, so a
// pass run twice over the same canvas does the same things in the same order.
namespace NativeCanvasOrderings {

// Nearest first by the straight distance from each point to `centre`.
QList<qsizetype> nearestFirst(const QList<QPointF>& points, QPointF centre);
// Farthest first, the reverse rule (ties still keep their incoming order).
QList<qsizetype> farthestFirst(const QList<QPointF>& points, QPointF centre);

// From the back to the front by stacking position; an element with none (a view that is not on
// the canvas) goes after every element that has one.
QList<qsizetype> backToFront(const QList<std::optional<double>>& stackingPositions);

// What the connection lines need to know of a card view to pass behind it.
struct Occluder
{
    QRectF frame;
    bool isHidden = false;
    double opacity = 1;
    // In a working window a card's view has left the canvas and covers nothing on it.
    bool isOnCanvas = true;
};

// The frames that connection lines are drawn around: those of the card views that are shown
// on the canvas and more than faintly visible. None at all while `nothingIsCovered` (a card
// fills the canvas, or the canvas is the bin, where no lines are drawn).
QList<QRectF> occluderFrames(const QList<Occluder>& views, bool nothingIsCovered);

}  // namespace NativeCanvasOrderings

}  // namespace tivorel
