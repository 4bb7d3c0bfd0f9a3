#pragma once

#include "canvas/host/NativeCanvasGeometry.h"
#include "platform/Timestamp.h"
#include "store/records/VelmCard.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel::test {

// The canvas origin in document coordinates: canvas point (0, 0).
constexpr double O = NativeCanvasGeometry::origin;

// A 200 x 100 card at a canvas point.
inline VelmCard cardAt(double x, double y, std::optional<QUuid> board = {}, Timestamp createdAt = 1000)
{
    VelmCard c;
    c.x = x;
    c.y = y;
    c.width = 200;
    c.height = 100;
    c.boardID = board;
    c.createdAt = createdAt;
    return c;
}

// A 300 x 200 card of the kind with the body, at (100, 50).
inline VelmCard cardOf(CardKind kind, const QString& body = {})
{
    return VelmCard{.kind = kind, .body = body, .x = 100, .y = 50, .width = 300, .height = 200};
}

}  // namespace tivorel::test
