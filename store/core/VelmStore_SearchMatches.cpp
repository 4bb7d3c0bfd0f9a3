#include "store/core/VelmStore_SearchMatches.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tivorel {

namespace {

CardMatch matchOf(const VelmCard& card, const QString& boardName)
{
    return CardMatch{card.id, card.boardID, boardName, card.kind, card.title};
}

}  // namespace

VelmStore_SearchMatches::VelmStore_SearchMatches(VelmStore& store)
    : m_store(store)
{
}

bool VelmStore_SearchMatches::soundsLike(const QString& word)
{
    return word.size() >= 2 && CardPinyin::isWorthSounding(word);
}

VelmStore_SearchMatches::Index& VelmStore_SearchMatches::index()
{
    if (m_index.revision == m_store.cardsRevision())
        return m_index;
    VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
    const QList<VelmCard>& cards = m_store.cards();
    Index fresh;
    fresh.revision = m_store.cardsRevision();
    // Copies (which share their text): a kept text may move when the next one is made.
    QList<CardSearchQuery::Searchable> texts(kBlockCards);
    for (qsizetype first = 0; first < cards.size(); first += kBlockCards) {
        const qsizetype count = std::min(kBlockCards, cards.size() - first);
        const qsizetype b = first / kBlockCards;
        for (qsizetype i = 0; i < count; ++i)
            texts[i] = visible.searchableText(cards[first + i]);
        // Kept when it holds the same cards, each with the very text it was made from.
        if (b < m_index.blocks.size()) {
            const Block& old = m_index.blocks[b];
            bool same = old.ids.size() == count;
            for (qsizetype i = 0; same && i < count; ++i) {
                same = old.ids[i] == cards[first + i].id && old.madeFrom[i].isSharedWith(texts[i].lowered)
                    && old.squeezedMadeFrom[i].isSharedWith(texts[i].squeezedLowered);
            }
            if (same) {
                fresh.blocks << old;
                Block& kept = fresh.blocks.last();
                // The same searchable texts mean the same titles and tags; the pinyin also
                // reads the start of a note's body, which a file's card may not be searched by.
                // It is made again when a body or a kind changed, and only once asked for.
                for (qsizetype i = 0; kept.sounded && i < count; ++i) {
                    const VelmCard& card = cards[first + i];
                    if (!kept.bodiesMadeFrom[i].isSharedWith(card.body) || kept.kindsMadeFrom[i] != card.kind) {
                        kept.sounded = false;
                        kept.bodiesMadeFrom.clear();
                        kept.kindsMadeFrom.clear();
                        kept.sound.clear();
                        kept.soundEnds.clear();
                    }
                }
                continue;
            }
        }
        Block block;
        block.ids.reserve(count);
        block.madeFrom.reserve(count);
        block.squeezedMadeFrom.reserve(count);
        block.loweredEnds.reserve(count);
        block.squeezedEnds.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const CardSearchQuery::Searchable& text = texts[i];
            block.ids << cards[first + i].id;
            block.madeFrom << text.lowered;
            block.squeezedMadeFrom << text.squeezedLowered;
            block.lowered += text.lowered.toUtf8();
            block.lowered += '\0';
            block.loweredEnds << block.lowered.size();
            block.squeezedLowered += text.squeezedLowered.toUtf8();
            block.squeezedLowered += '\0';
            block.squeezedEnds << block.squeezedLowered.size();
        }
        fresh.blocks << std::move(block);
    }
    m_index = std::move(fresh);
    return m_index;
}

void VelmStore_SearchMatches::makeSound(Block& block, qsizetype first)
{
    VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
    const QList<VelmCard>& cards = m_store.cards();
    block.bodiesMadeFrom.reserve(block.ids.size());
    block.kindsMadeFrom.reserve(block.ids.size());
    block.soundEnds.reserve(block.ids.size());
    for (qsizetype i = 0; i < block.ids.size(); ++i) {
        const VelmCard& card = cards[first + i];
        const CardPinyin::Sound& sound = visible.soundOf(card);
        block.bodiesMadeFrom << card.body;
        block.kindsMadeFrom << card.kind;
        // A word of Latin letters never holds the separator, so it cannot run from the
        // initials into the syllables.
        block.sound += sound.initials.toUtf8();
        block.sound += '\x01';
        block.sound += sound.full.toUtf8();
        block.sound += '\0';
        block.soundEnds << block.sound.size();
    }
    block.sounded = true;
}

