#include "store/capture/VelmStore_PourIn.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/records/VelmBoard.h"

#include <QFileInfo>
#include <QHash>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tivorel {

VelmStore_PourIn::VelmStore_PourIn(VelmStore& store)
    : m_store(store)
{
}

bool VelmStore_PourIn::pourInAndSay(const QString& path)
{
    if (!m_store.library().libraryRoot() || !PourIn::looksLikeExport(path))
        return false;
    if (m_pouring++ == 0)
        emit pouringChanged(true);
    // A watcher owned here hands the result back on the main thread, and never after the
    // pourer is gone.
    auto* reading = new QFutureWatcher<std::optional<PourIn::Export>>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, path] {
        reading->deleteLater();
        afterReading(path, reading->result());
    });
    reading->setFuture(QtConcurrent::run([path] { return PourIn::read(path); }));
    return true;
}

std::optional<VelmStore_PourIn::Target> VelmStore_PourIn::targetFor(PourIn::Source source)
{
    const QString name = PourIn::canvasName(source);
    for (const VelmBoard& board : m_store.boards())
        if (board.name == name && board.folderPath)
            return Target{board.id, *board.folderPath, false};
    VelmBoard board = VelmBoard::make(QUuid::createUuid(), name);
    const std::optional<QString> folder = m_store.library().canvasFolders().createFolder(board, false);
    if (!folder)
        return std::nullopt;
    board.folderPath = *folder;
    // The canvas joins the list before its files are written, so a scan that meets them
    // meanwhile knows whose they are.
    m_store.setBoards(m_store.boards() + QList<VelmBoard>{board});
    m_store.boardOps().writeBoardMarker(board.id, *folder);
    return Target{board.id, *folder, true};
}

double VelmStore_PourIn::topEdge(const QUuid& canvas) const
{
    std::optional<double> lowest;
    for (const VelmCard& card : m_store.cards())
        if (card.boardID == canvas && card.pourInKey)
            lowest = std::max(lowest.value_or(card.y + card.height), card.y + card.height);
    return lowest ? *lowest + 2 * PourInItems::kGap : PourInItems::kMargin;
}

void VelmStore_PourIn::afterReading(const QString& path, const std::optional<PourIn::Export>& found)
{
    if (!found || !m_store.library().libraryRoot()) {
        finish(path, std::nullopt);
        return;
    }
    const std::optional<Target> target = targetFor(PourInItems::sourceOf(*found));
    if (!target) {
        finish(path, std::nullopt);
        return;
    }
    QSet<QString> known;
    for (const VelmCard& card : m_store.cards())
        if (card.boardID == target->canvas && card.pourInKey)
            known.insert(*card.pourInKey);
    const PourInItems::Kept kept = PourInItems::keep(PourInItems::items(*found), known);
    const double top = topEdge(target->canvas);
    const Target where = *target;
    const int alreadyThere = kept.alreadyThere;
    auto* writing = new QFutureWatcher<QList<VelmCard>>(this);
    connect(writing, &QFutureWatcherBase::finished, this, [this, writing, path, where, alreadyThere] {
        writing->deleteLater();
        afterWriting(path, where, alreadyThere, writing->result());
    });
    writing->setFuture(QtConcurrent::run([items = kept.items, where, top] {
        return PourInItems::write(items, where.folder, where.canvas, top);
    }));
}

void VelmStore_PourIn::afterWriting(const QString& path, const Target& target, int alreadyThere,
                                    const QList<VelmCard>& cards)
{
    // A scan may have met some of the files while they were written and made cards of them;
    // those cards take the poured place and details instead of a second card.
    QHash<QString, qsizetype> scanned;
    QList<VelmCard> all = m_store.cards();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].boardID == target.canvas && all[i].filePath)
            scanned.insert(LibraryPaths::standardized(*all[i].filePath), i);
    QList<QUuid> poured;
    for (const VelmCard& card : cards) {
        const qsizetype at = scanned.value(LibraryPaths::standardized(*card.filePath), -1);
        if (at >= 0) {
            VelmCard& found = all[at];
            found.x = card.x;
            found.y = card.y;
            found.width = card.width;
            found.height = card.height;
            found.createdAt = card.createdAt;
            if (card.kind == CardKind::link)
                found.title = card.title;
            found.isUnplacedFile = false;
            found.tags.removeAll(QStringLiteral("待摆放"));
            if (!card.tags.isEmpty())
                found.tags = card.tags;
            found.pourInKey = card.pourInKey;
            poured.append(found.id);
        } else {
            all.append(card);
            poured.append(card.id);
        }
    }
    m_store.setCards(all);
    // Poured cards are looked at already: they never count as new arrivals.
    static_cast<CanvasLayoutHost&>(m_store).markLookedAt(poured, Clock::now());
    m_store.library().folderWatching().rebuildFolderMonitors();
    finish(path, Result{target.canvas, int(poured.size()), alreadyThere});
}

void VelmStore_PourIn::finish(const QString& path, const std::optional<Result>& result)
{
    if (result) {
        const auto board = std::find_if(m_store.boards().cbegin(), m_store.boards().cend(),
                                        [&](const VelmBoard& b) { return b.id == result->canvas; });
        if (board != m_store.boards().cend()) {
            const QString name = board->name;
            m_store.boardOps().selection().selectBoard(result->canvas);
            const QString message = result->alreadyThere == 0
                                        ? L("放进「%@」%d 张，按时间排好了。", name, result->added)
                                        : L("放进「%@」%d 张，另有 %d 张已经在了。", name, result->added,
                                            result->alreadyThere);
            m_store.setNotice(AppNotice::make(result->added != 0 ? L("倒进来了") : L("都已经在了"), message));
        }
    } else {
        m_store.setWorkspaceNotice(L("没能放进来：%@", QFileInfo(path).fileName()));
    }
    emit poured(path, result);
    if (--m_pouring == 0)
        emit pouringChanged(false);
}

}  // namespace tivorel
