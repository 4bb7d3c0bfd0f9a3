#include "store/library/VelmStore_CardMoves.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tivorel {

namespace {

QString moveToCanvasName()
{
    return L(QStringLiteral("移到画布"));
}

// Renames a file or folder, never replacing what already lies at `to`; the reason when it
// could not.
std::optional<QString> moveItem(const QString& from, const QString& to)
{
    if (LibraryPaths::exists(to))
        return L(QStringLiteral("那里已经有同名的文件。"));
    if (QFileInfo(from).isDir() && !QFileInfo(from).isSymLink())
        return QDir().rename(from, to) ? std::nullopt : std::optional(L(QStringLiteral("文件夹移不过去。")));
    QFile file(from);
    return file.rename(to) ? std::nullopt : std::optional(file.errorString());
}

}  // namespace

VelmStore_CardMoves::VelmStore_CardMoves(VelmStore_Library& library)
    : m_library(library)
{
}

QString VelmStore_CardMoves::nameOfBoard(const std::optional<QUuid>& boardID) const
{
    const LibraryHost& host = m_library.host();
    if (!boardID)
        return host.defaultBoardName();
    for (const VelmBoard& board : host.boards()) {
        if (board.id == *boardID)
            return board.name;
    }
    return {};
}

std::optional<QString> VelmStore_CardMoves::folderToFileInto(const std::optional<QUuid>& boardID)
{
    VelmStore_CanvasFolders& folders = m_library.canvasFolders();
    if (std::optional<QString> folder = folders.boardFolderURL(boardID))
        return folder;
    if (!boardID || !m_library.libraryRoot())
        return std::nullopt;
    LibraryHost& host = m_library.host();
    QList<VelmBoard> boards = host.boards();
    for (VelmBoard& board : boards) {
        if (board.id != *boardID)
            continue;
        // A canvas without a folder gets one now (an existing folder of its name is taken), so
        // its cards' files have somewhere to go.
        const std::optional<QString> made = folders.createFolder(board, true);
        if (!made)
            return std::nullopt;
        board.folderPath = *made;
        host.setBoards(boards);
        VelmStore_CanvasFolders::writeBoardMarker(board.id, *made);
        return made;
    }
    return std::nullopt;
}

bool VelmStore_CardMoves::ownsItsFile(const VelmCard& card) const
{
    if (!card.filePath || card.isExternalFileReference.value_or(false) || card.isVisualDuplicate.value_or(false))
        return false;
    const auto& root = m_library.libraryRoot();
    const QString path = LibraryPaths::standardized(*card.filePath);
    // Judged with links resolved: a file reached through a link to elsewhere is the person's.
    if (!FileWorkspaceSupport::staysInsideLibrary(path, root) || !LibraryPaths::exists(path))
        return false;
    // A file another card still shows stays where that card expects it.
    for (const VelmCard& other : m_library.host().cards()) {
        if (other.id != card.id && other.filePath && LibraryPaths::standardized(*other.filePath) == path)
            return false;
    }
    return true;
}

std::optional<QString> VelmStore_CardMoves::whyItCannotLeave(const VelmCard& card, const QString& folder) const
{
    const auto& root = m_library.libraryRoot();
    if (!root || !card.filePath || !LibraryPaths::exists(*card.filePath))
        return std::nullopt;
    // A library file never goes out of the library, into a person's own folder.
    if (ownsItsFile(card) && !FileWorkspaceSupport::staysInsideLibrary(folder, root))
        return L(QStringLiteral("目标画布的文件夹不在资料库里。"));
    // A card that shows a file of a person's own folder belongs to the canvas over that folder:
    // without its file it would come straight back there at the next scan.
    const auto from = m_library.canvasFolders().boardFolderURL(card.boardID);
    if (from && !FileWorkspaceSupport::staysInsideLibrary(*from, root)
        && LibraryPaths::standardized(QFileInfo(*card.filePath).absolutePath()) == LibraryPaths::standardized(*from))
        return L(QStringLiteral("它是资料库外那个文件夹里的文件，只能留在原来的画布上。"));
    return std::nullopt;
}

