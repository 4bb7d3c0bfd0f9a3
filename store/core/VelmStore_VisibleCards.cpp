#include "store/core/VelmStore_VisibleCards.h"

#include "relations/DuplicateFinder.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/files/ExtractedTextStore.h"
#include "store/services/VelmStore_Services.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tivorel {

VelmStore_VisibleCards::VelmStore_VisibleCards(VelmStore& store)
    : m_store(store)
{
}

void VelmStore_VisibleCards::forgetIfCardsChanged()
{
    if (m_cacheRevision == m_store.cardsRevision())
        return;
    m_cacheRevision = m_store.cardsRevision();
    m_duplicateIDs.reset();
}

void VelmStore_VisibleCards::forgetRemovedCardsText()
{
    // Texts of cards still in the list are checked against the card when read; only those of
    // cards that left the list would otherwise be kept for good.
    if (m_searchableRevision == m_store.cardsRevision())
        return;
    m_searchableRevision = m_store.cardsRevision();
    const QList<VelmCard>& cards = m_store.cards();
    // Swept only once the texts of gone cards make up an eighth of the list: a sweep looks at
    // every card, and one after each removal made removing cards one by one quadratic.
    const qsizetype slack = std::max<qsizetype>(64, cards.size() / 8);
    if (m_searchable.size() <= cards.size() + slack && m_sounds.size() <= cards.size() + slack)
        return;
    QSet<QUuid> present;
    present.reserve(cards.size());
    for (const VelmCard& card : cards)
        present.insert(card.id);
    m_searchable.removeIf([&](const QHash<QUuid, SearchableEntry>::iterator& it) { return !present.contains(it.key()); });
    m_sounds.removeIf([&](const QHash<QUuid, SoundEntry>::iterator& it) { return !present.contains(it.key()); });
}

VelmStore_VisibleCards::FileStamp VelmStore_VisibleCards::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

bool VelmStore_VisibleCards::measuredFilesChanged() const
{
    for (auto it = m_measuredFiles.cbegin(); it != m_measuredFiles.cend(); ++it) {
        if (stampOf(it.key()) != it.value())
            return true;
    }
    return false;
}

bool VelmStore_VisibleCards::mendVisible()
{
    const CardSearchQuery query(m_visible->query);
    // Whether a card has a duplicate depends on every other card.
    if (query.duplicatesOnly)
        return false;
    const std::optional<QList<CardListChange>> changes = m_store.cardChangesSince(m_visible->revision);
    if (!changes)
        return false;
    const QList<VelmCard>& stored = m_store.cards();
    QList<VelmCard>& cards = m_visible->cards;
    QList<qsizetype>& at = m_visible->at;
    const auto shows = [&](const VelmCard& card) {
        return card.boardID == m_visible->board && query.passesFilters(card, false);
    };
    // Each change is read against the list as it is now: a place changed again later is only
    // read again, and places only grow, so every card ends up as the list holds it now.
    for (const CardListChange& change : *changes) {
        for (const qsizetype i : change.changedAt) {
            if (i < 0 || i >= stored.size())
                return false;
            const qsizetype p = std::lower_bound(at.cbegin(), at.cend(), i) - at.cbegin();
            const bool shown = p < at.size() && at.at(p) == i;
            const VelmCard& card = stored.at(i);
            if (shown && shows(card)) {
                cards[p] = card;
            } else if (shown) {
                cards.removeAt(p);
                at.removeAt(p);
            } else if (shows(card)) {
                cards.insert(p, card);
                at.insert(p, i);
            }
        }
        if (change.sizeAfter > stored.size())
            return false;
        for (qsizetype i = change.appendedFrom; i < change.sizeAfter; ++i) {
            if (!at.isEmpty() && at.last() >= i)
                return false;
            if (shows(stored.at(i))) {
                cards.append(stored.at(i));
                at.append(i);
            }
        }
    }
    m_visible->revision = m_store.cardsRevision();
    return true;
}

