#pragma once

#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// One card moved to another canvas together with its file, kept by undo to put it back.
struct MovedCardFile
{
    QUuid cardID;
    std::optional<QUuid> previousBoardID;  // absent: the default canvas
    std::optional<QString> previousPath;   // the file path before the move, also when no file was there
    std::optional<QString> newPath;        // absent when no file was moved
    std::optional<QPointF> previousPoint;  // the card's top-left before the move

    bool operator==(const MovedCardFile&) const = default;
};

}  // namespace tivorel
