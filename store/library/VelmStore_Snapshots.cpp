#include "store/library/VelmStore_Snapshots.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/persistence/BoardsFile.h"
#include "store/persistence/CardsFile.h"
#include "store/persistence/CardsJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace tivorel {

namespace {

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<LibrarySnapshots::Entry> todaysDaily(const QString& folder)
{
    const QDate today = Clock::nowDateTime().toLocalTime().date();
    for (const LibrarySnapshots::Entry& entry : LibrarySnapshots::entries(folder)) {
        if (entry.reason == LibrarySnapshots::Reason::daily && entry.takenAt.toLocalTime().date() == today)
            return entry;
    }
    return std::nullopt;
}

QString snapshotMoment(const QDateTime& at)
{
    return QLocale().toString(at.toLocalTime(), QLocale::ShortFormat);
}

}  // namespace

VelmStore_Snapshots::VelmStore_Snapshots(VelmStore_Library& library)
    : m_library(library)
{
}

VelmStore_Snapshots::~VelmStore_Snapshots()
{
    stopCopying();
}

void VelmStore_Snapshots::waitForCopies()
{
    m_copying.waitForFinished();
}

void VelmStore_Snapshots::stopCopying()
{
    m_copying.cancel();
    m_copying.waitForFinished();
}

QString VelmStore_Snapshots::snapshotFolder() const
{
    return m_library.host().dataFolder() + u'/' + LibrarySnapshots::folderName;
}

void VelmStore_Snapshots::keepACopyOfTodaysLibrary()
{
    if (todaysDaily(snapshotFolder()))
        return;
    LibraryHost& host = m_library.host();
    const qint64 count = host.cards().size();
    const QList<LibrarySnapshots::NoteFile> notes = noteFilesForSnapshot();
    const QString cards = host.cardsFilePath();
    const QString boards = host.boardsFilePath();
    const QString insights = host.boardInsightsFilePath();
    const QString relations = host.relationsFilePath();
    const QString into = snapshotFolder();
    const QDateTime at = Clock::nowDateTime();
    if (!notes.isEmpty())
        m_notesCopiedInto = QDir(into).filePath(LibrarySnapshots::name(at, LibrarySnapshots::Reason::daily, count));
    waitForCopies();
    // The data files are copied whole; the notes one by one, until the store goes.
    m_copying = QtConcurrent::run([=](QPromise<void>& promise) {
        const auto taken = LibrarySnapshots::take(LibrarySnapshots::Reason::daily, count, cards, boards, insights,
                                                  relations, {}, into, at);
        if (taken && !notes.isEmpty())
            LibrarySnapshots::copyNotes(notes, taken->folder, [&promise] { return promise.isCanceled(); });
    });
}

QList<LibrarySnapshots::NoteFile> VelmStore_Snapshots::noteFilesForSnapshot() const
{
    QList<LibrarySnapshots::NoteFile> notes;
    const auto& root = m_library.libraryRoot();
    if (!root)
        return notes;
    const QString rootPath = LibraryPaths::standardized(*root);
    for (const VelmCard& card : m_library.host().cards()) {
        if (card.kind != CardKind::text || card.fileInCloud.value_or(false) || !card.filePath)
            continue;
        const QString path = LibraryPaths::standardized(*card.filePath);
        if (LibraryPaths::isInside(path, rootPath) && QFileInfo(path).isFile())
            notes.append({path, path.mid(rootPath.size() + 1)});
    }
    return notes;
}

void VelmStore_Snapshots::addNotesToTodaysCopy()
{
    if (!m_library.libraryRoot() || m_library.folderScan().libraryLooksEmptied())
        return;
    const auto today = todaysDaily(snapshotFolder());
    if (!today || today->folder == m_notesCopiedInto || LibrarySnapshots::notesAreComplete(today->folder))
        return;
    const QList<LibrarySnapshots::NoteFile> notes = noteFilesForSnapshot();
    if (notes.isEmpty())
        return;
    m_notesCopiedInto = today->folder;
    waitForCopies();
    m_copying = QtConcurrent::run([notes, folder = today->folder](QPromise<void>& promise) {
        LibrarySnapshots::copyNotes(notes, folder, [&promise] { return promise.isCanceled(); });
    });
}

