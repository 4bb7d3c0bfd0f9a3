#pragma once

#include "store/json/JsonError.h"

#include <QJsonObject>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// The key of every per-canvas dictionary of the store (view states, layout states, groups,
// canvas views): the board's id as upper-case UUID text, or "default" for the default canvas,
// the one shown when no board is chosen.
QString boardKey(const std::optional<QUuid>& boardID);
inline constexpr char kDefaultBoardKey[] = "default";

// A rectangle of canvas points: the visible area, or the place of a group.
struct CanvasViewport
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    QRectF rect() const { return {x, y, width, height}; }
    static CanvasViewport fromRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
    bool isFinite() const;

    bool operator==(const CanvasViewport&) const = default;

    static std::optional<CanvasViewport> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// Where one canvas was left: a view point and a zoom. With holdsTheMiddle true the point is
// the middle of the visible area; absent or false, it is the top-left corner (the older form,
// still written when a canvas is shown from its start).
struct CanvasViewState
{
    double x = 0;
    double y = 0;
    double zoom = 1;
    std::optional<bool> holdsTheMiddle{};

    bool isFinite() const;

    bool operator==(const CanvasViewState&) const = default;

    static std::optional<CanvasViewState> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// A remembered top-left corner of a card.
struct StoredCardPosition
{
    double x = 0;
    double y = 0;

    bool operator==(const StoredCardPosition&) const = default;

    static std::optional<StoredCardPosition> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// Whether a canvas is tidied, and where its cards were placed by hand before, keyed by each
// card's id as upper-case UUID text (a key that is no UUID is kept but matches no card).
struct BoardLayoutState
{
    bool isTidied = false;
    QMap<QString, StoredCardPosition> loosePositions{};

    bool operator==(const BoardLayoutState&) const = default;

    static std::optional<BoardLayoutState> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

using ViewStates = QMap<QString, CanvasViewState>;
using LayoutStates = QMap<QString, BoardLayoutState>;

}  // namespace tivorel
