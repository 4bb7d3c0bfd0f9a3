#pragma once

#include "store/json/JsonEnum.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

enum class TaskStatus { todo, doing, done };

inline constexpr RawValueTable<TaskStatus, 3> kTaskStatusValues{{{
    {TaskStatus::todo, "todo"},
    {TaskStatus::doing, "doing"},
    {TaskStatus::done, "done"},
}}};
constexpr const auto& rawValueTable(TaskStatus) { return kTaskStatusValues; }

// One column of a task board. Its glyph ties it to a status; a plain column has none.
struct BoardColumn
{
    enum class Glyph { todo, doing, done, plain };

    QUuid id;
    QString name;
    Glyph glyph = Glyph::plain;
    std::optional<qint64> colour;
    std::optional<QString> icon;

    bool operator==(const BoardColumn&) const = default;
    static std::optional<BoardColumn> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

inline constexpr RawValueTable<BoardColumn::Glyph, 4> kBoardColumnGlyphValues{{{
    {BoardColumn::Glyph::todo, "todo"},
    {BoardColumn::Glyph::doing, "doing"},
    {BoardColumn::Glyph::done, "done"},
    {BoardColumn::Glyph::plain, "plain"},
}}};
constexpr const auto& rawValueTable(BoardColumn::Glyph) { return kBoardColumnGlyphValues; }

// The state of a task board: its columns and what was decided by hand. Where a card stands is
// worked out from its ticks each time; this only holds statuses given by moves, placements
// in plain columns and the order of each column as it stood after the last move.
struct TaskBoardState
{
    QList<BoardColumn> columns;
    bool columnsEditable = true;
    QHash<QUuid, TaskStatus> explicitStatus;  // "explicit" in the file
    QHash<QUuid, QUuid> custom;               // card -> column
    QHash<QUuid, QList<QUuid>> order;         // column -> cards, top to bottom

    bool operator==(const TaskBoardState&) const = default;

    // To-do, Doing and Done with fresh column ids.
    static TaskBoardState standard();
    // The first column with the status's glyph; plain columns never match.
    std::optional<BoardColumn> column(TaskStatus status) const;

    // The three dictionaries are written as flat arrays alternating key and value.
    QJsonObject toJson() const;
    // Every member is optional; the columns are repaired so that the standard statuses keep a
    // column each, and a board read from the file is always editable. None when a member is
    // present but malformed.
    static std::optional<TaskBoardState> fromJson(const QJsonValue& value);
};

}  // namespace tivorel
