#include "store/records/BoardIcon.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

bool BoardIcon::operator==(const BoardIcon& other) const
{
    if (kind != other.kind || text != other.text)
        return false;
    return kind == Kind::emoji || tint == other.tint;
}

std::optional<BoardIcon> BoardIcon::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    std::optional<QString> symbol;
    std::optional<QString> emoji;
    BoardTint tint = BoardTint::ink;
    reader.optional("symbol"_L1, symbol);
    if (symbol) {
        reader.lenientOr("tint"_L1, tint, BoardTint::ink);
        if (!reader.ok())
            return std::nullopt;
        return BoardIcon::symbol(*symbol, tint);
    }
    reader.optional("emoji"_L1, emoji);
    if (emoji && reader.ok())
        return BoardIcon::emoji(*emoji);
    reader.failAt("symbol"_L1, QStringLiteral("an icon with nothing in it"));
    return std::nullopt;
}

QJsonObject BoardIcon::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap BoardIcon::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    if (kind == Kind::emoji)
        writer.always("emoji"_L1, text);
    else
        writer.always("symbol"_L1, text).always("tint"_L1, tint);
    return writer.takeInOrder();
}

}  // namespace tivorel
