#include "store/records/ImportedOrigin.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<ImportedOrigin> ImportedOrigin::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    ImportedOrigin origin;
    reader.required("author"_L1, origin.author)
        .required("isTemplate"_L1, origin.isTemplate)
        .required("exampleCardIDs"_L1, origin.exampleCardIDs)
        .optional("recovered"_L1, origin.recovered)
        .optional("isCollection"_L1, origin.isCollection);
    if (!reader.ok())
        return std::nullopt;
    return origin;
}

QJsonObject ImportedOrigin::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap ImportedOrigin::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("author"_L1, author)
        .always("isTemplate"_L1, isTemplate)
        .always("exampleCardIDs"_L1, exampleCardIDs)
        .ifSet("recovered"_L1, recovered)
        .ifSet("isCollection"_L1, isCollection);
    return writer.takeInOrder();
}

}  // namespace tivorel
