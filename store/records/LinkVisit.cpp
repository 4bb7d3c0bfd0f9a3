#include "store/records/LinkVisit.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<LinkVisit> LinkVisit::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    LinkVisit visit{.id = QUuid(), .visitedAt = 0};
    reader.required("id"_L1, visit.id)
        .required("url"_L1, visit.url)
        .optional("title"_L1, visit.title)
        .required("visitedAt"_L1, visit.visitedAt)
        .optionalKnown("accessResult"_L1, visit.accessResult, visit.newerRawValues);
    if (!reader.ok())
        return std::nullopt;
    return visit;
}

QJsonObject LinkVisit::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap LinkVisit::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("url"_L1, url)
        .ifSet("title"_L1, title)
        .always("visitedAt"_L1, visitedAt)
        .ifSetOrNewer("accessResult"_L1, accessResult, newerRawValues);
    return writer.takeInOrder();
}

}  // namespace tivorel
