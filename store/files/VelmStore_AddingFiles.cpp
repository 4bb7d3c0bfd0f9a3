#include "store/files/VelmStore_AddingFiles.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/DuplicateFinder.h"
#include "store/files/ExtractedTextStore.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tivorel {

using LibraryPaths::standardized;

namespace {

constexpr double kFileWidth = 300;
constexpr double kFileHeight = 240;

// Copies a folder with everything in it. Symbolic links are left out: a link to somewhere
// else would otherwise pull that place into the library. The reason when anything failed.
std::optional<QString> copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return L(QStringLiteral("文件夹建不出来。"));
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (auto error = copyFolder(entry.filePath(), target))
                return error;
            continue;
        }
        // A FIFO, socket or device has no content to copy, and reading it could block.
        if (!FileWorkspaceSupport::isRegularFile(entry.filePath()))
            continue;
        QFile file(entry.filePath());
        if (!file.copy(target))
            return file.errorString();
    }
    return std::nullopt;
}

bool isPourInCandidate(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"html" || suffix == u"htm" || suffix == u"json" || suffix == u"zip";
}

}  // namespace

VelmStore_AddingFiles::VelmStore_AddingFiles(VelmStore_Library& library)
    : isTemporary(FileWorkspaceSupport::isEphemeral)
    , m_library(library)
{
}

bool VelmStore_AddingFiles::copiesMayGoInto(const QString& folder) const
{
    // The canvas over a person's own folder shows that folder; the app copies nothing into it.
    if (FileWorkspaceSupport::staysInsideLibrary(folder, m_library.libraryRoot()))
        return true;
    m_library.host().setWorkspaceNotice(
        L(QStringLiteral("无法复制文件：%@"), L(QStringLiteral("这个画布的文件夹不在资料库里。"))));
    return false;
}

void VelmStore_AddingFiles::afterTheGate(std::function<void()> step)
{
    if (m_library.libraryRoot()) {
        step();
        return;
    }
    if (!chooseLibraryRoot)
        return;
    QPointer<VelmStore_Library> library(&m_library);
    chooseLibraryRoot([library, step = std::move(step)](bool chosen) {
        if (library && chosen && library->libraryRoot())
            step();
    });
}

QPointF VelmStore_AddingFiles::placeFor(const std::optional<QPointF>& at) const
{
    if (at)
        return *at;
    if (pasteOrigin)
        return pasteOrigin(kFileWidth, kFileHeight);
    const LibraryHost& host = m_library.host();
    const QPointF centre = host.canvasViewport() ? host.canvasViewport()->rect().center() : QPointF();
    return host.freeSpot(host.activeBoardID(), kFileWidth, kFileHeight, centre);
}

void VelmStore_AddingFiles::addFile(const QString& path, const std::optional<QPointF>& at,
                                    const std::optional<std::optional<QUuid>>& board)
{
    afterTheGate([this, path, at, board] {
        if (pouredIn(path))
            return;
        const QPointF point = placeFor(at);
        const std::optional<QUuid> target = board ? *board : m_library.host().activeBoardID();
        importFileAfterWorkspaceReady(path, point, target);
    });
}

bool VelmStore_AddingFiles::pouredIn(const QString& path) const
{
    return isPourInCandidate(path) && pourIn && pourIn(path);
}

void VelmStore_AddingFiles::addChosenFiles(const QStringList& paths, const std::optional<QPointF>& at)
{
    if (clearSearch)
        clearSearch();
    const QPointF base = placeFor(at);
    for (int i = 0; i < paths.size(); ++i)
        addFile(paths[i], base + QPointF(20.0 * i, 20.0 * i));
}

void VelmStore_AddingFiles::chooseFiles(const std::optional<QStringList>& allowedTypes, const QString& title,
                                        const std::optional<QPointF>& at)
{
    if (!presentOpenPanel)
        return;
    QPointer<VelmStore_Library> library(&m_library);
    presentOpenPanel(allowedTypes, title, [this, library, at](const QStringList& chosen) {
        if (library && !chosen.isEmpty())
            addChosenFiles(chosen, at);
    });
}

std::optional<QString> VelmStore_AddingFiles::makeDropFolder()
{
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QStringLiteral("Tivorel-Drop-")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!QDir().mkpath(folder))
        return std::nullopt;
    m_dropFolders.insert(standardized(folder));
    return folder;
}

