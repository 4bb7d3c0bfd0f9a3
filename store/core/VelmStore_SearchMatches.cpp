#include "store/core/VelmStore_SearchMatches.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tivorel {

namespace {

bool holds(const QString& lowerText, const QString& lowerWord) { return lowerText.contains(lowerWord); }

CardMatch matchOf(const VelmCard& card, const QString& boardName)
{
    return CardMatch{card.id, card.boardID, boardName, card.kind, card.title};
}

}  // namespace

VelmStore_SearchMatches::VelmStore_SearchMatches(VelmStore& store)
    : m_store(store)
{
}

int VelmStore_SearchMatches::weight(const QString& name, const QStringList& words)
{
    if (words.isEmpty())
        return 0;
    const QString lower = name.toLower();
    int total = 0;
    for (const QString& word : words) {
        const QString term = word.toLower();
        if (lower.startsWith(term))
            total += 100;
        else if (lower.contains(term))
            total += 60;
        else
            return 0;  // every word has to find the name
    }
    return total;
}

int VelmStore_SearchMatches::cardWeight(const VelmCard& card, const QStringList& words)
{
    const QLocale locale;
    const QString title = locale.toLower(card.title);
    const QString body = locale.toLower(card.body);
    const QString source = locale.toLower(card.source);
    QStringList tags;
    for (const QString& tag : card.tags)
        tags << locale.toLower(tag);
    int total = 0;
    for (const QString& word : words) {
        const QString term = locale.toLower(word);
        if (card.title.startsWith(word, Qt::CaseInsensitive))
            total += 100;
        else if (holds(title, term))
            total += 60;
        else if (std::any_of(tags.cbegin(), tags.cend(), [&](const QString& tag) { return holds(tag, term); }))
            total += 25;
        else if (holds(body, term))
            total += 10;
        else if (holds(source, term))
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

std::optional<QList<VelmCard>> VelmStore_SearchMatches::narrowedPool(const CardSearchQuery& query,
                                                                     const std::optional<Cached>& previous) const
{
    if (!previous || previous->revision != m_store.cardsRevision() || previous->board != m_store.activeBoardID()
        || previous->query.isEmpty() || !m_store.query().startsWith(previous->query))
        return std::nullopt;
    const CardSearchQuery before(previous->query);
    if (before.words.isEmpty() || before.kinds != query.kinds || before.duplicatesOnly != query.duplicatesOnly)
        return std::nullopt;
    // A word that grew at its end can only match fewer cards, but one that became a filter
    // word, or a filter that appeared, changes what the earlier result stood for.
    QSet<QUuid> ids;
    ids.reserve(previous->matches.size());
    for (const CardMatch& match : previous->matches)
        ids.insert(match.id);
    QList<VelmCard> pool;
    for (const VelmCard& card : m_store.cards()) {
        if (ids.contains(card.id))
            pool << card;
    }
    return pool;
}

QList<VelmCard> VelmStore_SearchMatches::ranked(QList<VelmCard> cards, const CardSearchQuery& query) const
{
    QList<std::pair<int, qsizetype>> order;
    order.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i)
        order.append({cardWeight(cards[i], query.words), i});
    std::stable_sort(order.begin(), order.end(), [&cards](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return cards[a.second].createdAt > cards[b.second].createdAt;
    });
    QList<VelmCard> result;
    result.reserve(cards.size());
    for (const auto& [w, i] : order)
        result << cards[i];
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
        std::optional<QList<VelmCard>> pool = narrowedPool(query, m_here);
        if (!pool)
            pool = visible.visibleCards();
        QList<VelmCard> kept;
        // Both pools already honour the kind and duplicates filters; only the words are tested.
        CardSearchQuery wordsOnly = query;
        wordsOnly.kinds.clear();
        wordsOnly.duplicatesOnly = false;
        for (const VelmCard& card : std::as_const(*pool)) {
            if (card.boardID == board && wordsOnly.matches(card, visible.searchableText(card), false, std::nullopt))
                kept << card;
        }
        for (const VelmCard& card : ranked(kept, query))
            matches << matchOf(card, boardName);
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
        std::optional<QList<VelmCard>> pool = narrowedPool(query, m_other);
        const QList<VelmCard>& cards = pool ? *pool : m_store.cards();
        QList<VelmCard> kept;
        for (const VelmCard& card : cards) {
            if (card.boardID == board || (recentlyDeleted && card.boardID == recentlyDeleted))
                continue;
            if (query.matches(card, visible.searchableText(card), duplicates.contains(card.id), std::nullopt))
                kept << card;
        }
        const QString defaultName = m_store.boardOps().creation().defaultBoardName();
        for (const VelmCard& card : ranked(kept, query)) {
            const QString name = card.boardID ? names.value(*card.boardID, defaultName) : defaultName;
            matches << matchOf(card, name);
        }
    }
    m_other = Cached{text, revision, board, matches};
    return matches;
}

}  // namespace tivorel
