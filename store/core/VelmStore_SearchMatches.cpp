#include "store/core/VelmStore_SearchMatches.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentMap>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace tivorel {

namespace {

CardMatch matchOf(const VelmCard& card, const QString& boardName)
{
    return CardMatch{card.id, card.boardID, boardName, card.kind, card.title};
}

// Case folded one character at a time, as comparing without case does: a folded text holds
// a folded word exactly where the text holds the word whatever its case.
QString folded(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4())
        result += QChar::fromUcs4(QChar::toCaseFolded(c));
    return result;
}

// A card's weight. `titleStarts` and `titleHolds` say whether the title starts with or holds
// the word at a place of the words, and `soundHolds` whether the card's pinyin holds it, so
// the search can answer them from its index.
template<typename TitleStarts, typename TitleHolds, typename SoundHolds>
int weighed(const VelmCard& card, const QStringList& words, const TitleStarts& titleStarts,
            const TitleHolds& titleHolds, const SoundHolds& soundHolds)
{
    // Case is folded the Unicode way here, which needs no lower-case copies of every card it
    // ranks; matching itself already followed the person's language.
    const auto holds = [](const QString& text, const QString& word) { return text.contains(word, Qt::CaseInsensitive); };
    int total = 0;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words[w];
        if (titleStarts(w))
            total += 100;
        else if (titleHolds(w))
            total += 60;
        else if (soundHolds(w))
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

// Where the text of the card at `i` of a block begins.
qsizetype startOf(const QList<qsizetype>& ends, qsizetype i)
{
    return i == 0 ? 0 : ends[i - 1];
}

// Where `word` first occurs in [from, to), null when nowhere. Every search reads the whole index
// for each word, so the text is looked through sixteen bytes at a time: only where both the
// word's first and its last byte stand at the right distance is the rest compared.
const char* firstOccurrence(const char* from, const char* to, const QByteArray& word)
{
    const size_t n = size_t(word.size());
    if (n == 0)
        return from;
    if (to - from < qsizetype(n))
        return nullptr;
    if (n == 1)
        return static_cast<const char*>(memchr(from, word[0], size_t(to - from)));
    using Bytes = unsigned char __attribute__((vector_size(16)));
    const auto firstByte = static_cast<unsigned char>(word.front());
    const auto lastByte = static_cast<unsigned char>(word.back());
    Bytes firsts;
    Bytes lasts;
    for (int k = 0; k < 16; ++k) {
        firsts[k] = firstByte;
        lasts[k] = lastByte;
    }
    const char* rest = word.constData() + 1;
    const char* at = from;
    // Sixteen starting places at a time, as long as the word fits after the last of them.
    for (; to - at >= qsizetype(n + 15); at += 16) {
        Bytes starts;
        Bytes ends;
        std::memcpy(&starts, at, 16);
        std::memcpy(&ends, at + n - 1, 16);
        const auto both = (starts == firsts) & (ends == lasts);
        std::uint64_t halves[2];
        std::memcpy(halves, &both, 16);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (int k = 0; k < 16; ++k) {
            if (both[k] && std::memcmp(at + k + 1, rest, n - 2) == 0)
                return at + k;
        }
    }
    return static_cast<const char*>(memmem(at, size_t(to - at), word.constData(), n));
}

bool holdsIn(const QByteArray& haystack, qsizetype from, qsizetype to, const QByteArray& word)
{
    if (word.isEmpty())
        return true;
    return firstOccurrence(haystack.constData() + from, haystack.constData() + to, word) != nullptr;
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

VelmStore_SearchMatches::Stamp VelmStore_SearchMatches::stamp() const
{
    return Stamp{m_store.cardsRevision(), m_store.documentTextRevision(), m_store.preferences().indexFileContents()};
}

VelmStore_SearchMatches::IndexWords::IndexWords(const CardSearchQuery& query)
{
    for (qsizetype w = 0; w < query.words.size(); ++w) {
        lowered << query.loweredWords.value(w).toUtf8();
        squeezed << query.squeezedLoweredWords.value(w).toUtf8();
        sounds << soundsLike(query.words[w]);
    }
    anySounds = sounds.contains(true);
}

namespace {

// Shared data means the same text; two empty texts are the same whatever they share.
template<typename Text>
bool sameData(const Text& kept, const Text& now)
{
    return kept.isSharedWith(now) || (kept.isEmpty() && now.isEmpty());
}

}  // namespace

VelmStore_SearchMatches::Block::Source VelmStore_SearchMatches::Block::Source::of(const VelmCard& card)
{
    return Source{card.title, card.body, card.source, card.tags, card.kind, card.filePath.has_value()};
}

bool VelmStore_SearchMatches::Block::Source::sharedWith(const VelmCard& card) const
{
    return sameData(title, card.title) && sameData(body, card.body) && sameData(source, card.source)
        && sameData(tags, card.tags) && kind == card.kind && standsForFile == card.filePath.has_value();
}

VelmStore_SearchMatches::Block VelmStore_SearchMatches::madeBlock(qsizetype first, qsizetype count,
                                                                  const QList<CardSearchQuery::Searchable>& texts) const
{
    const QList<VelmCard>& cards = m_store.cards();
    Block block;
    block.first = first;
    block.ids.reserve(count);
    block.sources.reserve(count);
    block.madeFrom.reserve(count);
    block.squeezedMadeFrom.reserve(count);
    block.squeezedEnds.reserve(count);
    block.foldedTitles.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const CardSearchQuery::Searchable& text = texts[i];
        block.ids << cards[first + i].id;
        block.sources << Block::Source::of(cards[first + i]);
        block.madeFrom << text.lowered;
        block.squeezedMadeFrom << text.squeezedLowered;
        block.squeezedLowered += text.squeezedLowered.toUtf8();
        block.squeezedLowered += '\0';
        block.squeezedEnds << block.squeezedLowered.size();
        block.foldedTitles << folded(cards[first + i].title);
    }
    return block;
}

void VelmStore_SearchMatches::Block::append(const Block& next)
{
    const qsizetype textBase = squeezedLowered.size();
    const qsizetype soundBase = sound.size();
    ids += next.ids;
    sources += next.sources;
    madeFrom += next.madeFrom;
    squeezedMadeFrom += next.squeezedMadeFrom;
    squeezedLowered += next.squeezedLowered;
    for (const qsizetype end : next.squeezedEnds)
        squeezedEnds << textBase + end;
    foldedTitles += next.foldedTitles;
    if (sounded && next.sounded) {
        bodiesMadeFrom += next.bodiesMadeFrom;
        kindsMadeFrom += next.kindsMadeFrom;
        sound += next.sound;
        for (const qsizetype end : next.soundEnds)
            soundEnds << soundBase + end;
    } else {
        sounded = false;
        bodiesMadeFrom.clear();
        kindsMadeFrom.clear();
        sound.clear();
        soundEnds.clear();
    }
}

VelmStore_SearchMatches::Index& VelmStore_SearchMatches::index()
{
    const Stamp now = stamp();
    if (m_index.stamp == now)
        return m_index;
    VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
    const QList<VelmCard>& cards = m_store.cards();
    // While the document texts and the file-contents setting stay the same, a card's text and
    // sound are made only of its own strings.
    const bool onlyCardsChanged = m_index.stamp.documentTexts == now.documentTexts
        && m_index.stamp.fileContents == now.fileContents;
    // The earlier blocks by their first card: a block whose cards still follow one another in
    // the list is kept wherever they now stand, so a card added or taken out earlier in the list
    // does not make every later block again.
    QHash<QUuid, qsizetype> byFirstCard;
    byFirstCard.reserve(m_index.blocks.size());
    for (qsizetype b = 0; b < m_index.blocks.size(); ++b) {
        if (!m_index.blocks[b].ids.isEmpty())
            byFirstCard.insert(m_index.blocks[b].ids.first(), b);
    }
    // The earlier block whose cards stand in the list from `place` on, in the same order.
    const auto keptFrom = [&](qsizetype place) -> std::optional<qsizetype> {
        const auto it = byFirstCard.constFind(cards[place].id);
        if (it == byFirstCard.cend())
            return std::nullopt;
        const QList<QUuid>& ids = m_index.blocks[*it].ids;
        if (place + ids.size() > cards.size())
            return std::nullopt;
        for (qsizetype i = 1; i < ids.size(); ++i) {
            if (ids[i] != cards[place + i].id)
                return std::nullopt;
        }
        return *it;
    };
    Index fresh;
    fresh.stamp = now;
    // Copies (which share their text): a kept text may move when the next one is made.
    QList<CardSearchQuery::Searchable> texts;
    const auto readTexts = [&](qsizetype first, qsizetype count) {
        texts.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            texts[i] = visible.searchableText(cards[first + i]);
    };
    // A block made from few cards is joined to the next, so that blocks do not grow ever
    // smaller as cards come and go.
    bool lastIsSmall = false;
    const auto add = [&](Block block) {
        if (lastIsSmall) {
            fresh.blocks.last().append(block);
        } else {
            fresh.blocks << std::move(block);
        }
        lastIsSmall = fresh.blocks.last().ids.size() < kBlockCards / 4;
    };
    for (qsizetype place = 0; place < cards.size();) {
        const std::optional<qsizetype> b = keptFrom(place);
        if (!b) {
            // Cards no earlier block holds in this order: a new block, up to where an earlier
            // one can be kept.
            qsizetype end = place + 1;
            while (end < cards.size() && end - place < kBlockCards && !keptFrom(end))
                ++end;
            readTexts(place, end - place);
            add(madeBlock(place, end - place, texts));
            place = end;
            continue;
        }
        const Block& old = m_index.blocks[*b];
        const qsizetype count = old.ids.size();
        // A block whose cards all still share the strings it was made from is kept as it is,
        // its sound included, without a card's text being asked for: after one card is edited,
        // only that card's block is looked at further.
        if (onlyCardsChanged) {
            bool unchanged = true;
            for (qsizetype i = 0; unchanged && i < count; ++i)
                unchanged = old.sources[i].sharedWith(cards[place + i]);
            if (unchanged) {
                Block kept = old;
                kept.first = place;
                add(std::move(kept));
                place += count;
                continue;
            }
        }
        readTexts(place, count);
        // Kept when each card has the very text it was made from.
        bool same = true;
        for (qsizetype i = 0; same && i < count; ++i) {
            same = old.madeFrom[i].isSharedWith(texts[i].lowered)
                && old.squeezedMadeFrom[i].isSharedWith(texts[i].squeezedLowered);
        }
        if (!same) {
            add(madeBlock(place, count, texts));
            place += count;
            continue;
        }
        Block kept = old;
        kept.first = place;
        // The same searchable texts mean the same titles and tags; the pinyin also reads the
        // start of a note's body, which a file's card may not be searched by. It is made again
        // when a body or a kind changed, and only once asked for.
        for (qsizetype i = 0; kept.sounded && i < count; ++i) {
            const VelmCard& card = cards[place + i];
            if (!kept.bodiesMadeFrom[i].isSharedWith(card.body) || kept.kindsMadeFrom[i] != card.kind) {
                kept.sounded = false;
                kept.bodiesMadeFrom.clear();
                kept.kindsMadeFrom.clear();
                kept.sound.clear();
                kept.soundEnds.clear();
            }
        }
        for (qsizetype i = 0; i < count; ++i)
            kept.sources[i] = Block::Source::of(cards[place + i]);
        add(std::move(kept));
        place += count;
    }
    m_index = std::move(fresh);
    return m_index;
}

qsizetype VelmStore_SearchMatches::Index::blockAt(qsizetype place) const
{
    const auto after = std::upper_bound(blocks.cbegin(), blocks.cend(), place,
                                        [](qsizetype p, const Block& block) { return p < block.first; });
    return (after - blocks.cbegin()) - 1;
}

void VelmStore_SearchMatches::makeSound(Block& block)
{
    VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
    const QList<VelmCard>& cards = m_store.cards();
    const qsizetype first = block.first;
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

QList<qsizetype> VelmStore_SearchMatches::cardsHoldingEveryWord(const IndexWords& words)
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
            const char* found = firstOccurrence(at, end, word);
            if (!found)
                break;
            const qsizetype offset = found - begin;
            // The card whose text the match lies in: the first whose end is beyond it.
            const qsizetype card = std::upper_bound(ends.cbegin(), ends.cend(), offset) - ends.cbegin();
            holds[card] = 1;
            at = begin + ends[card];  // the rest of this card's text adds nothing
        }
    };
    // The pinyin is made here, on this thread, since the cards' sounds are kept in one table;
    // then the blocks are looked through side by side, each only read.
    if (words.anySounds) {
        for (qsizetype b = 0; b < in.blocks.size(); ++b) {
            if (!in.blocks[b].sounded)
                makeSound(in.blocks[b]);
        }
    }
    const QList<Block>& blocks = in.blocks;
    std::vector<QList<qsizetype>> perBlock(size_t(blocks.size()));
    std::vector<qsizetype> order(size_t(blocks.size()));
    std::iota(order.begin(), order.end(), 0);
    QtConcurrent::blockingMap(order, [&](qsizetype b) {
        const Block& block = blocks[b];
        const size_t count = size_t(block.ids.size());
        std::vector<char> every(count, 1);
        std::vector<char> holds(count);
        for (qsizetype w = 0; w < words.lowered.size(); ++w) {
            std::fill(holds.begin(), holds.end(), 0);
            mark(block.squeezedLowered, block.squeezedEnds, words.squeezed[w], holds.data());
            if (words.sounds[w])
                mark(block.sound, block.soundEnds, words.lowered[w], holds.data());
            for (size_t i = 0; i < count; ++i)
                every[i] = char(every[i] & holds[i]);
        }
        QList<qsizetype>& found = perBlock[size_t(b)];
        for (size_t i = 0; i < count; ++i) {
            if (every[i])
                found << block.first + qsizetype(i);
        }
    });
    QList<qsizetype> result;
    for (const QList<qsizetype>& found : perBlock)
        result += found;
    return result;
}