QList<qsizetype> VelmStore_SearchMatches::cardsHoldingEveryWord(const CardSearchQuery& query)
{
    Index& in = index();
    // Marks each card of a block that holds a word, in the plain text or with the spaces taken out.
    const auto mark = [](const QByteArray& haystack, const QList<qsizetype>& ends, const QByteArray& word,
                         char* holds) {
        if (word.isEmpty()) {
            std::fill(holds, holds + ends.size(), 1);
            return;
        }
        const char* begin = haystack.constData();
        const char* end = begin + haystack.size();
        for (const char* at = begin; at < end;) {
            const void* found = memmem(at, size_t(end - at), word.constData(), size_t(word.size()));
            if (!found)
                break;
            const qsizetype offset = static_cast<const char*>(found) - begin;
            // The card whose text the match lies in: the first whose end is beyond it.
            const qsizetype card = std::upper_bound(ends.cbegin(), ends.cend(), offset) - ends.cbegin();
            holds[card] = 1;
            at = begin + ends[card];  // the rest of this card's text adds nothing
        }
    };
    QList<QByteArray> lowered;
    QList<QByteArray> squeezed;
    QList<bool> sounds;
    for (qsizetype w = 0; w < query.words.size(); ++w) {
        lowered << query.loweredWords.value(w).toUtf8();
        squeezed << query.squeezedLoweredWords.value(w).toUtf8();
        sounds << soundsLike(query.words[w]);
    }
    QList<qsizetype> result;
    std::vector<char> every(static_cast<size_t>(kBlockCards));
    std::vector<char> holds(static_cast<size_t>(kBlockCards));
    for (qsizetype b = 0; b < in.blocks.size(); ++b) {
        Block& block = in.blocks[b];
        const size_t count = size_t(block.ids.size());
        if (!block.sounded && sounds.contains(true))
            makeSound(block, b * kBlockCards);
        std::fill(every.begin(), every.begin() + count, 1);
        for (qsizetype w = 0; w < lowered.size(); ++w) {
            std::fill(holds.begin(), holds.begin() + count, 0);
            mark(block.lowered, block.loweredEnds, lowered[w], holds.data());
            mark(block.squeezedLowered, block.squeezedEnds, squeezed[w], holds.data());
            if (sounds[w])
                mark(block.sound, block.soundEnds, lowered[w], holds.data());
            for (size_t i = 0; i < count; ++i)
                every[i] = char(every[i] & holds[i]);
        }
        for (size_t i = 0; i < count; ++i) {
            if (every[i])
                result << b * kBlockCards + qsizetype(i);
        }
    }
    return result;
}

int VelmStore_SearchMatches::weight(const QString& name, const QStringList& words)
{
    if (words.isEmpty())
        return 0;
    const QString lower = name.toLower();
    std::optional<CardPinyin::Sound> sound;
    int total = 0;
    for (const QString& word : words) {
        const QString term = word.toLower();
        if (lower.startsWith(term)) {
            total += 100;
            continue;
        }
        if (lower.contains(term)) {
            total += 60;
            continue;
        }
        if (!soundsLike(word))
            return 0;  // every word has to find the name
        if (!sound)
            sound = CardPinyin::of(name);
        if (sound->initials.startsWith(term))
            total += 50;
        else if (sound->full.startsWith(term))
            total += 45;
        else if (sound->initials.contains(term) || sound->full.contains(term))
            total += 20;
        else
            return 0;
    }
    return total;
}