void VelmStore_AddingFiles::addPromisedFile(const QString& path, const std::optional<QPointF>& at)
{
    afterTheGate([this, path, at] {
        importFileAfterWorkspaceReady(path, placeFor(at), m_library.host().activeBoardID());
        const QString received = standardized(QFileInfo(path).absolutePath());
        if (m_dropFolders.remove(received))
            QDir(received).removeRecursively();
    });
}

void VelmStore_AddingFiles::importFileAfterWorkspaceReady(const QString& path, QPointF at,
                                                          const std::optional<QUuid>& board)
{
    const auto folder = m_library.canvasFolders().boardFolderURL(board);
    if (!folder)
        return;
    const QFileInfo source(path);
    const bool isFolder = source.isDir();
    // Only folders and regular files come in: a FIFO, socket or device would block whoever
    // copied or read it.
    if (!isFolder && !FileWorkspaceSupport::isRegularFile(path)) {
        m_library.host().setWorkspaceNotice(L(QStringLiteral("没能放进来：%@"), source.fileName()));
        return;
    }

    FileImportMode mode = (isTemporary && isTemporary(path)) ? FileImportMode::copy
                          : importMode                         ? importMode()
                                                               : FileImportMode::copy;
    if (mode == FileImportMode::ask) {
        if (!askHowToAdd) {
            mode = FileImportMode::copy;
        } else {
            const auto answer = askHowToAdd(source.fileName());
            if (!answer)
                return;
            mode = *answer == FileImportMode::reference ? FileImportMode::reference : FileImportMode::copy;
        }
    }
    if (isFolder) {
        importDirectory(path, *folder, mode, at, board);
        return;
    }

    LibraryHost& host = m_library.host();
    QString cardPath = standardized(source.absoluteFilePath());
    bool isReference = mode == FileImportMode::reference;
    if (!isReference && standardized(source.absolutePath()) != standardized(*folder)) {
        if (!copiesMayGoInto(*folder))
            return;
        QDir().mkpath(*folder);
        const QString destination = FileWorkspaceSupport::uniqueURL(*folder, source.fileName());
        QFile file(source.absoluteFilePath());
        if (!file.copy(destination)) {
            host.setWorkspaceNotice(L(QStringLiteral("无法复制文件：%@"), file.errorString()));
            return;
        }
        cardPath = standardized(destination);
    }
    const VelmCard card = m_library.fileCards().makeFileCard(cardPath, board, at, isReference, false);
    appendAddedCard(card, L(QStringLiteral("添加文件")));
}

void VelmStore_AddingFiles::importDirectory(const QString& folder, const QString& into, FileImportMode mode,
                                            QPointF origin, const std::optional<QUuid>& board)
{
    LibraryHost& host = m_library.host();
    const QFileInfo source(folder);
    QString path = standardized(source.absoluteFilePath());
    const bool isReference = mode == FileImportMode::reference;
    if (!isReference && standardized(source.absolutePath()) != standardized(into)) {
        if (!copiesMayGoInto(into))
            return;
        const QString destination = FileWorkspaceSupport::uniqueURL(into, source.fileName());
        if (const auto error = copyFolder(path, destination)) {
            // Half a copy is no use to anyone; the source stays untouched.
            QDir(destination).removeRecursively();
            host.setWorkspaceNotice(L(QStringLiteral("无法复制文件夹：%@"), *error));
            return;
        }
        path = standardized(destination);
    }

    const VelmBoard* target = nullptr;
    for (const VelmBoard& candidate : host.boards()) {
        if (board && candidate.id == *board)
            target = &candidate;
    }
    if (target && target->parentID) {
        // Canvases nest one level only: on a sub-canvas the folder becomes a card.
        VelmCard card;
        card.kind = CardKind::file;
        card.title = QFileInfo(path).fileName();
        card.body = L(QStringLiteral("文件夹\n%@"), path);
        card.createdAt = Clock::now();
        card.x = origin.x();
        card.y = origin.y();
        card.width = 300;
        card.height = 220;
        card.boardID = board;
        card.filePath = path;
        card.isExternalFileReference = isReference;
        if (isReference)
            card.fileBookmarkData = path.toUtf8();  // stored paths stand for bookmarks here
        card.fileResourceIdentifier = FileWorkspaceSupport::resourceIdentifier(path);
        appendAddedCard(card, L(QStringLiteral("添加文件夹")));
        return;
    }

    VelmBoard created;
    created.id = QUuid::createUuid();
    created.name = QFileInfo(path).fileName();
    // A board that is not among the canvases cannot be a parent: the new canvas is top-level.
    if (target)
        created.parentID = target->id;
    created.folderPath = path;
    created.role = VelmBoard::Role::canvas;
    QList<VelmBoard> boards = host.boards();
    boards << created;
    host.setBoards(boards);
    // A person's own folder outside the library is only shown: no marker goes into it.
    if (FileWorkspaceSupport::staysInsideLibrary(path, m_library.libraryRoot()))
        VelmStore_CanvasFolders::writeBoardMarker(created.id, path);
    if (isReference)
        registerReferencedCanvasForUndo(created.id);
    else if (registerCreatedBoard)
        registerCreatedBoard(created);
    m_library.folderWatching().rebuildFolderMonitors();
    // The folder's files become the new canvas's cards.
    m_library.folderScan().scanBoardFolders();
}

