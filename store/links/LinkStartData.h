#pragma once

#include "platform/Timestamp.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// What the start page of an empty link card offers: frequent sites, pages on this canvas and
// pages visited before, in the order given; the start page ranks and shows them.
struct LinkStartData
{
    struct Site
    {
        QString host;  // without a leading "www."
        QString name;
        bool operator==(const Site&) const = default;
    };
    struct Page
    {
        std::optional<QUuid> cardID;
        QString address;
        QString title;
        QString host;
        std::optional<Timestamp> when;
        bool operator==(const Page&) const = default;
    };

    QList<Site> frequent;
    QList<Page> onCanvas;
    QList<Page> visited;
    bool operator==(const LinkStartData&) const = default;

    // The built-in starter sites, shown while the person has no frequent sites of their own.
    static QList<Site> starters();
};

}  // namespace tivorel