int VelmStore_SearchMatches::cardWeight(const VelmCard& card, const QStringList& words, const CardPinyin::Sound* sound)
{
    // Case is folded the Unicode way here, which needs no lower-case copies of every card it
    // ranks; matching itself already followed the person's language.
    const auto holds = [](const QString& text, const QString& word) { return text.contains(word, Qt::CaseInsensitive); };
    int total = 0;
    for (const QString& word : words) {
        if (card.title.startsWith(word, Qt::CaseInsensitive))
            total += 100;
        else if (holds(card.title, word))
            total += 60;
        else if (sound && soundsLike(word)
                 && (sound->initials.contains(word.toLower()) || sound->full.contains(word.toLower())))
            total += 55;
        else if (std::any_of(card.tags.cbegin(), card.tags.cend(), [&](const QString& tag) { return holds(tag, word); }))
            total += 25;
        else if (holds(card.body, word))
            total += 10;
        else if (holds(card.source, word))
            total += 8;
    }
    return total;
}

QList<BoardMatch> VelmStore_SearchMatches::canvasMatches() const
{
    const CardSearchQuery query(m_store.query());
    if (query.words.isEmpty() || !query.kinds.empty() || query.duplicatesOnly)
        return {};
    QList<BoardMatch> candidates{BoardMatch{std::nullopt, m_store.boardOps().creation().defaultBoardName()}};
    for (const VelmBoard& board : m_store.boards()) {
        if (board.role == VelmBoard::Role::canvas)
            candidates << BoardMatch{board.id, board.name};
    }
    QList<std::pair<BoardMatch, int>> weighed;
    for (const BoardMatch& candidate : candidates) {
        if (candidate.id == m_store.activeBoardID())
            continue;
        const int w = weight(candidate.name, query.words);
        if (w >= 1)
            weighed.append({candidate, w});
    }
    std::stable_sort(weighed.begin(), weighed.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.name < b.first.name;
    });
    QList<BoardMatch> result;
    result.reserve(weighed.size());
    for (const auto& [match, w] : weighed)
        result << match;
    return result;
}

std::optional<QList<const VelmCard*>> VelmStore_SearchMatches::narrowedPool(const CardSearchQuery& query,
                                                                            const std::optional<Cached>& previous) const
{
    if (!previous || previous->revision != m_store.cardsRevision() || previous->board != m_store.activeBoardID()
        || previous->query.isEmpty() || !m_store.query().startsWith(previous->query))
        return std::nullopt;
    // A word that grew at its end can only match fewer cards; a filter that appeared or went
    // changes what the earlier result stood for.
    const CardSearchQuery before(previous->query);
    if (before.words.isEmpty() || before.kinds != query.kinds || before.duplicatesOnly != query.duplicatesOnly
        || before.words.size() > query.words.size())
        return std::nullopt;
    // Each earlier word has to live on in a word that holds it, or the new text could find
    // cards the earlier one did not ("/al" grows into "/all", which is no word at all). A word
    // that has just become long enough to be pinyin finds cards by sound it did not find before.
    for (qsizetype w = 0; w < before.words.size(); ++w) {
        if (!query.words[w].startsWith(before.words[w]) || (soundsLike(query.words[w]) && !soundsLike(before.words[w])))
            return std::nullopt;
    }
    QSet<QUuid> ids;
    ids.reserve(previous->matches.size());
    for (const CardMatch& match : previous->matches)
        ids.insert(match.id);
    QList<const VelmCard*> pool;
    pool.reserve(previous->matches.size());
    for (const VelmCard& card : m_store.cards()) {
        if (ids.contains(card.id))
            pool << &card;
    }
    return pool;
}

QList<const VelmCard*> VelmStore_SearchMatches::ranked(const QList<const VelmCard*>& cards, const CardSearchQuery& query,
                                                       bool sounding)
{
    VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
    QList<std::pair<int, const VelmCard*>> order;
    order.reserve(cards.size());
    for (const VelmCard* card : cards)
        order.append({cardWeight(*card, query.words, sounding ? &visible.soundOf(*card) : nullptr), card});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second->createdAt > b.second->createdAt;
    });
    QList<const VelmCard*> result;
    result.reserve(cards.size());
    for (const auto& [w, card] : order)
        result << card;
    return result;
}