void VelmStore_Snapshots::refreshSnapshotList()
{
    m_library.host().setLibrarySnapshots(LibrarySnapshots::entries(snapshotFolder()));
}

VelmStore_Snapshots::RestoreResult VelmStore_Snapshots::restoreLibrarySnapshot(const LibrarySnapshots::Entry& entry)
{
    LibraryHost& host = m_library.host();
    const QString title = L(QStringLiteral("恢复备份"));
    const QString cardsFile = entry.folder + QStringLiteral("/velm.json");
    const auto bytes = readAll(cardsFile);
    auto cards = bytes ? CardsFile::decode(*bytes) : std::nullopt;
    if (cards) {
        if (const auto changes = CardsJournal::readFor(cardsFile, *bytes))
            cards = CardsJournal::applied(*cards, *changes);
    }
    if (!cards) {
        host.setNotice(AppNotice::make(title, L(QStringLiteral("这份备份读不出来，画布没有任何改动。"))));
        return RestoreResult::unreadable;
    }
    // A note write still waiting would land on top of the restored file.
    m_library.textCardFiles().flushAllPendingWrites();
    // Without a copy of the present state a restore would lose it for good.
    waitForCopies();
    host.saveCardsNow();
    const auto safety = LibrarySnapshots::takeSafetyCopy(host.cards().size(), host.cardsFilePath(),
                                                         host.boardsFilePath(), host.boardInsightsFilePath(),
                                                         host.relationsFilePath(), snapshotFolder(),
                                                         Clock::nowDateTime());
    if (safety == LibrarySnapshots::SafetyCopy::failed) {
        host.setNotice(AppNotice::make(
            title, L(QStringLiteral("没能先给现在的样子留一份备份，为了不丢东西，这次没有恢复。"))));
        return RestoreResult::safetyCopyFailed;
    }

    QStringList notRestored;
    const auto boardBytes = readAll(entry.folder + QStringLiteral("/boards.json"));
    const auto boards = boardBytes ? BoardsFile::decode(*boardBytes) : std::nullopt;
    if (boards)
        host.setBoards(*boards);
    else if (QFileInfo::exists(entry.folder + QStringLiteral("/boards.json")))
        notRestored << L(QStringLiteral("画布列表"));
    const QString relations = entry.folder + QStringLiteral("/relations.json");
    if (QFileInfo::exists(relations) && !host.restoreRelations(relations))
        notRestored << L(QStringLiteral("卡片之间的连线"));
    host.setCards(*cards);
    if (host.activeBoardID()) {
        const auto& list = host.boards();
        if (std::none_of(list.begin(), list.end(), [&](const VelmBoard& b) { return b.id == *host.activeBoardID(); }))
            host.setActiveBoardID(std::nullopt);
    }
    host.saveCardsNow();
    host.saveBoards();

    if (m_library.libraryRoot()) {
        const LibrarySnapshots::NotesRestore notes = LibrarySnapshots::restoreNotes(entry, *m_library.libraryRoot());
        for (const QString& path : notes.notRestored)
            notRestored << path;
    } else if (QFileInfo(entry.folder + u'/' + LibrarySnapshots::notesFolderName).isDir()) {
        notRestored << L(QStringLiteral("笔记文件"));
    }
    refreshSnapshotList();

    QString message = L(QStringLiteral("画布回到了 %@ 的样子，共 %d 张卡片。刚才的样子也留了一份备份。"),
                        snapshotMoment(entry.takenAt), int(cards->size()));
    const QString missing = LibrarySnapshots::notRestoredSentence(notRestored);
    if (!missing.isEmpty())
        message += u' ' + missing;
    host.setNotice(AppNotice::make(L(QStringLiteral("已恢复")), message));
    return RestoreResult::restored;
}

}  // namespace tivorel
