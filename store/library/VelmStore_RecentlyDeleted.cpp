#include "store/library/VelmStore_RecentlyDeleted.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tivorel {

namespace {

bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height()
        && b.y() < a.y() + a.height();
}

QRectF frame(const VelmCard& card)
{
    return {card.x, card.y, card.width, card.height};
}

}  // namespace

VelmStore_RecentlyDeleted::VelmStore_RecentlyDeleted(VelmStore_Library& library)
    : m_library(library)
    , m_trash(std::make_unique<TrashStore>(library.host().dataFolder()))
{
}

VelmStore_RecentlyDeleted::~VelmStore_RecentlyDeleted() = default;

QString VelmStore_RecentlyDeleted::recentlyDeletedName()
{
    static const QString name = L(QStringLiteral("最近删除"));
    return name;
}

std::optional<VelmBoard> VelmStore_RecentlyDeleted::recentlyDeletedBoard() const
{
    for (const VelmBoard& board : m_library.host().boards()) {
        if (board.role == VelmBoard::Role::recentlyDeleted)
            return board;
    }
    return std::nullopt;
}

std::optional<VelmBoard> VelmStore_RecentlyDeleted::ensureRecentlyDeletedBoard()
{
    if (auto existing = recentlyDeletedBoard())
        return existing;
    if (!m_library.libraryRoot())
        return std::nullopt;
    VelmBoard board = VelmBoard::make(QUuid::createUuid(), recentlyDeletedName(), std::nullopt, std::nullopt,
                                      VelmBoard::Role::recentlyDeleted);
    const auto folder = m_library.canvasFolders().createFolder(board, true);
    if (!folder)
        return std::nullopt;
    board.folderPath = *folder;
    LibraryHost& host = m_library.host();
    QList<VelmBoard> boards = host.boards();
    boards << board;
    host.setBoards(boards);
    VelmStore_CanvasFolders::writeBoardMarker(board.id, *folder);
    return board;
}

Timestamp VelmStore_RecentlyDeleted::deletionTime(const VelmCard& card) const
{
    if (const auto entry = m_trash->entry(card.id))
        return entry->deletedAt;
    return card.createdAt;
}

int VelmStore_RecentlyDeleted::recentlyDeletedCount() const
{
    const auto board = recentlyDeletedBoard();
    if (!board)
        return 0;
    const QList<VelmCard>& cards = m_library.host().cards();
    return int(std::count_if(cards.begin(), cards.end(),
                             [&](const VelmCard& card) { return card.boardID == board->id; }));
}

QPointF VelmStore_RecentlyDeleted::gridPlace(double width, double height, const QList<QRectF>& others)
{
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRectF candidate(column * cellWidth, row * cellHeight, width, height);
            const bool free = std::none_of(others.begin(), others.end(),
                                           [&](const QRectF& other) { return overlaps(candidate, other); });
            if (free)
                return candidate.topLeft();
        }
    }
    double lowest = 0;
    for (const QRectF& other : others)
        lowest = std::max(lowest, other.y() + other.height());
    return {0, cellHeight + lowest};
}

void VelmStore_RecentlyDeleted::tidyRecentlyDeletedIfPiled()
{
    const auto board = recentlyDeletedBoard();
    if (!board)
        return;
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    QList<int> indexes;
    for (int i = 0; i < cards.size(); ++i) {
        if (cards[i].boardID == board->id)
            indexes << i;
    }
    if (indexes.size() < 2)
        return;
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](int a, int b) { return deletionTime(cards[a]) < deletionTime(cards[b]); });
    bool piled = false;
    for (int i = 0; i < indexes.size() && !piled; ++i) {
        for (int j = i + 1; j < indexes.size() && !piled; ++j)
            piled = overlaps(frame(cards[indexes[i]]), frame(cards[indexes[j]]));
    }
    if (!piled)
        return;
    QList<QRectF> placed;
    for (int index : indexes) {
        VelmCard& card = cards[index];
        const QPointF at = gridPlace(card.width, card.height, placed);
        card.x = at.x();
        card.y = at.y();
        placed << frame(card);
    }
    if (cards == host.cards())
        return;
    host.setCards(cards);
    host.raiseLayoutAnimationToken();
}

