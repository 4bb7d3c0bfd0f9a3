#include "store/records/SyncClash.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<SyncClash> SyncClash::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    SyncClash clash;
    reader.required("at"_L1, clash.at)
        .required("kept"_L1, clash.kept)
        .required("lost"_L1, clash.lost)
        .required("lostFromThisMac"_L1, clash.lostFromThisMac);
    if (!reader.ok())
        return std::nullopt;
    return clash;
}

QJsonObject SyncClash::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap SyncClash::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("at"_L1, at)
        .always("kept"_L1, kept)
        .always("lost"_L1, lost)
        .always("lostFromThisMac"_L1, lostFromThisMac);
    return writer.takeInOrder();
}

}  // namespace tivorel