QList<MovedCardFile> VelmStore_CardMoves::moveCardsKeepingMoves(const QList<QUuid>& ids,
                                                                const std::optional<QUuid>& toBoard)
{
    LibraryHost& host = m_library.host();
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    QList<VelmCard> moving;
    QList<QUuid> order;
    for (const VelmCard& card : host.cards()) {
        if (wanted.contains(card.id)) {
            moving << card;
            order << card.id;
        }
    }
    if (moving.isEmpty())
        return {};
    const std::optional<QString> folder = folderToFileInto(toBoard);
    if (!folder) {
        host.setWorkspaceNotice(L(QStringLiteral("先选一个存卡片的文件夹（侧栏底部），才能这样做。")));
        return {};
    }
    QDir().mkpath(*folder);
    const QPointF offset = roomFor ? roomFor(moving, toBoard) : QPointF();
    const QList<MovedCardFile> moves = moveCardFiles(order, toBoard, *folder, offset);
    if (moves.isEmpty())
        return {};
    host.registerUndo(moveToCanvasName(), [this, moves] { putCardsBack(moves); });
    if (showToast) {
        Toast toast;
        toast.text = L(QStringLiteral("已移到「%@」"), nameOfBoard(toBoard));
        toast.actionTitle = L(QStringLiteral("去看看"));
        toast.cardID = moves.first().cardID;
        showToast(toast);
    }
    return moves;
}

QList<MovedCardFile> VelmStore_CardMoves::moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard,
                                                        const QString& folder, QPointF offset)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    QList<MovedCardFile> moves;
    for (const QUuid& id : ids) {
        const auto found =
            std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) { return card.id == id; });
        if (found == cards.end())
            continue;
        VelmCard& card = *found;
        MovedCardFile move{card.id, card.boardID, card.filePath, std::nullopt, QPointF(card.x, card.y)};
        if (const auto reason = whyItCannotLeave(card, folder)) {
            host.setWorkspaceNotice(L(QStringLiteral("无法移动“%@”：%@"),
                                      card.filePath ? QFileInfo(*card.filePath).fileName() : card.title, *reason));
            continue;
        }
        if (ownsItsFile(card)) {
            // The waiting change goes into the file before it leaves, never to the old path.
            m_library.textCardFiles().flushTextWrite(card);
            const QFileInfo file(*card.filePath);
            const QString target = LibraryPaths::standardized(FileWorkspaceSupport::uniqueURL(folder, file.fileName()));
            if (LibraryPaths::standardized(file.absolutePath()) != LibraryPaths::standardized(folder)) {
                if (const auto error = moveItem(file.filePath(), target)) {
                    host.setWorkspaceNotice(L(QStringLiteral("无法移动“%@”：%@"), file.fileName(), *error));
                    continue;
                }
                move.newPath = target;
                card.filePath = target;
                if (card.kind == CardKind::image)
                    card.body = target;
            }
        }
        card.boardID = toBoard;
        card.x += offset.x();
        card.y += offset.y();
        moves << move;
    }
    host.setCards(cards);
    return moves;
}

void VelmStore_CardMoves::putCardsBack(const QList<MovedCardFile>& moves)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    for (const MovedCardFile& move : moves) {
        const auto found =
            std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) { return card.id == move.cardID; });
        if (found == cards.end())
            continue;
        VelmCard& card = *found;
        if (move.newPath && move.previousPath && LibraryPaths::exists(*move.newPath)) {
            m_library.textCardFiles().flushTextWrite(card);
            QDir().mkpath(QFileInfo(*move.previousPath).absolutePath());
            if (moveItem(*move.newPath, *move.previousPath)) {
                host.setWorkspaceNotice(L(QStringLiteral("无法撤销：“%@”移不回原来的文件夹。"),
                                          QFileInfo(*move.previousPath).fileName()));
                host.setCards(cards);
                return;
            }
            card.filePath = move.previousPath;
            if (card.kind == CardKind::image)
                card.body = *move.previousPath;
        }
        card.boardID = move.previousBoardID;
        if (move.previousPoint) {
            card.x = move.previousPoint->x();
            card.y = move.previousPoint->y();
        }
    }
    host.setCards(cards);
}

}  // namespace tivorel
