#include "store/library/VelmStore_FolderWatching.h"

#include "app/Localization.h"
#include "platform/FileEventStream.h"
#include "store/library/FileFacts.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/persistence/DataFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace tivorel {

using LibraryPaths::standardized;

// The worker hands what it read back through this; the watcher clears the receiver when it
// goes, so a late result finds no one.
struct VelmStore_FolderWatching::Mailbox
{
    std::mutex guard;
    VelmStore_FolderWatching* receiver = nullptr;
};

// The reported folders as the worker read them: each one's listing and what one stat and lstat
// said of each of its entries.
struct VelmStore_FolderWatching::ReadAhead
{
    WeighingStart start;
    QSet<QString> folders;
    QHash<QString, VelmStore_FolderScan::ListedFolder> listed;
    FileFacts facts;
};

VelmStore_FolderWatching::VelmStore_FolderWatching(VelmStore_Library& library)
    : m_library(library)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->receiver = this;
    m_pendingFolderScan.setSingleShot(true);
    m_pendingFolderScan.setInterval(scanDelayMs);
    connect(&m_pendingFolderScan, &QTimer::timeout, this, &VelmStore_FolderWatching::weighReportedFolders);
}

VelmStore_FolderWatching::~VelmStore_FolderWatching()
{
    {
        const std::lock_guard lock(m_mailbox->guard);
        m_mailbox->receiver = nullptr;
    }
    stopWatching();
}

void VelmStore_FolderWatching::stopWatching()
{
    if (m_fileEvents)
        m_fileEvents->cancel();
    m_fileEvents.reset();
    m_fileEventPaths.clear();
    m_pendingFolderScan.stop();
    // A read under way is of no use any more; the folders it read stay reported, as those
    // waiting for the timer do.
    if (m_weighing)
        m_changedFolders.unite(m_weighing->folders);
    m_weighing.reset();
    m_weighAgain = false;
    ++m_weighingGeneration;
}

void VelmStore_FolderWatching::rebuildFolderMonitors()
{
    // One event stream over every watched folder: it already sees each folder's entries, and
    // one inotify instance per folder would use up the person's limit (128 by default, shared
    // with every other program) with a hundred canvases.
    QStringList watchList;
    if (const auto& root = m_library.libraryRoot())
        watchList << *root;
    if (const auto folder = m_library.canvasFolders().boardFolderURL(std::nullopt))
        watchList << *folder;
    for (const VelmBoard& board : m_library.host().boards()) {
        if (board.folderPath)
            watchList << *board.folderPath;
    }

    QPointer<VelmStore_FolderWatching> self(this);
    QSet<QString> paths;
    for (const QString& folder : std::as_const(watchList))
        paths.insert(standardized(folder));

    QStringList sorted(paths.cbegin(), paths.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList signature;
    for (const QString& path : std::as_const(sorted))
        signature << (LibraryPaths::exists(path) ? path : path + QStringLiteral(" (not there)"));
    m_watchedPaths = paths;
    if (m_fileEvents && m_fileEventPaths == signature)
        return;
    m_fileEventPaths = signature;
    if (m_fileEvents)
        m_fileEvents->cancel();
    m_fileEvents.reset();
    m_resolvedToWatched.clear();
    for (const QString& path : std::as_const(sorted)) {
        const QString resolved = LibraryPaths::resolved(path);
        if (!m_resolvedToWatched.contains(resolved))
            m_resolvedToWatched.insert(resolved, path);
    }
    if (sorted.isEmpty())
        return;
    m_fileEvents = LibraryFileEvents::create(sorted, [self](const QStringList& reported) {
        if (self)
            self->handleReportedPaths(reported);
    });
}

void VelmStore_FolderWatching::handleReportedPaths(const QStringList& reported)
{
    for (const QString& p : reported) {
        if (p.endsWith(u'/')) {
            // A whole tree to look at (lost events, a root gone or back) over watched folders asks
            // for the whole look; a folder just made inside one is seen through its parent.
            const QString r = LibraryPaths::resolved(p.chopped(1));
            for (auto it = m_resolvedToWatched.cbegin(); it != m_resolvedToWatched.cend(); ++it) {
                if (it.key() == r || it.key().startsWith(r + u'/')) {
                    m_wholeLookAsked = true;
                    markChanged(it.value());
                }
            }
            continue;
        }
        const QString s = standardized(p);
        if (m_watchedPaths.contains(s)) {
            markChanged(s);
            continue;
        }
        const auto it = m_resolvedToWatched.constFind(LibraryPaths::resolved(p));
        if (it != m_resolvedToWatched.constEnd())
            markChanged(it.value());
    }
}

void VelmStore_FolderWatching::markChanged(const QString& path)
{
    m_changedFolders.insert(path);
    scheduleFolderScan();
}

void VelmStore_FolderWatching::scheduleFolderScan()
{
    // Each report pushes the decision back, but never past the longest wait: a folder that
    // keeps changing (a sync client, a log file) must not hold back every new card.
    if (!m_pendingFolderScan.isActive())
        m_waitingSince.start();
    const qint64 left = longestScanWaitMs - m_waitingSince.elapsed();
    m_pendingFolderScan.start(int(std::clamp<qint64>(left, 0, scanDelayMs)));
}

void VelmStore_FolderWatching::scanFoldersThatReallyChanged()
{
    const QSet<QString> changed = std::exchange(m_changedFolders, {});
    const bool wholeLook = std::exchange(m_wholeLookAsked, false);
    // What the check listed is what the scan reads: a large folder is listed once, not twice.
    QHash<QString, VelmStore_FolderScan::ListedFolder> listed;
    const VelmStore_FolderScan& scan = m_library.folderScan();
    for (const QString& folder : changed) {
        if (scan.folderListings().contains(folder))
            listed.insert(folder, VelmStore_FolderScan::listWithDates(folder));
    }
    decide(changed, wholeLook, std::move(listed), nullptr);
}

void VelmStore_FolderWatching::weighReportedFolders()
{
    if (m_weighing) {
        m_weighAgain = true;
        return;
    }
    if (m_wholeLookAsked || m_changedFolders.isEmpty()) {
        scanFoldersThatReallyChanged();
        return;
    }
    auto read = std::make_shared<ReadAhead>();
    read->folders = std::exchange(m_changedFolders, {});
    const LibraryHost& host = m_library.host();
    read->start = WeighingStart{.folders = read->folders,
                                .generation = ++m_weighingGeneration,
                                .cardsRevision = host.cardsRevision(),
                                .ownWrites = m_library.textCardFiles().ownWritesRemembered(),
                                .boards = host.boards()};
    m_weighing = read->start;
    QThreadPool::globalInstance()->start([mailbox = m_mailbox, read] {
        for (const QString& folder : std::as_const(read->folders)) {
            VelmStore_FolderScan::ListedFolder listed = VelmStore_FolderScan::listWithDates(folder);
            // Under the names the look asks by: as listed, and standardized.
            for (const QFileInfo& entry : std::as_const(listed.entries)) {
                const QString path = entry.filePath();
                read->facts.take(path);
                if (const QString clean = standardized(path); clean != path)
                    read->facts.take(clean);
            }
            read->listed.insert(folder, std::move(listed));
        }
        const std::lock_guard lock(mailbox->guard);
        VelmStore_FolderWatching* receiver = mailbox->receiver;
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver, [receiver, read] { receiver->readAheadArrived(read); }, Qt::QueuedConnection);
    });
}

