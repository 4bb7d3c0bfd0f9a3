#pragma once

#include "store/json/JsonError.h"
#include "store/records/AISuggestedClusterSource.h"
#include "store/records/CanvasViewState.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// A named group of cards on one canvas, drawn as a box around its cards. While it has cards
// its box is worked out from them; `place` only remembers where a fixed group stood when it
// lost its last card.
struct AISuggestedCluster
{
    using Source = AISuggestedClusterSource;

    QUuid id = QUuid::createUuid();
    QString name;
    QList<QUuid> cardIDs;  // members in member order; an id may outlive its card
    qint64 colorIndex = 0;
    Source source = Source::user;
    bool holdsAIOutput = false;
    std::optional<bool> fixed;  // stays even with no cards, keeping its place
    std::optional<bool> kept;   // stays while it has one card
    std::optional<CanvasViewport> place;

    bool operator==(const AISuggestedCluster&) const = default;

    // id, name, cardIDs and colorIndex are required; a missing source reads as user and a
    // missing holdsAIOutput as false. A source text other than "user" and "ai" fails.
    static std::optional<AISuggestedCluster> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    // source and holdsAIOutput are always written; fixed, kept and place only when set.
    QJsonObject toJson(JsonError* error = nullptr) const;
};

// The groups of every canvas by board key.
using ClusterStates = QMap<QString, QList<AISuggestedCluster>>;

}  // namespace tivorel