const QList<qsizetype>& VelmStore_SearchMatches::holdingEveryWord(const QString& text, const IndexWords& words)
{
    const Stamp now = stamp();
    if (!m_holding || m_holding->query != text || m_holding->stamp != now)
        m_holding = Holding{text, now, cardsHoldingEveryWord(words)};
    return m_holding->cards;
}

bool VelmStore_SearchMatches::holdsEveryWord(qsizetype place, const IndexWords& words)
{
    Block& block = m_index.blocks[m_index.blockAt(place)];
    const qsizetype i = place - block.first;
    if (!block.sounded && words.anySounds)
        makeSound(block);
    for (qsizetype w = 0; w < words.lowered.size(); ++w) {
        if (!holdsIn(block.squeezedLowered, startOf(block.squeezedEnds, i), block.squeezedEnds[i], words.squeezed[w])
            && !(words.sounds[w] && holdsIn(block.sound, startOf(block.soundEnds, i), block.soundEnds[i], words.lowered[w])))
            return false;
    }
    return true;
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
    return weighed(
        card, words, [&](qsizetype w) { return card.title.startsWith(words[w], Qt::CaseInsensitive); },
        [&](qsizetype w) { return card.title.contains(words[w], Qt::CaseInsensitive); },
        [&](qsizetype w) {
        if (!sound || !soundsLike(words[w]))
            return false;
        const QString lower = words[w].toLower();
        return sound->initials.contains(lower) || sound->full.contains(lower);
    });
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

std::optional<QList<qsizetype>> VelmStore_SearchMatches::narrowedPool(const CardSearchQuery& query,
                                                                      const std::optional<Found>& previous) const
{
    if (!previous || previous->stamp != stamp() || previous->board != m_store.activeBoardID()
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
    return previous->cards;
}

VelmStore_SearchMatches::Found& VelmStore_SearchMatches::found(std::optional<Found>& kept, Where where)
{
    const QString text = m_store.query();
    const Stamp now = stamp();
    const std::optional<QUuid> board = m_store.activeBoardID();
    if (kept && kept->query == text && kept->stamp == now && kept->board == board)
        return *kept;
    const CardSearchQuery query(text);
    QList<qsizetype> places;
    if (!query.words.isEmpty()) {
        index();
        const IndexWords words(query);
        std::optional<QUuid> recentlyDeleted;
        if (where == Where::elsewhere) {
            if (const auto bin = m_store.library().recentlyDeleted().recentlyDeletedBoard())
                recentlyDeleted = bin->id;
        }
        VelmStore_VisibleCards& visible = m_store.visibleCardFeature();
        const QSet<QUuid> duplicates = query.duplicatesOnly ? visible.duplicateCardIDs() : QSet<QUuid>();
        QList<qsizetype> holding;
        if (const std::optional<QList<qsizetype>> pool = narrowedPool(query, kept)) {
            for (const qsizetype place : *pool) {
                if (holdsEveryWord(place, words))
                    holding << place;
            }
        } else {
            holding = holdingEveryWord(text, words);
        }
        const QList<VelmCard>& cards = m_store.cards();
        for (const qsizetype place : std::as_const(holding)) {
            const VelmCard& card = cards[place];
            const bool onScreen = card.boardID == board;
            if (where == Where::here ? !onScreen : (onScreen || (recentlyDeleted && card.boardID == recentlyDeleted)))
                continue;
            if (query.passesFilters(card, duplicates.contains(card.id)))
                places << place;
        }
    }
    kept = Found{text, now, board, std::move(places), {}, false};
    return *kept;
}

CardMatches VelmStore_SearchMatches::shownOf(Found& found, qsizetype shown)
{
    const qsizetype wanted = std::clamp<qsizetype>(shown, 0, found.cards.size());
    const QList<VelmCard>& cards = m_store.cards();
    if (found.ranked.size() < wanted && !found.rankedAll) {
        // Every found card is weighed, but only the ones shown are put in order: best first,
        // then the newest, then in the order of the card list.
        const CardSearchQuery query(found.query);
        const IndexWords words(query);
        const QStringList foldedWords = [&] {
            QStringList result;
            for (const QString& word : query.words)
                result << folded(word);
            return result;
        }();
        struct Weighed
        {
            int weight;
            double createdAt;
            qsizetype place;
        };
        // Weighed side by side in runs of cards, each card's weight written to its own slot;
        // the pinyin of every block is made first, since making it is not done side by side.
        if (words.anySounds) {
            for (qsizetype b = 0; b < m_index.blocks.size(); ++b) {
                if (!m_index.blocks[b].sounded)
                    makeSound(m_index.blocks[b]);
            }
        }
        const QList<Block>& blocks = m_index.blocks;
        const QList<qsizetype>& places = found.cards;
        const auto better = [](const Weighed& a, const Weighed& b) {
            if (a.weight != b.weight)
                return a.weight > b.weight;
            if (a.createdAt != b.createdAt)
                return a.createdAt > b.createdAt;
            return a.place < b.place;
        };
        // Each run keeps only its best cards, as many as are shown; the best of all are among them.
        constexpr qsizetype kRun = 4096;
        std::vector<std::vector<Weighed>> bestOfRun(size_t((places.size() + kRun - 1) / kRun));
        std::vector<qsizetype> runs(bestOfRun.size());
        std::iota(runs.begin(), runs.end(), 0);
        QtConcurrent::blockingMap(runs, [&](qsizetype run) {
            const qsizetype from = run * kRun;
            const qsizetype to = std::min(places.size(), from + kRun);
            std::vector<Weighed> order;
            order.reserve(size_t(to - from));
            // The places are in list order, so the block moves on only forwards.
            qsizetype b = m_index.blockAt(places[from]);
            for (qsizetype n = from; n < to; ++n) {
                const qsizetype place = places[n];
                while (b + 1 < blocks.size() && blocks[b + 1].first <= place)
                    ++b;
                const VelmCard& card = cards[place];
                const Block& block = blocks[b];
                const qsizetype i = place - block.first;
                const QString& title = block.foldedTitles[i];
                const int w = weighed(
                    card, query.words, [&](qsizetype word) { return title.startsWith(foldedWords[word]); },
                    [&](qsizetype word) { return title.contains(foldedWords[word]); },
                    [&](qsizetype word) {
                        return words.sounds[word]
                            && holdsIn(block.sound, startOf(block.soundEnds, i), block.soundEnds[i], words.lowered[word]);
                    });
                order.push_back(Weighed{w, card.createdAt, place});
            }
            const qsizetype kept = std::min<qsizetype>(wanted, qsizetype(order.size()));
            std::partial_sort(order.begin(), order.begin() + kept, order.end(), better);
            order.resize(size_t(kept));
            bestOfRun[size_t(run)] = std::move(order);
        });
        std::vector<Weighed> order;
        for (const std::vector<Weighed>& best : bestOfRun)
            order.insert(order.end(), best.cbegin(), best.cend());
        std::partial_sort(order.begin(), order.begin() + wanted, order.end(), better);
        found.ranked.clear();
        found.ranked.reserve(wanted);
        for (qsizetype i = 0; i < wanted; ++i)
            found.ranked << order[size_t(i)].place;
        found.rankedAll = wanted == found.cards.size();
    }
    QHash<QUuid, QString> names;
    for (const VelmBoard& b : m_store.boards()) {
        if (!names.contains(b.id))
            names.insert(b.id, b.name);
    }
    const QString defaultName = m_store.boardOps().creation().defaultBoardName();
    CardMatches result;
    result.count = found.cards.size();
    result.first.reserve(wanted);
    for (qsizetype i = 0; i < wanted; ++i) {
        const VelmCard& card = cards[found.ranked[i]];
        result.first << matchOf(card, card.boardID ? names.value(*card.boardID, defaultName) : defaultName);
    }
    return result;
}

CardMatches VelmStore_SearchMatches::matchesOnThisCanvas(qsizetype shown)
{
    return shownOf(found(m_here, Where::here), shown);
}

CardMatches VelmStore_SearchMatches::matchesOnOtherCanvases(qsizetype shown)
{
    return shownOf(found(m_other, Where::elsewhere), shown);
}

}  // namespace tivorel
