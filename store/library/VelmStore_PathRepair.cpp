#include "store/library/VelmStore_PathRepair.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <optional>

#include <algorithm>

namespace tivorel {

using LibraryPaths::standardized;

namespace {

// The cards are saved once the pass is over, so a start cut short leaves files whose cards
// still have none. The next pass takes such a file back instead of writing a second copy: a
// file under the name the card's file gets, or one of its numbered forms, that holds what the
// pass would write and that no other card has.
std::optional<QString> fileWrittenEarlier(const QString& folder, const QString& name, const QSet<QString>& claimed,
                                          const std::function<bool(const QString&)>& holdsWhatWouldBeWritten)
{
    const QDir dir(folder);
    const QFileInfo typed(name);
    const QString suffix = typed.suffix();
    const QString stem = suffix.isEmpty() ? name : typed.completeBaseName();
    QString candidate = dir.filePath(name);
    for (qint64 n = 2; QFileInfo(candidate).isFile(); ++n) {
        if (!claimed.contains(standardized(candidate)) && holdsWhatWouldBeWritten(candidate))
            return candidate;
        const QString numbered = stem + u' ' + QString::number(n);
        candidate = dir.filePath(suffix.isEmpty() ? numbered : numbered + u'.' + suffix);
    }
    return std::nullopt;
}

bool holdsBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

bool sameBytes(const QString& path, const QString& other)
{
    QFile file(other);
    return QFileInfo(path).size() == QFileInfo(other).size() && file.open(QIODevice::ReadOnly)
        && holdsBytes(path, file.readAll());
}

}  // namespace

VelmStore_PathRepair::VelmStore_PathRepair(VelmStore_Library& library)
    : m_library(library)
{
}

void VelmStore_PathRepair::repairPersistedWorkspacePaths()
{
    const auto& rootPath = m_library.libraryRoot();
    if (!rootPath)
        return;
    const QString root = standardized(*rootPath);
    LibraryHost& host = m_library.host();
    auto inOrAtRoot = [&](const QString& path) {
        return (path == root || LibraryPaths::isInside(path, root)) && LibraryPaths::exists(path);
    };

    const auto stored = host.stringPreference(libraryPreferenceKeys::defaultBoardFolderPath);
    if (!stored || !inOrAtRoot(standardized(*stored))) {
        host.setStringPreference(libraryPreferenceKeys::defaultBoardFolderPath,
                                 root + u'/' + m_library.canvasFolders().defaultBoardFolderName());
    }

    QList<VelmBoard> boards = host.boards();
    for (VelmBoard& board : boards) {
        if (!board.folderPath)
            continue;
        const QString path = standardized(*board.folderPath);
        if (FileWorkspaceSupport::staysInsideLibrary(path, root) && LibraryPaths::exists(path))
            continue;
        QString parent = root;
        if (board.parentID) {
            for (const VelmBoard& other : boards) {
                if (other.id == *board.parentID && other.folderPath && LibraryPaths::isInside(*other.folderPath, root))
                    parent = standardized(*other.folderPath);
            }
        }
        const QString candidate = parent + u'/' + VelmStore_CanvasFolders::folderName(board.name);
        // A same-named sibling may already have taken that folder: this canvas then waits for
        // the folder pass, which gives it a folder of its own.
        const bool taken = std::any_of(boards.cbegin(), boards.cend(), [&](const VelmBoard& other) {
            return other.id != board.id && other.folderPath && standardized(*other.folderPath) == candidate;
        });
        board.folderPath = LibraryPaths::exists(candidate) && !taken ? std::optional(candidate) : std::nullopt;
    }
    foldCanvasesSharingTheDefaultFolder(boards, root);
    if (boards != host.boards())
        host.setBoards(boards);

    VelmStore_FolderWatching& watching = m_library.folderWatching();
    QSet<QString> hidden = watching.hiddenFilePaths();
    const qsizetype before = hidden.size();
    hidden.removeIf([](const QString& path) { return !LibraryPaths::exists(path); });
    if (hidden.size() != before) {
        watching.setHiddenFilePaths(hidden);
        watching.saveHiddenFiles();
    }
}

void VelmStore_PathRepair::foldCanvasesSharingTheDefaultFolder(QList<VelmBoard>& boards, const QString& root)
{
    // A canvas whose folder is the default canvas's own folder would show that folder's files a
    // second time; it is folded into the default canvas, keeping one card per file.
    const QString defaultFolder = root + u'/' + m_library.canvasFolders().defaultBoardFolderName();
    QSet<QUuid> sharing;
    for (const VelmBoard& board : std::as_const(boards)) {
        if (board.folderPath && standardized(*board.folderPath) == defaultFolder)
            sharing.insert(board.id);
    }
    if (sharing.isEmpty())
        return;
    for (VelmBoard& board : boards) {
        if (board.parentID && sharing.contains(*board.parentID))
            board.parentID.reset();
    }
    boards.removeIf([&](const VelmBoard& board) { return sharing.contains(board.id); });

    LibraryHost& host = m_library.host();
    QSet<QString> shown;
    for (const VelmCard& card : host.cards()) {
        if (!card.boardID && card.filePath)
            shown.insert(standardized(*card.filePath));
    }
    QList<VelmCard> cards;
    for (VelmCard card : host.cards()) {
        if (card.boardID && sharing.contains(*card.boardID)) {
            if (card.filePath && shown.contains(standardized(*card.filePath)))
                continue;
            card.boardID.reset();
            if (card.filePath)
                shown.insert(standardized(*card.filePath));
        }
        cards << card;
    }
    if (cards != host.cards())
        host.setCards(cards);
}

void VelmStore_PathRepair::migrateLegacyCardsToFolders()
{
    LibraryHost& host = m_library.host();
    const auto& root = m_library.libraryRoot();
    if (!root)
        return;
    // Once every card has its file there is nothing to move; asked at every start, so the
    // card list is not copied for it.
    if (std::all_of(host.cards().cbegin(), host.cards().cend(), [](const VelmCard& card) {
            return card.filePath.has_value() || card.kind == CardKind::file;
        }))
        return;
    QList<VelmCard> cards = host.cards();
    QSet<QString> claimed;
    for (const VelmCard& card : std::as_const(cards)) {
        if (card.filePath)
            claimed.insert(standardized(*card.filePath));
    }
    for (VelmCard& card : cards) {
        if (card.filePath)
            continue;
        const auto folder = m_library.canvasFolders().boardFolderURL(card.boardID);
        // A canvas folder that strayed outside the library gets no files.
        if (!folder || !FileWorkspaceSupport::staysInsideLibrary(*folder, root))
            continue;
        QDir().mkpath(*folder);
        switch (card.kind) {
        case CardKind::text: {
            QString line = L("未命名文字");
            for (const QString& piece : card.body.split(u'\n', Qt::SkipEmptyParts)) {
                line = piece;
                break;
            }
            const QString name = FileWorkspaceSupport::textFileStem(line, L("未命名文字")) + QStringLiteral(".md");
            const QByteArray bytes = card.body.toUtf8();
            const auto earlier = fileWrittenEarlier(*folder, name, claimed,
                                                    [&](const QString& path) { return holdsBytes(path, bytes); });
            const QString path = earlier.value_or(FileWorkspaceSupport::uniqueURL(*folder, name));
            if (!earlier && !DataFile::write(path, bytes).ok())
                break;
            card.filePath = path;
            if (const auto date = FileWorkspaceSupport::modificationDate(path))
                card.fileModifiedAt = fromDateTime(*date);
            m_library.textCardFiles().rememberOwnTextWrite(path);
            break;
        }
        case CardKind::link: {
            if (card.body.trimmed().isEmpty())
                break;
            const QString name = FileWorkspaceSupport::safeFilename(card.title.isEmpty() ? card.source : card.title,
                                                                    L("网页链接"))
                                 + QStringLiteral(".webloc");
            const auto earlier = fileWrittenEarlier(*folder, name, claimed, [&](const QString& path) {
                return FileWorkspaceSupport::readWebloc(path) == std::optional(card.body);
            });
            const QString path = earlier.value_or(FileWorkspaceSupport::uniqueURL(*folder, name));
            if (earlier || FileWorkspaceSupport::writeWebloc(card.body, path))
                card.filePath = path;
            break;
        }
        case CardKind::image: {
            const QFileInfo source(card.body);
            if (card.body.isEmpty() || !source.exists())
                break;
            const QString name = source.fileName().isEmpty() ? L("图片") + QStringLiteral(".png") : source.fileName();
            const auto earlier = fileWrittenEarlier(*folder, name, claimed, [&](const QString& path) {
                return sameBytes(path, source.filePath());
            });
            const QString path = earlier.value_or(FileWorkspaceSupport::uniqueURL(*folder, name));
            if (earlier || QFile::copy(source.filePath(), path)) {
                card.filePath = path;
                card.body = path;
            }
            break;
        }
        case CardKind::file:
            break;
        }
        if (card.filePath)
            claimed.insert(standardized(*card.filePath));
    }
    if (cards != host.cards())
        host.setCards(cards);
}

}  // namespace tivorel
