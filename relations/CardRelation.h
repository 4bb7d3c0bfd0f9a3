#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// Who made a relation.
enum class RelationOrigin { user, ai, agent };
inline constexpr RawValueTable<RelationOrigin, 3> kRelationOriginValues{{{
    {RelationOrigin::user, "user"},
    {RelationOrigin::ai, "ai"},
    {RelationOrigin::agent, "agent"},
}}};
constexpr const auto& rawValueTable(RelationOrigin) { return kRelationOriginValues; }

// Whether a relation waits for the person, was accepted or was turned down.
enum class RelationStatus { proposed, confirmed, dismissed };
inline constexpr RawValueTable<RelationStatus, 3> kRelationStatusValues{{{
    {RelationStatus::proposed, "proposed"},
    {RelationStatus::confirmed, "confirmed"},
    {RelationStatus::dismissed, "dismissed"},
}}};
constexpr const auto& rawValueTable(RelationStatus) { return kRelationStatusValues; }

// The kind of connection a line stands for.
enum class RelationLabel { because, supports, contradicts, leadsTo, questions };
inline constexpr RawValueTable<RelationLabel, 5> kRelationLabelValues{{{
    {RelationLabel::because, "because"},
    {RelationLabel::supports, "supports"},
    {RelationLabel::contradicts, "contradicts"},
    {RelationLabel::leadsTo, "leadsTo"},
    {RelationLabel::questions, "questions"},
}}};
constexpr const auto& rawValueTable(RelationLabel) { return kRelationLabelValues; }

enum class RelationFamily { thought, workflow, topical, none };
inline constexpr RawValueTable<RelationFamily, 4> kRelationFamilyValues{{{
    {RelationFamily::thought, "thought"},
    {RelationFamily::workflow, "workflow"},
    {RelationFamily::topical, "topical"},
    {RelationFamily::none, "none"},
}}};
constexpr const auto& rawValueTable(RelationFamily) { return kRelationFamilyValues; }

// One end of a relation: a card and, optionally, the passages of its text it concerns.
// Absent block ids and an empty list are different values and are written differently.
struct RelationEndpoint
{
    QUuid cardID;
    std::optional<QList<QUuid>> blockIDs;

    bool operator==(const RelationEndpoint&) const = default;

    static std::optional<RelationEndpoint> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// A structured judgment that came with a relation.
struct RelationJudgment
{
    RelationFamily family = RelationFamily::none;
    std::optional<QString> subtype;
    qint64 strength = 0;
    QList<QUuid> sourceBlockIDs;
    QList<QUuid> targetBlockIDs;
    QString judge;
    std::optional<QString> modelVersion;
    std::optional<QString> policyVersion;

    bool operator==(const RelationJudgment&) const = default;

    static std::optional<RelationJudgment> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// A relation between two cards, drawn as a connection line. The direction is kept.
struct CardRelation
{
    QUuid id = QUuid::createUuid();
    RelationEndpoint source;
    RelationEndpoint target;
    RelationOrigin origin = RelationOrigin::user;
    RelationStatus status = RelationStatus::confirmed;
    std::optional<RelationLabel> label;
    std::optional<RelationFamily> family;
    std::optional<RelationJudgment> judgment;
    std::optional<QString> sourceFingerprint;
    std::optional<QString> targetFingerprint;
    std::optional<QString> note;  // free text, or an internal marker never shown as text
    std::optional<QString> by;
    Timestamp createdAt = 0;
    std::optional<Timestamp> decidedAt;

    bool operator==(const CardRelation&) const = default;

    // The note as a person sees it: none when it is absent, empty or the internal marker that
    // two cards say the same thing.
    std::optional<QString> shownNote() const;
    static inline const QString sameThingMarker = QStringLiteral("same-thing");

    // id, source, target, origin, status and createdAt are required. A wrong type, an unknown
    // enumeration text or an incomplete judgment makes the relation unreadable.
    static std::optional<CardRelation> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    // Optional fields are written only when set.
    QJsonObject toJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
