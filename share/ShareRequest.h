#pragma once

#include "platform/Timestamp.h"
#include "relations/CardRelation.h"
#include "share/SharedCanvas.h"
#include "share/ShareMedia.h"
#include "store/links/LinkPreviewStore.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// What a share is built from: one canvas's cards, groups and relations with the person's
// choices. The exporter leaves out the excluded cards itself.
struct ShareRequest
{
    QString title;
    std::optional<QString> note;
    ShareSettings settings;
    QList<VelmCard> cards;
    QList<AISuggestedCluster> groups;
    QList<CardRelation> relations;
    QSet<QUuid> excludedCardIDs;
    QSet<QUuid> withheldFileCardIDs;
    QSet<QUuid> allowedExternalCardIDs;
    Timestamp publishedAt = 0;
};

// What the exporter may ask of the store while it works.
struct ShareSources
{
    // The stored preview of a link address; never fetches.
    std::function<std::optional<LinkPreview>(const QString& address)> link;
    std::function<std::optional<QString>(const VelmCard&)> fileURL;
    // A file made ready to travel; the file as it is when left empty.
    std::function<std::optional<ShareMedia::Prepared>(const QString& path)> prepare;
};

}  // namespace tivorel
