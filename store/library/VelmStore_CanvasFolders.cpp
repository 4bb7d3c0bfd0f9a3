#include "store/library/VelmStore_CanvasFolders.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/library/VelmStore_PathRepair.h"
#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

namespace tivorel {

namespace {

bool makeFolder(const QString& path, QString* error = nullptr)
{
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    if (error)
        *error = QFileInfo::exists(path) ? L("同名的文件已经存在") : L("没有权限或磁盘已满");
    return false;
}

}  // namespace

VelmStore_CanvasFolders::VelmStore_CanvasFolders(VelmStore_Library& library)
    : m_library(library)
{
}

QString VelmStore_CanvasFolders::folderName(const QString& boardName)
{
    return FileWorkspaceSupport::safeFilename(boardName, L("未命名画布"));
}

QString VelmStore_CanvasFolders::defaultBoardFolderName() const
{
    return FileWorkspaceSupport::safeFilename(m_library.host().defaultBoardName(), QStringLiteral("随手放"));
}

bool VelmStore_CanvasFolders::isInLibrary(const QString& path) const
{
    return FileWorkspaceSupport::staysInsideLibrary(path, m_library.libraryRoot());
}

std::optional<QString> VelmStore_CanvasFolders::boardFolderURL(const std::optional<QUuid>& boardID) const
{
    const auto& root = m_library.libraryRoot();
    if (!root)
        return std::nullopt;
    if (!boardID) {
        const auto stored = m_library.host().stringPreference(libraryPreferenceKeys::defaultBoardFolderPath);
        if (stored && !stored->isEmpty()) {
            const QString path = LibraryPaths::standardized(*stored);
            if (isInLibrary(path))
                return path;
        }
        return *root + u'/' + defaultBoardFolderName();
    }
    for (const VelmBoard& board : m_library.host().boards()) {
        if (board.id == *boardID)
            return board.folderPath ? std::optional(LibraryPaths::standardized(*board.folderPath)) : std::nullopt;
    }
    return std::nullopt;
}

QString VelmStore_CanvasFolders::parentFolder(const VelmBoard& board, const QList<VelmBoard>& boards) const
{
    const QString root = *m_library.libraryRoot();
    if (!board.parentID)
        return root;
    for (const VelmBoard& other : boards) {
        // A parent folder that strayed outside the library is not followed: nothing is ever
        // made outside the library.
        if (other.id == *board.parentID && other.folderPath && isInLibrary(*other.folderPath))
            return LibraryPaths::standardized(*other.folderPath);
    }
    return root;
}

std::optional<QString> VelmStore_CanvasFolders::createFolder(const VelmBoard& board, bool useExistingNamedFolder)
{
    if (!m_library.libraryRoot())
        return std::nullopt;
    const QList<VelmBoard>& boards = m_library.host().boards();
    const QString parent = parentFolder(board, boards);
    makeFolder(parent);
    const QString name = folderName(board.name);
    const QString candidate = LibraryPaths::standardized(parent + u'/' + name);

    bool ownedByAnother = false;
    for (const VelmBoard& other : boards) {
        if (other.id != board.id && other.folderPath && LibraryPaths::standardized(*other.folderPath) == candidate)
            ownedByAnother = true;
    }
    const bool candidateExists = LibraryPaths::exists(candidate);
    bool foreignMarker = false;
    if (!ownedByAnother) {
        const auto marker = readBoardMarker(candidate);
        if (marker && *marker != board.id) {
            for (const VelmBoard& other : boards)
                foreignMarker = foreignMarker || other.id == *marker;
        }
    }
    QString chosen = candidate;
    // A link by that name is no folder of the library's to take.
    const bool realFolder = !QFileInfo(candidate).isSymLink() && isInLibrary(candidate);
    if (useExistingNamedFolder && !ownedByAnother && !foreignMarker && candidateExists && realFolder) {
        return candidate;
    } else if (candidateExists || ownedByAnother) {
        // Another canvas's folder, even one that is gone for now, is never shared.
        chosen = FileWorkspaceSupport::uniqueURL(parent, name);
        for (int n = 2; ownedByAnother && chosen == candidate; ++n)
            chosen = FileWorkspaceSupport::uniqueURL(parent, name + u' ' + QString::number(n));
    }
    QString error;
    if (!makeFolder(chosen, &error)) {
        m_library.host().setWorkspaceNotice(L("无法创建画布文件夹：%@", error));
        return std::nullopt;
    }
    return LibraryPaths::standardized(chosen);
}

std::optional<QUuid> VelmStore_CanvasFolders::readBoardMarker(const QString& folder)
{
    QFile file(folder + u'/' + markerFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(4096);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QUuid id = QUuid::fromString(text.trimmed());
    if (id.isNull())
        return std::nullopt;
    return id;
}

void VelmStore_CanvasFolders::writeBoardMarker(const std::optional<QUuid>& boardID,
                                               const std::optional<QString>& folder)
{
    if (!folder)
        return;
    const QString text = boardID ? boardID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("default");
    const QString path = *folder + u'/' + markerFileName;
    const QByteArray bytes = text.toUtf8();
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            return;  // unchanged: no write, so the watchers see nothing
    }
    // A new canvas's marker is written without waiting for the disk to confirm it: a canvas is
    // made on the main thread, and a busy disk takes long to sync. Every start writes each
    // canvas's marker again where it is missing or different, so one a crash lost is back by the
    // next start. It is made unnamed and linked in whole, so a look at the folder never meets
    // half a marker, and a link put at its place meanwhile is never written through.
    QDir().mkpath(*folder);
    const int fd = ::open(QFile::encodeName(*folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool linked = false;
        if (::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                              AT_SYMLINK_FOLLOW) == 0;
        }
        ::close(fd);
        if (linked)
            return;
    }
    // A marker there that names something else, or a file system without unnamed files.
    DataFile::write(path, bytes);
}

void VelmStore_CanvasFolders::materializeAllBoardFoldersAndMigrate()
{
    const auto& root = m_library.libraryRoot();
    if (!root)
        return;
    LibraryHost& host = m_library.host();
    makeFolder(*root);

    QString defaultFolder = boardFolderURL(std::nullopt).value_or(*root + QStringLiteral("/随手放"));
    if (!LibraryPaths::exists(defaultFolder)) {
        defaultFolder = *root + u'/' + defaultBoardFolderName();
        makeFolder(defaultFolder);
    }
    host.setStringPreference(libraryPreferenceKeys::defaultBoardFolderPath, defaultFolder);
    writeBoardMarker(std::nullopt, defaultFolder);

    QList<VelmBoard> working = host.boards();
    QList<QUuid> order;
    for (const VelmBoard& board : working) {
        if (!board.parentID)
            order.append(board.id);
    }
    for (const VelmBoard& board : working) {
        if (board.parentID)
            order.append(board.id);
    }
    for (const QUuid& id : order) {
        const auto it = std::find_if(working.begin(), working.end(), [&](const VelmBoard& b) { return b.id == id; });
        if (it == working.end())
            continue;
        // A stored folder is used only while it is the library's own: one outside it (a data
        // folder restored beside an old library, a folder imported by reference) or one that
        // climbs out of it ("Library/..") gets a folder inside the library instead, so no
        // marker is written there and none of its files become the canvas's own.
        if (it->folderPath && LibraryPaths::exists(*it->folderPath) && isInLibrary(*it->folderPath)) {
            writeBoardMarker(it->id, LibraryPaths::standardized(*it->folderPath));
            continue;
        }
        const QString parent = parentFolder(*it, working);
        const QString name = folderName(it->name);
        QString folder = LibraryPaths::standardized(parent + u'/' + name);
        // Siblings whose names make the same folder name each get a folder of their own: a
        // folder that holds another canvas's marker, or that another canvas names, is taken.
        auto claimedByAnother = [&](const QString& path) {
            // A link by that name leads out of the library or to another folder of it.
            if (LibraryPaths::exists(path) && (QFileInfo(path).isSymLink() || !isInLibrary(path)))
                return true;
            for (const VelmBoard& other : working) {
                if (other.id != id && other.folderPath && LibraryPaths::standardized(*other.folderPath) == path)
                    return true;
            }
            const auto marker = readBoardMarker(path);
            return marker && *marker != id;
        };
        for (int n = 2; claimedByAnother(folder) && n < 10000; ++n)
            folder = LibraryPaths::standardized(parent + u'/' + name + u' ' + QString::number(n));
        makeFolder(folder);
        it->folderPath = folder;
        writeBoardMarker(id, folder);
    }
    if (working != host.boards())
        host.setBoards(working);
    m_library.pathRepair().migrateLegacyCardsToFolders();
}

bool VelmStore_CanvasFolders::renameFolder(const QString& from, const QString& to)
{
    LibraryHost& host = m_library.host();
    if (LibraryPaths::exists(to)) {
        host.setWorkspaceNotice(L("无法重命名：已经有一个叫这个名字的文件夹了。"));
        return false;
    }
    if (!isInLibrary(to)) {
        host.setWorkspaceNotice(L("改名没成功，可能有同名的画布，换个名字试试。"));
        return false;
    }
    if (!LibraryPaths::exists(from)) {
        makeFolder(to);
        return true;
    }
    // Waiting note changes land in the folder before it moves, not in a new folder at the old name.
    m_library.textCardFiles().flushAllPendingWrites();
    if (!QDir().rename(from, to)) {
        host.setWorkspaceNotice(L("改名没成功，可能有同名的画布，换个名字试试。"));
        return false;
    }
    replaceFilePathPrefix(LibraryPaths::standardized(from), LibraryPaths::standardized(to));
    return true;
}

void VelmStore_CanvasFolders::replaceFilePathPrefix(const QString& oldPath, const QString& newPath)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    bool cardsChanged = false;
    for (VelmCard& card : cards) {
        if (!card.filePath)
            continue;
        if (const auto replaced = LibraryPaths::replacingPrefix(*card.filePath, oldPath, newPath)) {
            card.filePath = *replaced;
            if (card.kind == CardKind::image)
                card.body = *replaced;
            cardsChanged = true;
        }
    }
    if (cardsChanged)
        host.setCards(cards);

    QList<VelmBoard> boards = host.boards();
    bool boardsChanged = false;
    for (VelmBoard& board : boards) {
        if (!board.folderPath)
            continue;
        if (const auto replaced = LibraryPaths::replacingPrefix(*board.folderPath, oldPath, newPath)) {
            board.folderPath = *replaced;
            boardsChanged = true;
        }
    }
    if (boardsChanged)
        host.setBoards(boards);

    const auto stored = host.stringPreference(libraryPreferenceKeys::defaultBoardFolderPath);
    if (stored) {
        if (const auto replaced = LibraryPaths::replacingPrefix(*stored, oldPath, newPath))
            host.setStringPreference(libraryPreferenceKeys::defaultBoardFolderPath, *replaced);
    }
}

}  // namespace tivorel