QList<CardMatch> VelmStore_SearchMatches::matchesOnThisCanvas()
{
    const QString text = m_store.query();
    const int revision = m_store.cardsRevision();
    const std::optional<QUuid> board = m_store.activeBoardID();
    if (m_here && m_here->query == text && m_here->revision == revision && m_here->board == board)
        return m_here->matches;
    const CardSearchQuery query(text);
    QList<CardMatch> matches;
    if (!query.words.isEmpty()) {
        QString boardName = m_store.boardOps().creation().defaultBoardName();
        if (board) {
            for (const VelmBoard& b : m_store.boards()) {
                if (b.id == *board) {
                    boardName = b.name;
                    break;
                }
            }
        }
        VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
        std::optional<QList<const VelmCard*>> pool = narrowedPool(query, m_here);
        if (!pool) {
            pool.emplace();
            for (const VelmCard& card : visible.visibleCards())
                *pool << &card;
        }
        // Both pools already honour the kind and duplicates filters; only the words are tested.
        CardSearchQuery wordsOnly = query;
        wordsOnly.kinds.clear();
        wordsOnly.duplicatesOnly = false;
        const bool sounding = std::any_of(query.words.cbegin(), query.words.cend(), soundsLike);
        QList<const VelmCard*> kept;
        for (const VelmCard* card : std::as_const(*pool)) {
            if (card->boardID != board)
                continue;
            const CardSearchQuery::Searchable& text = visible.searchableText(*card);
            // The pinyin is worked out only for a card its plain text does not already match.
            if (wordsOnly.matches(*card, text, false, std::nullopt)
                || (sounding && wordsOnly.matches(*card, text, false, visible.soundOf(*card))))
                kept << card;
        }
        for (const VelmCard* card : ranked(kept, query, sounding))
            matches << matchOf(*card, boardName);
    }
    m_here = Cached{text, revision, board, matches};
    return matches;
}

QList<CardMatch> VelmStore_SearchMatches::matchesOnOtherCanvases()
{
    const QString text = m_store.query();
    if (text.trimmed().isEmpty())
        return {};
    const int revision = m_store.cardsRevision();
    const std::optional<QUuid> board = m_store.activeBoardID();
    if (m_other && m_other->query == text && m_other->revision == revision && m_other->board == board)
        return m_other->matches;
    const CardSearchQuery query(text);
    QList<CardMatch> matches;
    if (!query.words.isEmpty()) {
        std::optional<QUuid> recentlyDeleted;
        if (const auto bin = m_store.library().recentlyDeleted().recentlyDeletedBoard())
            recentlyDeleted = bin->id;
        QHash<QUuid, QString> names;
        for (const VelmBoard& b : m_store.boards()) {
            if (!names.contains(b.id))
                names.insert(b.id, b.name);
        }
        VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
        const QSet<QUuid> duplicates = query.duplicatesOnly ? visible.duplicateCardIDs() : QSet<QUuid>();
        const bool sounding = std::any_of(query.words.cbegin(), query.words.cend(), soundsLike);
        const auto keeps = [&](const VelmCard& card) {
            if (card.boardID == board || (recentlyDeleted && card.boardID == recentlyDeleted))
                return false;
            const CardSearchQuery::Searchable& text = visible.searchableText(card);
            const bool duplicate = duplicates.contains(card.id);
            return query.matches(card, text, duplicate, std::nullopt)
                || (sounding && query.matches(card, text, duplicate, visible.soundOf(card)));
        };
        QList<const VelmCard*> kept;
        if (const std::optional<QList<const VelmCard*>> pool = narrowedPool(query, m_other)) {
            for (const VelmCard* card : *pool)
                if (keeps(*card))
                    kept << card;
        } else {
            // The whole library: the words are looked for in one text first, and only the
            // cards holding all of them are tested one by one.
            const QList<VelmCard>& cards = m_store.cards();
            for (const qsizetype i : cardsHoldingEveryWord(query)) {
                const VelmCard& card = cards[i];
                if (card.boardID != board && !(recentlyDeleted && card.boardID == recentlyDeleted)
                    && query.passesFilters(card, duplicates.contains(card.id)))
                    kept << &card;
            }
        }
        const QString defaultName = m_store.boardOps().creation().defaultBoardName();
        for (const VelmCard* card : ranked(kept, query, sounding)) {
            const QString name = card->boardID ? names.value(*card->boardID, defaultName) : defaultName;
            matches << matchOf(*card, name);
        }
    }
    m_other = Cached{text, revision, board, matches};
    return matches;
}

}  // namespace tivorel
