#include "relations/CardRelation.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<RelationEndpoint> RelationEndpoint::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    RelationEndpoint endpoint;
    reader.required("cardID"_L1, endpoint.cardID).optional("blockIDs"_L1, endpoint.blockIDs);
    if (!reader.ok())
        return std::nullopt;
    return endpoint;
}

QJsonObject RelationEndpoint::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("cardID"_L1, cardID).ifSet("blockIDs"_L1, blockIDs);
    return writer.take();
}

std::optional<RelationJudgment> RelationJudgment::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    RelationJudgment judgment;
    reader.required("family"_L1, judgment.family)
        .optional("subtype"_L1, judgment.subtype)
        .required("strength"_L1, judgment.strength)
        .required("sourceBlockIDs"_L1, judgment.sourceBlockIDs)
        .required("targetBlockIDs"_L1, judgment.targetBlockIDs)
        .required("judge"_L1, judgment.judge)
        .optional("modelVersion"_L1, judgment.modelVersion)
        .optional("policyVersion"_L1, judgment.policyVersion);
    if (!reader.ok())
        return std::nullopt;
    return judgment;
}

QJsonObject RelationJudgment::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("family"_L1, family)
        .ifSet("subtype"_L1, subtype)
        .always("strength"_L1, strength)
        .always("sourceBlockIDs"_L1, sourceBlockIDs)
        .always("targetBlockIDs"_L1, targetBlockIDs)
        .always("judge"_L1, judge)
        .ifSet("modelVersion"_L1, modelVersion)
        .ifSet("policyVersion"_L1, policyVersion);
    return writer.take();
}

std::optional<CardRelation> CardRelation::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    CardRelation relation;
    reader.required("id"_L1, relation.id)
        .required("source"_L1, relation.source)
        .required("target"_L1, relation.target)
        .required("origin"_L1, relation.origin)
        .required("status"_L1, relation.status)
        .optional("label"_L1, relation.label)
        .optional("family"_L1, relation.family)
        .optional("judgment"_L1, relation.judgment)
        .optional("sourceFingerprint"_L1, relation.sourceFingerprint)
        .optional("targetFingerprint"_L1, relation.targetFingerprint)
        .optional("note"_L1, relation.note)
        .optional("by"_L1, relation.by)
        .required("createdAt"_L1, relation.createdAt)
        .optional("decidedAt"_L1, relation.decidedAt);
    if (!reader.ok())
        return std::nullopt;
    return relation;
}

QJsonObject CardRelation::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("source"_L1, source)
        .always("target"_L1, target)
        .always("origin"_L1, origin)
        .always("status"_L1, status)
        .ifSet("label"_L1, label)
        .ifSet("family"_L1, family)
        .ifSet("judgment"_L1, judgment)
        .ifSet("sourceFingerprint"_L1, sourceFingerprint)
        .ifSet("targetFingerprint"_L1, targetFingerprint)
        .ifSet("note"_L1, note)
        .ifSet("by"_L1, by)
        .always("createdAt"_L1, createdAt)
        .ifSet("decidedAt"_L1, decidedAt);
    return writer.take();
}

std::optional<QString> CardRelation::shownNote() const
{
    if (!note || note->isEmpty() || *note == sameThingMarker)
        return std::nullopt;
    return note;
}

}  // namespace tivorel
