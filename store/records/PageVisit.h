#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonError.h"
#include "store/records/ResearchPageState.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// One visit research made to a source card's page, with its outcome.
struct PageVisit
{
    QUuid id{};
    QString url{};
    std::optional<QString> title{};
    Timestamp at = 0;
    PageAccessResult result = PageAccessResult::success;
    std::optional<QUuid> runID{};
    std::optional<QUuid> instructionID{};
    PageFetchMethod fetchedBy = PageFetchMethod::lightweight;

    bool operator==(const PageVisit&) const = default;

    static std::optional<PageVisit> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
