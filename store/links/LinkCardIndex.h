#pragma once

#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace tivorel {

// Which link cards point at each preview key, so a preview that lands finds its cards without
// normalising the address of every link card again. Rebuilt when the card list's revision
// moves on; each card's key is kept with its address, so a rebuild normalises only the
// addresses that changed.
class LinkCardIndex final
{
public:
    struct Link
    {
        qsizetype position;  // in the card list
        QString key;
    };

    // Positions in `cards` of the link cards whose address has this key, in list order.
    const QList<qsizetype>& cardsWithKey(const QList<VelmCard>& cards, int revision, const QString& key);
    // Every link card with a key, in list order.
    const QList<Link>& links(const QList<VelmCard>& cards, int revision);

private:
    void refresh(const QList<VelmCard>& cards, int revision);
    void rebuild(const QList<VelmCard>& cards);

    std::optional<int> m_revision;
    QList<Link> m_links;
    QHash<QUuid, std::pair<QString, QString>> m_keyOfCard;  // card -> (address, key)
    QHash<QString, QList<qsizetype>> m_cardsByKey;
};

}  // namespace tivorel
