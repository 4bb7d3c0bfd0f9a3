#include "store/records/UsedEvidence.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<UsedEvidence> UsedEvidence::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    UsedEvidence evidence;
    reader.required("id"_L1, evidence.id)
        .required("quote"_L1, evidence.quote)
        .optional("context"_L1, evidence.context)
        .optional("locator"_L1, evidence.locator)
        .required("pageURL"_L1, evidence.pageURL)
        .required("capturedAt"_L1, evidence.capturedAt)
        .optional("runID"_L1, evidence.runID)
        .optional("instructionID"_L1, evidence.instructionID)
        .optional("supportsFindingID"_L1, evidence.supportsFindingID);
    if (!reader.ok())
        return std::nullopt;
    return evidence;
}

QJsonObject UsedEvidence::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap UsedEvidence::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("quote"_L1, quote)
        .ifSet("context"_L1, context)
        .ifSet("locator"_L1, locator)
        .always("pageURL"_L1, pageURL)
        .always("capturedAt"_L1, capturedAt)
        .ifSet("runID"_L1, runID)
        .ifSet("instructionID"_L1, instructionID)
        .ifSet("supportsFindingID"_L1, supportsFindingID);
    return writer.takeInOrder();
}

}  // namespace tivorel
