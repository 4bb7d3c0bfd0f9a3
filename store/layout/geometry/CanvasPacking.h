#pragma once

#include "platform/Timestamp.h"

#include <QPointF>
#include <QUuid>

#include <vector>

namespace tivorel {

// Places rectangles, in the order given, into a band of fixed width: each one as high as it
// can go and, among equally high spots, as far left as it can, keeping a gap to its right and
// below it. Pure geometry; knows nothing of cards or canvases.
namespace CanvasPacking {

struct Box
{
    double width = 0;
    double height = 0;

    bool operator==(const Box&) const = default;
};

struct Placement
{
    double x = 0;
    double y = 0;

    bool operator==(const Placement&) const = default;
};

// One placement per box, in box order, origin included. The boxes are never reordered: the
// caller's order decides the result. A width below 1 packs into a band of width 1.
std::vector<Placement> pack(const std::vector<Box>& boxes, double width, double gap, QPointF origin);

}  // namespace CanvasPacking

// What packedLayout() reads of a card.
struct PackItem
{
    QUuid id;
    double width = 0;
    double height = 0;
    Timestamp createdAt = 0;
};

struct PackedPlace
{
    QUuid id;
    double x = 0;
    double y = 0;

    bool operator==(const PackedPlace&) const = default;
};

// Lays cards out as a compact, roughly square block whose top-left corner is the origin,
// oldest card first, 18 points between cards. The result is in that oldest-first order.
std::vector<PackedPlace> packedLayout(const std::vector<PackItem>& items, double originX, double originY);

}  // namespace tivorel