void VelmStore_FolderWatching::readAheadArrived(const std::shared_ptr<ReadAhead>& read)
{
    if (!m_weighing || m_weighing->generation != read->start.generation)
        return;
    m_weighing.reset();
    const LibraryHost& host = m_library.host();
    const bool stillAsRead = host.cardsRevision() == read->start.cardsRevision
                             && m_library.textCardFiles().ownWritesRemembered() == read->start.ownWrites
                             && host.boards() == read->start.boards;
    if (stillAsRead) {
        decide(read->folders, false, std::move(read->listed), &read->facts);
    } else {
        // The app changed something meanwhile: the folders read are weighed again as they are
        // now. Those reported since wait for their own turn.
        const QSet<QString> reportedSince = std::exchange(m_changedFolders, read->folders);
        const bool wholeLookSince = std::exchange(m_wholeLookAsked, false);
        scanFoldersThatReallyChanged();
        m_changedFolders.unite(reportedSince);
        m_wholeLookAsked = m_wholeLookAsked || wholeLookSince;
    }
    // The wait ended while the worker read: what was reported meanwhile is weighed next, unless
    // a newer wait has begun, whose end weighs it.
    if (std::exchange(m_weighAgain, false)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_pendingFolderScan.isActive() && !m_weighing)
                    weighReportedFolders();
            },
            Qt::QueuedConnection);
    }
}

void VelmStore_FolderWatching::decide(const QSet<QString>& changed, bool wholeLook,
                                      QHash<QString, VelmStore_FolderScan::ListedFolder> listed, const FileFacts* facts)
{
    // Only the folders something else changed are looked at again.
    QSet<QString> reallyChanged;
    {
        const FileFacts::Scope readAhead(facts);
        for (const QString& folder : changed) {
            const auto present = listed.constFind(folder);
            if (present == listed.constEnd() || !listedOnlyOwnWrites(folder, *present)) {
                reallyChanged.insert(folder);
                continue;
            }
            listed.remove(folder);
        }
    }
    if (!changed.isEmpty() && reallyChanged.isEmpty()) {
        emit folderReportsWeighed(false);
        return;
    }
    if (wholeLook || changed.isEmpty()) {
        m_library.folderScan().scanBoardFolders();
    } else {
        // A listing that could not be taken is taken again by the scan.
        listed.removeIf([](const auto& it) { return !it.value().listed; });
        m_library.folderScan().scanReportedFolders(reallyChanged, listed, facts);
    }
    emit folderScanRan();
    emit folderReportsWeighed(true);
}

