#pragma once

#include "ai/CardSearchQuery.h"
#include "relations/CardPinyin.h"
#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// What the canvas shows of the card list: the cards of the canvas on screen that pass the
// kind and duplicates filters of the search text, and what the search needs to look inside
// cards. Everything is computed on demand and kept until the card list, the canvas on screen
// or the search text changes, because views read it on every update. The duplicates are also
// found again when a file they were measured by has changed on disk since.
class VelmStore_VisibleCards final
{
public:
    explicit VelmStore_VisibleCards(VelmStore& store);

    // In the order of the card list. The search words hide nothing; they pick matches. After
    // changes of a few cards in place, only those cards are looked at again and put where they
    // belong in the list kept; what the list holds is what picking again would give.
    const QList<VelmCard>& visibleCards();
    // Every card (of every canvas) that has a duplicate. Kept while the card list stays the
    // same and every file it measured keeps its size and modification time.
    const QSet<QUuid>& duplicateCardIDs();
    // A file's size in bytes as it is now, none when it cannot be read.
    std::optional<qint64> fileSize(const QString& path);
    // A file's content fingerprint; kept per path while the file's size and time stay the same.
    std::optional<QString> fileHash(const QString& path);
    // The card's searchable text, kept per card for as long as what it is made of (the card's
    // text, whether file contents are searched and the document's text) stays the same, so a
    // change to one card makes only that card's text again.
    const CardSearchQuery::Searchable& searchableText(const VelmCard& card);
    // How the card sounds in pinyin, for Latin words typed to find Chinese text: its title,
    // the start of a text card's body and its tags. Kept per card while those stay the same,
    // since turning Chinese into pinyin is slow.
    const CardPinyin::Sound& soundOf(const VelmCard& card);

private:
    struct VisibleCache
    {
        int revision = 0;
        std::optional<QUuid> board;
        QString query;
        QList<VelmCard> cards;
        // Where each card shown stands in the store's list, ascending.
        QList<qsizetype> at;
    };
    struct HashEntry
    {
        qint64 size = 0;
        QDateTime modified;
        QString hash;
    };
    // A file as last measured: its size (none when it could not be read) and its time.
    struct FileStamp
    {
        std::optional<qint64> size;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    // A card's searchable text with what it was made of.
    struct SearchableEntry
    {
        QString title;
        QString body;
        QString source;
        QStringList tags;
        bool standsForFile = false;
        bool indexFileContents = false;
        std::optional<QString> documentText;
        CardSearchQuery::Searchable searchable;
    };
    // A card's sound with what it was made of.
    struct SoundEntry
    {
        QString title;
        QString bodyStart;
        QStringList tags;
        CardPinyin::Sound sound;
    };
    static FileStamp stampOf(const QString& path);
    // Brings the kept list up to the store's changes since it was made; false when it cannot
    // be told from them (a change not in place, or a filter that weighs every card).
    bool mendVisible();
    void forgetRemovedCardsText();
    void forgetIfCardsChanged();
    bool measuredFilesChanged() const;

    VelmStore& m_store;
    std::optional<VisibleCache> m_visible;
    std::optional<QSet<QUuid>> m_duplicateIDs;
    int m_cacheRevision = -1;
    // The files the duplicates were last found by, as they were then.
    QHash<QString, FileStamp> m_measuredFiles;
    QHash<QString, HashEntry> m_fileHashes;
    QHash<QUuid, SearchableEntry> m_searchable;
    int m_searchableRevision = -1;
    QHash<QUuid, SoundEntry> m_sounds;
};

}  // namespace tivorel
