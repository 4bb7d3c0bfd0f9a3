#include "store/library/VelmStore_Library.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_PathRepair.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/library/VelmStore_Snapshots.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/OutsideAIAccess.h"

#include <QDesktopServices>
#include <QPointer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace tivorel {

namespace {

// Copies a file or a whole folder; false when anything inside could not be copied.
bool copyItem(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (!info.isDir() || info.isSymLink()) {
        // A FIFO, socket or device cannot be copied, and reading one could block the move.
        if (!FileWorkspaceSupport::isRegularFile(from))
            return false;
        return QFile::copy(from, to);
    }
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        ok = copyItem(entry.filePath(), to + u'/' + entry.fileName()) && ok;
    return ok;
}

// True when one folder holds the other, judged by the paths as given and, where they exist,
// with links resolved (a link may lead back into the library). The same folder is neither.
bool liesInsideOrAbove(const QString& chosen, const QString& library)
{
    const auto related = [](const QString& a, const QString& b) {
        return LibraryPaths::isInside(a, b) || LibraryPaths::isInside(b, a);
    };
    return related(chosen, library) || related(LibraryPaths::resolved(chosen), LibraryPaths::resolved(library));
}

}  // namespace

VelmStore_Library::VelmStore_Library(LibraryHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_canvasFolders(std::make_unique<VelmStore_CanvasFolders>(*this))
    , m_textCardFiles(std::make_unique<VelmStore_TextCardFiles>(*this))
    , m_fileCards(std::make_unique<VelmStore_FileCards>(*this))
    , m_folderScan(std::make_unique<VelmStore_FolderScan>(*this))
    , m_folderWatching(std::make_unique<VelmStore_FolderWatching>(*this))
    , m_outsideChanges(std::make_unique<VelmStore_OutsideChanges>(*this))
    , m_pathRepair(std::make_unique<VelmStore_PathRepair>(*this))
    , m_recentlyDeleted(std::make_unique<VelmStore_RecentlyDeleted>(*this))
    , m_deleting(std::make_unique<VelmStore_Deleting>(*this))
    , m_puttingBack(std::make_unique<VelmStore_PuttingBack>(*this))
    , m_snapshots(std::make_unique<VelmStore_Snapshots>(*this))
    , m_cardMoves(std::make_unique<VelmStore_CardMoves>(*this))
    , m_documentText(std::make_unique<VelmStore_DocumentText>(*this))
    , m_addingFiles(std::make_unique<VelmStore_AddingFiles>(*this))
{
    openExternally = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

VelmStore_Library::~VelmStore_Library()
{
    m_folderWatching->stopWatching();
}

void VelmStore_Library::setOutsideAI(std::unique_ptr<OutsideAIAccess> access)
{
    m_outsideAI = std::move(access);
}

void VelmStore_Library::setLibraryRoot(const QString& folder)
{
    const QString path = LibraryPaths::standardized(QFileInfo(folder).absoluteFilePath());
    if (m_libraryRoot == path)
        return;
    m_libraryRoot = path;
    emit libraryRootChanged();
}

void VelmStore_Library::useExplicitRoot(const QString& folder)
{
    QDir().mkpath(folder);
    setLibraryRoot(folder);
}

void VelmStore_Library::resolveLibraryRoot()
{
    // Stored paths stand in for bookmarks on this platform.
    const auto stored = m_host.stringPreference(libraryPreferenceKeys::libraryRootPath);
    if (stored && !stored->isEmpty())
        setLibraryRoot(*stored);
}

std::optional<QString> VelmStore_Library::testLibraryParent()
{
    QString value = qEnvironmentVariable("TIVOREL_STORAGE_DIR");
    if (value.isEmpty())
        return std::nullopt;
    if (value == u"~" || value.startsWith(QStringLiteral("~/")))
        value = QDir::homePath() + value.mid(1);
    return LibraryPaths::standardized(value);
}

std::optional<QString> VelmStore_Library::defaultLibraryRoot(const std::optional<QString>& documents)
{
    if (!documents || documents->isEmpty())
        return std::nullopt;
    return LibraryPaths::standardized(*documents + QStringLiteral("/Tivorel"));
}

std::optional<QString> VelmStore_Library::defaultLibraryRoot()
{
    if (const auto parent = testLibraryParent())
        return defaultLibraryRoot(parent);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return defaultLibraryRoot(documents.isEmpty() ? std::nullopt : std::optional(documents));
}

void VelmStore_Library::storeChoice(const QString& folder)
{
    m_host.setStringPreference(libraryPreferenceKeys::libraryRootPath, folder);
}

bool VelmStore_Library::adoptTheDefaultLibraryRoot()
{
    const auto folder = defaultLibraryRoot();
    if (!folder || !QDir().mkpath(*folder))
        return false;
    setLibraryRoot(*folder);
    storeChoice(*m_libraryRoot);
    m_host.setDefaultLibraryAdoptedAt(Clock::now());
    return true;
}

VelmStore_Library::MigrationReport VelmStore_Library::activateLibraryRoot(const QString& folder)
{
    MigrationReport report;
    const QString chosen = LibraryPaths::standardized(QFileInfo(folder).absoluteFilePath());
    // A library copied into itself copies its own copy again, folder inside folder, until the
    // path is too long; a folder above it would turn everything beside the library into
    // canvases. Either way nothing is made, copied or stored.
    if (m_libraryRoot && liesInsideOrAbove(chosen, *m_libraryRoot)) {
        report.refused = true;
        m_host.setWorkspaceNotice(
            L(QStringLiteral("资料库不能移到它自己里面，也不能移到包含它的文件夹。请选一个资料库以外的文件夹。")));
        return report;
    }
    QDir().mkpath(folder);
    if (m_libraryRoot && *m_libraryRoot != chosen && QFileInfo(*m_libraryRoot).isDir())
        report = migrateRootContents(*m_libraryRoot, chosen);
    setLibraryRoot(chosen);
    m_host.setDefaultLibraryAdoptedAt(std::nullopt);
    storeChoice(chosen);
    startLibrary();
    // What stayed behind is said plainly: its cards still point at the old place.
    if (!report.notCopied.isEmpty()) {
        m_host.setWorkspaceNotice(L(QStringLiteral("有 %d 项没能复制到新的资料库，还留在原来的位置：%@"),
                                    int(report.notCopied.size()), report.notCopied.join(L(QStringLiteral("、")))));
    }
    return report;
}

VelmStore_Library::MigrationReport VelmStore_Library::migrateRootContents(const QString& from, const QString& to)
{
    MigrationReport report;
    const QString oldRoot = LibraryPaths::standardized(from);
    const QString newRoot = LibraryPaths::standardized(to);
    const QFileInfoList items =
        QDir(oldRoot).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : items) {
        const QString destination = newRoot + u'/' + item.fileName();
        if (!LibraryPaths::exists(destination) && !copyItem(item.filePath(), destination)) {
            // What did not arrive keeps pointing where it still is.
            report.notCopied << item.fileName();
            continue;
        }
        const QString origin = oldRoot + u'/' + item.fileName();
        m_canvasFolders->replaceFilePathPrefix(origin, destination);
        // Putting a card back and restoring an outside change go to the moved copy, not into
        // the old library left behind.
        m_recentlyDeleted->trash().replaceFolderPrefix(origin, destination);
        m_outsideChanges->replacePathPrefix(origin, destination);
    }
    // The default canvas's folder may be the library itself.
    const auto stored = m_host.stringPreference(libraryPreferenceKeys::defaultBoardFolderPath);
    if (stored && LibraryPaths::standardized(*stored) == oldRoot)
        m_host.setStringPreference(libraryPreferenceKeys::defaultBoardFolderPath, newRoot);
    return report;
}

void VelmStore_Library::startLibrary()
{
    // Only start-up's own start may leave the look to the window: a library chosen later is
    // looked at at once.
    const bool startUp = !std::exchange(m_startedOnce, true);
    if (!m_libraryRoot)
        return;
    m_canvasFolders->materializeAllBoardFoldersAndMigrate();
    if (startUp && leavesFirstLookToTheWindow) {
        // Watched from now on: what changes before or during the look is reported to it too.
        m_firstLookWaits = true;
        m_folderWatching->rebuildFolderMonitors();
        return;
    }
    m_firstLookWaits = false;
    m_folderScan->scanBoardFolders();
    m_folderWatching->rebuildFolderMonitors();
}

void VelmStore_Library::afterTheFirstPaint(std::function<void()> step)
{
    if (!leavesFirstLookToTheWindow || m_painted) {
        step();
        return;
    }
    m_afterFirstPaint.append(std::move(step));
}

void VelmStore_Library::lookAtTheLibrary()
{
    m_painted = true;
    for (const auto& step : std::exchange(m_afterFirstPaint, {}))
        step();
    if (!std::exchange(m_firstLookWaits, false) || !m_libraryRoot)
        return;
    m_folderScan->scanBoardFoldersInSteps();
}

bool VelmStore_Library::isCatchingUpWithFolders() const
{
    return m_firstLookWaits || m_folderScan->isLookingInSteps();
}

void VelmStore_Library::afterLibraryChosen(std::function<void()> step)
{
    if (m_libraryRoot) {
        step();
        return;
    }
    if (!presentLibraryRootPicker)
        return;
    QPointer<VelmStore_Library> self(this);
    presentLibraryRootPicker([self, step = std::move(step)](bool chosen) {
        if (self && chosen && self->m_libraryRoot)
            step();
    });
}

void VelmStore_Library::openLibraryRoot()
{
    afterLibraryChosen([this] {
        if (openExternally)
            openExternally(QUrl::fromLocalFile(*m_libraryRoot));
    });
}

void VelmStore_Library::openBoardFolder(const std::optional<QUuid>& boardID)
{
    afterLibraryChosen([this, boardID] { openChosenBoardFolder(boardID); });
}

void VelmStore_Library::openChosenBoardFolder(const std::optional<QUuid>& boardID)
{
    const auto folder = m_canvasFolders->boardFolderURL(boardID);
    if (!folder || !m_libraryRoot || !LibraryPaths::isInside(*folder, *m_libraryRoot))
        return;
    QDir().mkpath(*folder);
    if (openExternally)
        openExternally(QUrl::fromLocalFile(*folder));
}

QString VelmStore_Library::dataFolderDisplayPath() const
{
    const QString path = m_host.dataFolder();
    const QString home = QDir::homePath();
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

}  // namespace tivorel
