#include "store/VelmStore_PathRepair.h"

#include "app/Localization.h"
#include "store/DataFile.h"
#include "store/FileWorkspaceSupport.h"
#include "store/VelmStore_CanvasFolders.h"
#include "store/VelmStore_FolderWatching.h"
#include "store/VelmStore_Library.h"
#include "store/VelmStore_LibraryHost.h"
#include "store/VelmStore_LibraryPaths.h"
#include "store/VelmStore_TextCardFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivorel {

using LibraryPaths::standardized;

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
        if (LibraryPaths::isInside(path, root) && LibraryPaths::exists(path))
            continue;
        QString parent = root;
        if (board.parentID) {
            for (const VelmBoard& other : boards) {
                if (other.id == *board.parentID && other.folderPath && LibraryPaths::isInside(*other.folderPath, root))
                    parent = standardized(*other.folderPath);
            }
        }
        const QString candidate = parent + u'/' + VelmStore_CanvasFolders::folderName(board.name);
        board.folderPath = LibraryPaths::exists(candidate) ? std::optional(candidate) : std::nullopt;
    }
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

void VelmStore_PathRepair::migrateLegacyCardsToFolders()
{
    LibraryHost& host = m_library.host();
    const auto& root = m_library.libraryRoot();
    if (!root)
        return;
    QList<VelmCard> cards = host.cards();
    for (VelmCard& card : cards) {
        if (card.filePath)
            continue;
        const auto folder = m_library.canvasFolders().boardFolderURL(card.boardID);
        // A canvas folder that strayed outside the library gets no files.
        if (!folder || !LibraryPaths::isInside(*folder, *root))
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
            const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
            if (!DataFile::write(path, card.body.toUtf8()).ok())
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
            const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
            if (FileWorkspaceSupport::writeWebloc(card.body, path))
                card.filePath = path;
            break;
        }
        case CardKind::image: {
            const QFileInfo source(card.body);
            if (card.body.isEmpty() || !source.exists())
                break;
            const QString name = source.fileName().isEmpty() ? L("图片") + QStringLiteral(".png") : source.fileName();
            const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
            if (QFile::copy(source.filePath(), path)) {
                card.filePath = path;
                card.body = path;
            }
            break;
        }
        case CardKind::file:
            break;
        }
    }
    if (cards != host.cards())
        host.setCards(cards);
}

}  // namespace tivorel
