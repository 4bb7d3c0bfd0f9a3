#include "store/links/LinkCardIndex.h"

#include "store/links/LinkPreviewStore.h"

namespace tivorel {

void LinkCardIndex::refresh(const QList<VelmCard>& cards, int revision)
{
    if (m_revision == revision)
        return;
    rebuild(cards);
    m_revision = revision;
}

const QList<LinkCardIndex::Link>& LinkCardIndex::links(const QList<VelmCard>& cards, int revision)
{
    refresh(cards, revision);
    return m_links;
}

const QList<qsizetype>& LinkCardIndex::cardsWithKey(const QList<VelmCard>& cards, int revision, const QString& key)
{
    refresh(cards, revision);
    static const QList<qsizetype> none;
    const auto it = m_cardsByKey.constFind(key);
    return it == m_cardsByKey.cend() ? none : *it;
}

void LinkCardIndex::rebuild(const QList<VelmCard>& cards)
{
    QHash<QUuid, std::pair<QString, QString>> keys;
    m_cardsByKey.clear();
    m_links.clear();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const VelmCard& card = cards.at(i);
        if (card.kind != CardKind::link)
            continue;
        const auto known = m_keyOfCard.constFind(card.id);
        const QString key = known != m_keyOfCard.cend() && known->first == card.body ? known->second
                                                                                      : LinkPreviewStore::key(card.body);
        keys.insert(card.id, {card.body, key});
        if (key.isEmpty())
            continue;
        m_cardsByKey[key].append(i);
        m_links.append(Link{i, key});
    }
    m_keyOfCard = std::move(keys);
}

}  // namespace tivorel
