#pragma once

#include "store/records/CanvasViewState.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <map>
#include <optional>

namespace tivorel {

// The frame of one card as the layout algorithms see it: (x, y) is the top-left corner,
// y grows downwards. Rectangles here are plain value carriers: the algorithms read x(), y(),
// width() and height() and do their own exact arithmetic (QRectF's own comparisons are fuzzy).
struct CardFrame
{
    QUuid id;
    QRectF frame;
};

// A group of cards, or one loose card, that layout moves as one block. Built afresh by every
// layout operation and never stored.
struct LayoutUnit
{
    std::optional<QUuid> clusterID;  // absent for a loose card
    QList<QUuid> cardIDs;            // a group's members on the canvas, in member order
    QRectF rect;                     // a group's rect includes its header above the frame
};

// Displacements keyed by a unit's index in one unit list.
using UnitMoves = std::map<int, QPointF>;

// Where cards stand (or stood), by card id: what layout operations remember and restore.
using PositionMap = QHash<QUuid, StoredCardPosition>;

}  // namespace tivorel