bool VelmStore_FolderWatching::folderChangedOnlyByOwnWrites(const QString& folder,
                                                            VelmStore_FolderScan::ListedFolder& listed)
{
    VelmStore_FolderScan& scan = m_library.folderScan();
    if (!scan.folderListings().contains(folder))
        return false;
    listed = VelmStore_FolderScan::listWithDates(folder);
    return listedOnlyOwnWrites(folder, listed);
}

bool VelmStore_FolderWatching::listedOnlyOwnWrites(const QString& folder,
                                                   const VelmStore_FolderScan::ListedFolder& listed)
{
    VelmStore_FolderScan& scan = m_library.folderScan();
    const auto remembered = scan.folderListings().constFind(folder);
    if (remembered == scan.folderListings().constEnd())
        return false;
    if (!listed.listed)
        return false;
    const VelmStore_FolderScan::FolderListing* present = &listed.listing;
    const VelmStore_TextCardFiles& own = m_library.textCardFiles();
    QSet<QString> names(remembered->keyBegin(), remembered->keyEnd());
    for (auto it = present->keyBegin(); it != present->keyEnd(); ++it)
        names.insert(*it);
    for (const QString& name : std::as_const(names)) {
        const bool wasThere = remembered->contains(name);
        const bool isThere = present->contains(name);
        const QDateTime before = remembered->value(name);
        const QDateTime now = present->value(name);
        const QString path = standardized(folder + u'/' + name);
        const auto recorded = own.ownTextWrite(path);
        if (wasThere == isThere && before == now) {
            // The same date can hide an outside save right after the app's own write where dates
            // are coarse; a file the app wrote is also checked by size and identity.
            if (isThere && recorded && FileWorkspaceSupport::fileStamp(path) != recorded)
                return false;
            continue;
        }
        if (!isThere || !wasThere)
            return false;
        if (!recorded || FileWorkspaceSupport::fileStamp(path) != recorded)
            return false;
    }
    scan.setFolderListing(folder, *present);
    return true;
}

void VelmStore_FolderWatching::setHiddenFilePaths(const QSet<QString>& paths)
{
    m_hiddenFilePaths = paths;
}

GuardedDataFile& VelmStore_FolderWatching::hiddenFilesFile()
{
    if (!m_hiddenFilesFile)
        m_hiddenFilesFile = std::make_unique<GuardedDataFile>(
            QDir(m_library.host().dataFolder()).filePath(hiddenFilesFileName));
    return *m_hiddenFilesFile;
}

void VelmStore_FolderWatching::loadHiddenFiles()
{
    GuardedDataFile& file = hiddenFilesFile();
    const DataFile::ReadResult read = file.read();
    m_hiddenFilePaths.clear();
    if (read.status == DataFile::ReadStatus::missing)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes);
    if (read.status != DataFile::ReadStatus::ok || !document.isArray()) {
        // The list could not be used: its bytes are kept aside before the next save.
        file.markUnreadable();
        return;
    }
    for (const QJsonValue& value : document.array()) {
        if (value.isString())
            m_hiddenFilePaths.insert(value.toString());
    }
}

bool VelmStore_FolderWatching::saveHiddenFiles()
{
    QJsonArray array;
    for (const QString& path : std::as_const(m_hiddenFilePaths))
        array.append(path);
    const DataFile::WriteResult result =
        hiddenFilesFile().write(QJsonDocument(array).toJson(QJsonDocument::Compact), QDateTime::currentDateTimeUtc());
    if (result.ok())
        return true;
    m_library.host().setWorkspaceNotice(L("有些改动没存上，再试一次；还不行就重启。"));
    return false;
}

void VelmStore_FolderWatching::showHiddenFilesChanged()
{
    scheduleFolderScan();
}

bool VelmStore_FolderWatching::isOwnWriting(const VelmCard& card)
{
    if (card.kind != CardKind::text)
        return false;
    if (card.createdBy && *card.createdBy != CardAuthor::user)
        return false;
    if (card.role && (*card.role == CardRole::source || *card.role == CardRole::finding || *card.role == CardRole::summary))
        return false;
    if (card.tags.contains(L("AI 生成")))
        return false;
    return !card.canvasPortalID;
}

}  // namespace tivorel
