#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonError.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// A passage quoted from a card's page and used as evidence.
struct UsedEvidence
{
    QUuid id{};
    QString quote{};
    std::optional<QString> context{};
    std::optional<QString> locator{};
    QString pageURL{};
    Timestamp capturedAt = 0;
    std::optional<QUuid> runID{};
    std::optional<QUuid> instructionID{};
    std::optional<QUuid> supportsFindingID{};

    bool operator==(const UsedEvidence&) const = default;

    static std::optional<UsedEvidence> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
