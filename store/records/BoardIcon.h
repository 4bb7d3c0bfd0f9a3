#pragma once

#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tivorel {

// The colour a symbol icon is drawn in. The order is the order the picker shows.
enum class BoardTint { ink, red, orange, yellow, green, blue, purple, pink };

inline constexpr RawValueTable<BoardTint, 8> kBoardTintValues{{{
    {BoardTint::ink, "ink"},
    {BoardTint::red, "red"},
    {BoardTint::orange, "orange"},
    {BoardTint::yellow, "yellow"},
    {BoardTint::green, "green"},
    {BoardTint::blue, "blue"},
    {BoardTint::purple, "purple"},
    {BoardTint::pink, "pink"},
}}};
constexpr const auto& rawValueTable(BoardTint) { return kBoardTintValues; }

// A canvas's icon: a named symbol in a tint, or an emoji drawn as text.
struct BoardIcon
{
    enum class Kind { symbol, emoji };

    Kind kind = Kind::symbol;
    QString text{};                   // the symbol name, or the emoji
    BoardTint tint = BoardTint::ink;  // symbols only

    static BoardIcon symbol(const QString& name, BoardTint tint) { return {Kind::symbol, name, tint}; }
    static BoardIcon emoji(const QString& text) { return {Kind::emoji, text, BoardTint::ink}; }

    // Emoji icons compare by their text alone.
    bool operator==(const BoardIcon& other) const;

    // {"symbol": name, "tint": raw} or {"emoji": text}. Reading: "symbol" wins over "emoji";
    // a missing or unknown tint reads as ink; an object with neither fails with
    // "an icon with nothing in it"; a symbol or emoji that is not text fails.
    static std::optional<BoardIcon> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