void VelmStore_RecentlyDeleted::repairRecentlyDeletedSharingItsFolder()
{
    const auto bin = recentlyDeletedBoard();
    if (!bin || !bin->folderPath)
        return;
    LibraryHost& host = m_library.host();
    const QString binFolder = LibraryPaths::standardized(LibraryPaths::resolved(*bin->folderPath));
    QSet<QUuid> sharing;
    for (const VelmBoard& board : host.boards()) {
        if (board.id != bin->id && board.folderPath
            && LibraryPaths::standardized(LibraryPaths::resolved(*board.folderPath)) == binFolder)
            sharing.insert(board.id);
    }
    QSet<QUuid> cardIDs;
    for (const VelmCard& card : host.cards())
        cardIDs.insert(card.id);
    bool orphanEntries = false;
    for (auto it = m_trash->entries().cbegin(); it != m_trash->entries().cend(); ++it)
        orphanEntries = orphanEntries || !cardIDs.contains(it.key());
    if (sharing.isEmpty() && !orphanEntries)
        return;

    if (!sharing.isEmpty()) {
        const QDateTime now = Clock::nowDateTime();
        LibrarySnapshots::take(LibrarySnapshots::Reason::beforeARepair, host.cards().size(), host.cardsFilePath(),
                               host.boardsFilePath(), host.boardInsightsFilePath(), host.relationsFilePath(), {},
                               host.dataFolder() + u'/' + LibrarySnapshots::folderName, now);
        QFile::copy(m_trash->fileURL(), host.dataFolder() + QStringLiteral("/trash.before-repair-")
                                            + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json"));
    }

    const auto keepPriority = [&](const VelmCard& card) {
        return (m_trash->entry(card.id) ? 2 : 0) + (card.boardID == bin->id ? 1 : 0);
    };
    QList<VelmCard> cards = host.cards();
    const auto isCandidate = [&](const VelmCard& card) {
        return card.boardID && (*card.boardID == bin->id || sharing.contains(*card.boardID));
    };
    QHash<QString, int> holders;  // standardized path -> index in cards
    for (int i = 0; i < cards.size(); ++i) {
        if (!isCandidate(cards[i]) || !cards[i].filePath)
            continue;
        const QString path = LibraryPaths::standardized(*cards[i].filePath);
        const auto it = holders.constFind(path);
        if (it == holders.constEnd() || keepPriority(cards[*it]) < keepPriority(cards[i]))
            holders.insert(path, i);
    }
    QSet<int> winners;
    for (int index : std::as_const(holders))
        winners.insert(index);
    QList<VelmCard> kept;
    for (int i = 0; i < cards.size(); ++i) {
        VelmCard card = cards[i];
        if (isCandidate(card) && card.filePath && !winners.contains(i)) {
            m_trash->take(card.id);
            continue;
        }
        if (card.boardID && sharing.contains(*card.boardID))
            card.boardID = bin->id;
        kept << card;
    }
    if (kept != cards)
        host.setCards(kept);

    if (!sharing.isEmpty()) {
        QList<VelmBoard> boards = host.boards();
        bool reparented = false;
        for (VelmBoard& board : boards) {
            if (board.parentID && sharing.contains(*board.parentID)) {
                board.parentID.reset();
                reparented = true;
            }
        }
        if (reparented)
            host.setBoards(boards);
        boards.erase(std::remove_if(boards.begin(), boards.end(),
                                    [&](const VelmBoard& board) { return sharing.contains(board.id); }),
                     boards.end());
        host.setBoards(boards);
        for (const QUuid& id : std::as_const(sharing))
            host.dropBoardStates(id);
        if (host.activeBoardID() && sharing.contains(*host.activeBoardID()))
            host.setActiveBoardID(bin->id);
    }

    QSet<QUuid> remaining;
    for (const VelmCard& card : host.cards())
        remaining.insert(card.id);
    m_trash->prune(remaining);
}

}  // namespace tivorel
