#pragma once

#include "store/json/JsonError.h"

#include <QCborMap>
#include <QJsonObject>

#include <optional>

namespace tivorel {

// The remembered frame of a card's floating window, relative to the area it floats in.
struct FloatFrame
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const FloatFrame&) const = default;

    static std::optional<FloatFrame> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
