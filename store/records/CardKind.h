#pragma once

#include "store/json/JsonCodec.h"
#include "store/json/JsonEnum.h"

#include <QString>

namespace tivorel {

// What a card holds. The order is the order in which every kind is offered.
enum class CardKind { text, link, image, file };

inline constexpr RawValueTable<CardKind, 4> kCardKindValues{{{
    {CardKind::text, "text"},
    {CardKind::link, "link"},
    {CardKind::image, "image"},
    {CardKind::file, "file"},
}}};
constexpr const auto& rawValueTable(CardKind) { return kCardKindValues; }

// The kind's name for people, in the current language.
QString displayName(CardKind kind);

// Reading a stored kind: the four raw values and, from older files, their Chinese names
// ("文字", "链接", "图片", "文件"). fromRawValue<CardKind>() accepts only the raw values.
std::optional<CardKind> cardKindFromStoredText(QStringView text);

namespace json {

// A kind is written as its raw value; reading also takes the older names and fails on
// anything else with "unknown card kind <text>".
template <>
struct Codec<CardKind>
{
    static bool read(const QJsonValue& value, CardKind& out, JsonError& error);
    static QJsonValue write(CardKind value, JsonError&) { return rawValue(value); }
};

}  // namespace json

}  // namespace tivorel
