#pragma once

#include "store/canvasviews/TaskBoardState.h"
#include "store/json/JsonEnum.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

enum class CanvasViewKind { taskBoard, panel };

inline constexpr RawValueTable<CanvasViewKind, 2> kCanvasViewKindValues{{{
    {CanvasViewKind::taskBoard, "taskBoard"},
    {CanvasViewKind::panel, "panel"},
}}};
constexpr const auto& rawValueTable(CanvasViewKind) { return kCanvasViewKindValues; }

// The name a new view of this kind gets.
QString title(CanvasViewKind kind);

// One alternative view of a canvas: a task board (with its state) or a panel.
struct CanvasViewSpec
{
    QUuid id;
    CanvasViewKind kind = CanvasViewKind::taskBoard;
    QString name;
    std::optional<TaskBoardState> board;

    bool operator==(const CanvasViewSpec&) const = default;

    // "id", "kind" and "name" are required; an unknown kind or a malformed board fails.
    static std::optional<CanvasViewSpec> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

}  // namespace tivorel
