#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonError.h"

#include <QJsonObject>
#include <QSet>

#include <optional>

namespace tivorel {

// The state of the first-steps strip: folded away, the steps skipped, and when all were done.
struct FirstStepsState
{
    bool collapsed = false;
    QSet<int> skipped{};
    std::optional<Timestamp> finishedAt{};

    bool operator==(const FirstStepsState&) const = default;

    // {"collapsed": false, "skipped": [1, 3], "finishedAt": 789000000}; skipped steps are
    // written in ascending order, finishedAt only when set.
    static std::optional<FirstStepsState> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
