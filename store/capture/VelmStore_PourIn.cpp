#include "store/capture/VelmStore_PourIn.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/AppNotice.h"
#include "store/core/VelmStore.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_Library.h"
#include "store/records/VelmBoard.h"

#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <utility>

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
    const double top = topEdge(target->canvas);
    const Target where = *target;
    const int revision = m_store.cardsRevision();
    auto* writing = new QFutureWatcher<Written>(this);
    connect(writing, &QFutureWatcherBase::finished, this, [this, writing, path, where, revision] {
        writing->deleteLater();
        // Taken, not copied: thousands of cards would be copied on the main thread otherwise.
        QFuture<Written> future = writing->future();
        afterWriting(path, where, revision, future.takeResult());
    });
    writing->setFuture(QtConcurrent::run([export_ = *found, known, where, top, cards = m_store.cards()] {
        const PourInItems::Kept kept = PourInItems::keep(PourInItems::items(export_), known);
        Written written;
        written.alreadyThere = kept.alreadyThere;
        QList<VelmCard> files = PourInItems::write(kept.items, where.folder, where.canvas, top);
        const PourInItems::Merged merged = PourInItems::merge(cards, files, where.canvas);
        written.metListedFiles = merged.appended != files.size();
        written.poured.reserve(files.size());
        for (const VelmCard& card : std::as_const(files))
            written.poured.append(card.id);
        for (qsizetype from = 0; from < files.size(); from += kCardsPerTurn) {
            const auto begin = files.begin() + from;
            const auto end = files.begin() + std::min(files.size(), from + kCardsPerTurn);
            written.shares.append(QList<VelmCard>(std::make_move_iterator(begin), std::make_move_iterator(end)));
        }
        return written;
    }));
}

void VelmStore_PourIn::afterWriting(const QString& path, const Target& target, int revision, Written written)
{
    auto landing = std::make_shared<Landing>();
    landing->path = path;
    landing->target = target;
    landing->alreadyThere = written.alreadyThere;
    landing->poured = std::move(written.poured);
    landing->shares = std::move(written.shares);
    // The cards changed while the files were written (a look at the folder met them, say), or
    // the list already held a card for one of them: from the first share on, such a card takes
    // the poured place instead of a second card.
    landing->merging = written.metListedFiles || m_store.cardsRevision() != revision;
    // A card is large and the list holds them by value: growing it a share at a time would move
    // every card already in at each doubling, each a long pause of its own.
    m_store.reserveCards(m_store.cards().size() + landing->poured.size());
    landing->revision = m_store.cardsRevision();
    land(landing);
}

void VelmStore_PourIn::takeIn(Landing& landing, QList<VelmCard> share)
{
    // Once the cards changed between two shares, a look at the folder may have met files still
    // to come. The cards are taken into the list as it is then, so nothing done meanwhile is
    // undone.
    landing.merging = landing.merging || m_store.cardsRevision() != landing.revision;
    bool met = false;
    if (landing.merging) {
        // Most shares meet no card of their files: those go in without a copy of the list.
        QSet<QString> files;
        for (const VelmCard& card : std::as_const(share))
            files.insert(LibraryPaths::standardized(*card.filePath));
        for (const VelmCard& card : m_store.cards()) {
            if (card.boardID == landing.target.canvas && card.filePath
                && files.contains(LibraryPaths::standardized(*card.filePath))) {
                met = true;
                break;
            }
        }
    }
    if (!met) {
        m_store.appendCards(std::move(share));
    } else {
        const PourInItems::Merged merged = PourInItems::merge(m_store.cards(), share, landing.target.canvas);
        for (qsizetype i = 0; i < share.size(); ++i)
            if (merged.poured.at(i) != share.at(i).id)
                landing.poured.replace(landing.poured.indexOf(share.at(i).id), merged.poured.at(i));
        m_store.setCards(merged.cards);
    }
    landing.revision = m_store.cardsRevision();
}

void VelmStore_PourIn::land(const std::shared_ptr<Landing>& landing)
{
    // Each new card sets off work on the main thread (its address is read for its preview, it is
    // marked as looked at), so a large export comes in a share at a time, each share in a turn
    // of its own with the window answering in between.
    if (landing->added < landing->shares.size()) {
        QList<VelmCard> share = std::exchange(landing->shares[landing->added++], {});
        takeIn(*landing, std::move(share));
    } else if (landing->lookedAt < landing->poured.size()) {
        const QList<QUuid> share = landing->poured.mid(landing->lookedAt, kCardsPerTurn);
        landing->lookedAt += share.size();
        // Poured cards are looked at already: they never count as new arrivals.
        static_cast<CanvasLayoutHost&>(m_store).markLookedAt(share, Clock::now());
    } else if (!landing->watched) {
        landing->watched = true;
        m_store.library().folderWatching().rebuildFolderMonitors();
    } else {
        finish(landing->path, Result{landing->target.canvas, int(landing->poured.size()), landing->alreadyThere});
        return;
    }
    // A timer, not a queued call: queued calls made while the queue is worked off run in the
    // same turn, with no input handled in between.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, landing] { land(landing); });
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
