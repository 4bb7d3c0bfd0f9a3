#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonError.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tivorel {

// One clash between this computer's and the phone's text of a card: which text stayed and
// which one lost, and where the lost one came from.
struct SyncClash
{
    Timestamp at = 0;
    QString kept{};
    QString lost{};
    bool lostFromThisMac = false;

    bool operator==(const SyncClash&) const = default;

    static std::optional<SyncClash> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
