#pragma once

#include "store/json/JsonError.h"

#include <QCborMap>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// Where a board made from a shared bundle or a template came from; drives the origin line
// shown on that canvas.
struct ImportedOrigin
{
    QString author{};
    bool isTemplate = false;
    QList<QUuid> exampleCardIDs{};    // the example cards that came with a template
    std::optional<bool> recovered{};  // set once cleared examples were recognised again
    std::optional<bool> isCollection{};

    bool operator==(const ImportedOrigin&) const = default;

    // The three first keys are required; any wrong type fails.
    static std::optional<ImportedOrigin> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
