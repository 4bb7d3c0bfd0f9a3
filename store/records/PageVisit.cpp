#include "store/records/PageVisit.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<PageVisit> PageVisit::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    PageVisit visit;
    reader.required("id"_L1, visit.id)
        .required("url"_L1, visit.url)
        .optional("title"_L1, visit.title)
        .required("at"_L1, visit.at)
        .required("result"_L1, visit.result)
        .optional("runID"_L1, visit.runID)
        .optional("instructionID"_L1, visit.instructionID)
        .required("fetchedBy"_L1, visit.fetchedBy);
    if (!reader.ok())
        return std::nullopt;
    return visit;
}

QJsonObject PageVisit::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap PageVisit::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("url"_L1, url)
        .ifSet("title"_L1, title)
        .always("at"_L1, at)
        .always("result"_L1, result)
        .ifSet("runID"_L1, runID)
        .ifSet("instructionID"_L1, instructionID)
        .always("fetchedBy"_L1, fetchedBy);
    return writer.takeInOrder();
}

}  // namespace tivorel