const QList<VelmCard>& VelmStore_VisibleCards::visibleCards()
{
    if (m_visible && m_visible->board == m_store.activeBoardID() && m_visible->query == m_store.query()) {
        if (m_visible->revision == m_store.cardsRevision() || mendVisible())
            return m_visible->cards;
    }
    const CardSearchQuery query(m_store.query());
    const QSet<QUuid> duplicates = query.duplicatesOnly ? duplicateCardIDs() : QSet<QUuid>();
    const std::optional<QUuid> board = m_store.activeBoardID();
    // Picked first and copied at the size found: a list grown card by card moves every card it
    // holds each time it grows, and a large canvas is made again after every change of a card.
    const QList<VelmCard>& stored = m_store.cards();
    QList<qsizetype> at;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const VelmCard& card = stored.at(i);
        if (card.boardID == board && query.passesFilters(card, duplicates.contains(card.id)))
            at.append(i);
    }
    QList<VelmCard> cards;
    cards.reserve(at.size());
    for (const qsizetype i : std::as_const(at))
        cards.append(stored.at(i));
    m_visible = VisibleCache{m_store.cardsRevision(), board, m_store.query(), std::move(cards), std::move(at)};
    return m_visible->cards;
}

const QSet<QUuid>& VelmStore_VisibleCards::duplicateCardIDs()
{
    forgetIfCardsChanged();
    // A file changed by another program changes no card, yet may make or end a duplicate.
    if (m_duplicateIDs && measuredFilesChanged())
        m_duplicateIDs.reset();
    if (!m_duplicateIDs) {
        m_measuredFiles.clear();
        // The look-ups answer nothing once the store is gone.
        QPointer<VelmStore> store(&m_store);
        m_duplicateIDs = DuplicateFinder::duplicateIDs(
            m_store.cards(),
            [this, store](const QString& path) { return store ? fileSize(path) : std::nullopt; },
            [this, store](const QString& path) { return store ? fileHash(path) : std::nullopt; });
    }
    return *m_duplicateIDs;
}

std::optional<qint64> VelmStore_VisibleCards::fileSize(const QString& path)
{
    // Whether a size kept from before still holds can only be told by reading the file's
    // attributes again, which give the size itself; so the size is read each time and the
    // reading is remembered for the duplicates found by it.
    const FileStamp stamp = stampOf(path);
    m_measuredFiles.insert(path, stamp);
    return stamp.size;
}

std::optional<QString> VelmStore_VisibleCards::fileHash(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const auto found = m_fileHashes.constFind(path);
    if (found != m_fileHashes.constEnd() && found->size == info.size() && found->modified == info.lastModified())
        return found->hash;
    const std::optional<QString> hash = DuplicateFinder::contentHash(path);
    if (hash)
        m_fileHashes.insert(path, HashEntry{info.size(), info.lastModified(), *hash});
    return hash;
}

const CardSearchQuery::Searchable& VelmStore_VisibleCards::searchableText(const VelmCard& card)
{
    forgetRemovedCardsText();
    const bool indexFileContents = m_store.preferences().indexFileContents();
    std::optional<QString> documentText;
    if (indexFileContents && m_store.services())
        documentText = m_store.services()->documentText().text(card.id);
    const bool standsForFile = card.filePath.has_value();
    auto found = m_searchable.find(card.id);
    if (found != m_searchable.end() && found->title == card.title && found->body == card.body
        && found->source == card.source && found->tags == card.tags && found->standsForFile == standsForFile
        && found->indexFileContents == indexFileContents && found->documentText == documentText)
        return found->searchable;
    SearchableEntry entry{card.title,        card.body,         card.source,  card.tags,
                          standsForFile,     indexFileContents, documentText,
                          CardSearchQuery::searchable(card, indexFileContents, documentText)};
    found = m_searchable.insert(card.id, std::move(entry));
    return found->searchable;
}

const CardPinyin::Sound& VelmStore_VisibleCards::soundOf(const VelmCard& card)
{
    forgetRemovedCardsText();
    // Only the start of a note: enough to find it by what it is about, and a long note would
    // make its pinyin slow to work out.
    constexpr qsizetype kBodyStart = 120;
    const QStringView bodyStart = card.kind == CardKind::text ? QStringView(card.body).left(kBodyStart) : QStringView();
    auto found = m_sounds.find(card.id);
    if (found != m_sounds.end() && found->title == card.title && found->bodyStart == bodyStart && found->tags == card.tags)
        return found->sound;
    QString source = card.title;
    if (card.kind == CardKind::text)
        source += QLatin1Char(' ') + bodyStart;
    if (!card.tags.isEmpty())
        source += QLatin1Char(' ') + card.tags.join(QLatin1Char(' '));
    SoundEntry entry{card.title, bodyStart.toString(), card.tags, CardPinyin::of(source)};
    found = m_sounds.insert(card.id, std::move(entry));
    return found->sound;
}

}  // namespace tivorel
