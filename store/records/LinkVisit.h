#pragma once

#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"
#include "store/records/ResearchPageState.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// One page visited inside a link card, kept in the card's linkHistory in visiting order.
struct LinkVisit
{
    QUuid id = QUuid::createUuid();
    QString url{};
    std::optional<QString> title{};
    Timestamp visitedAt = Clock::now();
    // Only in older data: start-up moves visits that carry it into the card's researchVisits.
    std::optional<PageAccessResult> accessResult{};
    // Not a field of its own: an accessResult from a newer version, written back unchanged.
    NewerRawValues newerRawValues{};

    bool operator==(const LinkVisit&) const = default;

    static std::optional<LinkVisit> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

}  // namespace tivorel