// The canvas over a folder imported by reference is undone without touching the folder, which
// stays the person's own: the canvas and its cards go. No marker was written into it; one an
// earlier version left there for this canvas is taken away.
void VelmStore_AddingFiles::registerReferencedCanvasForUndo(const QUuid& boardID)
{
    QPointer<VelmStore_Library> library(&m_library);
    m_library.host().registerUndo(L(QStringLiteral("添加文件夹")), [library, boardID] {
        if (library)
            library->addingFiles().removeReferencedCanvas(boardID);
    });
}

void VelmStore_AddingFiles::removeReferencedCanvas(const QUuid& boardID)
{
    LibraryHost& host = m_library.host();
    QList<VelmBoard> boards = host.boards();
    const auto found = std::find_if(boards.begin(), boards.end(), [&](const VelmBoard& b) { return b.id == boardID; });
    if (found == boards.end())
        return;
    const VelmBoard board = *found;
    boards.erase(found);
    QList<VelmCard> cards;
    QList<VelmCard> removed;
    for (const VelmCard& card : host.cards())
        (card.boardID == boardID ? removed : cards) << card;
    if (board.folderPath
        && VelmStore_CanvasFolders::readBoardMarker(*board.folderPath) == std::optional<QUuid>(boardID))
        QFile::remove(*board.folderPath + u'/' + VelmStore_CanvasFolders::markerFileName);
    host.setCards(cards);
    host.setBoards(boards);
    if (host.activeBoardID() == std::optional<QUuid>(boardID))
        host.setActiveBoardID(std::nullopt);
    m_library.folderWatching().rebuildFolderMonitors();

    QPointer<VelmStore_Library> library(&m_library);
    host.registerUndo(L(QStringLiteral("添加文件夹")), [library, board, removed] {
        if (!library)
            return;
        LibraryHost& host = library->host();
        QList<VelmBoard> boards = host.boards();
        boards << board;
        host.setBoards(boards);
        host.setCards(host.cards() + removed);
        if (board.folderPath && FileWorkspaceSupport::staysInsideLibrary(*board.folderPath, library->libraryRoot()))
            VelmStore_CanvasFolders::writeBoardMarker(board.id, board.folderPath);
        library->folderWatching().rebuildFolderMonitors();
        library->addingFiles().registerReferencedCanvasForUndo(board.id);
    });
}

std::optional<QString> VelmStore_AddingFiles::fileHash(const QString& path)
{
    const QString fingerprint = ExtractedTextStore::fingerprint(path);
    const auto cached = m_fileHashCache.constFind(path);
    if (cached != m_fileHashCache.constEnd() && cached->first == fingerprint)
        return cached->second;
    const auto hash = DuplicateFinder::contentHash(path);
    if (hash)
        m_fileHashCache.insert(path, {fingerprint, *hash});
    return hash;
}

void VelmStore_AddingFiles::appendAddedCard(const VelmCard& card, const QString& actionName)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    cards << card;
    host.setCards(cards);
    // Undo takes the card away; its file, when it lies in the library, is kept out of the
    // scans so it does not come straight back as a card waiting to be placed.
    std::optional<QString> libraryFile;
    const auto& root = m_library.libraryRoot();
    if (card.filePath && root && LibraryPaths::isInside(*card.filePath, *root))
        libraryFile = standardized(*card.filePath);
    QPointer<VelmStore_Library> library(&m_library);
    const QUuid id = card.id;
    host.registerUndo(actionName, [library, id, libraryFile, actionName] {
        if (library)
            library->deleting().removeCardForUndo(id, libraryFile, actionName);
    });
    m_library.documentText().scheduleDocumentTextExtraction(card);
}

}  // namespace tivorel
