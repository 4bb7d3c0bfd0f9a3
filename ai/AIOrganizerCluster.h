#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace tivorel {

// A named group of cards that organizing a canvas proposes.
struct AIOrganizerCluster
{
    QString name;
    QList<QUuid> cardIDs;
    bool operator==(const AIOrganizerCluster&) const = default;
};

}  // namespace tivorel
