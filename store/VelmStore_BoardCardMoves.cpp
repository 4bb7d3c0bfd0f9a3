#include "store/VelmStore_BoardCardMoves.h"

#include "app/Localization.h"
#include "store/FileWorkspaceSupport.h"
#include "store/VelmStore.h"
#include "store/VelmStore_BoardSummary.h"
#include "store/VelmStore_Boards.h"
#include "store/VelmStore_Layout.h"
#include "store/VelmStore_Library.h"
#include "store/VelmStore_LibraryPaths.h"
#include "store/VelmStore_TextCardFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tivorel {

VelmStore_BoardCardMoves::VelmStore_BoardCardMoves(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

bool VelmStore_BoardCardMoves::fileSharedWithAnotherCard(const QUuid& id, const QString& path) const
{
    const QString wanted = LibraryPaths::standardized(path);
    for (const VelmCard& c : m_boards.store().cards()) {
        if (c.id != id && c.filePath && LibraryPaths::standardized(*c.filePath) == wanted)
            return true;
    }
    return false;
}

QList<MovedCardFile> VelmStore_BoardCardMoves::moveCardsKeepingMoves(const QList<QUuid>& ids,
                                                                     const std::optional<QUuid>& target)
{
    VelmStore& store = m_boards.store();
    if (!m_boards.libraryRoot()) {
        store.setWorkspaceNotice(L("先选一个存卡片的文件夹（侧栏底部），才能这样做。"));
        return {};
    }
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    QList<VelmCard> moving;
    for (const VelmCard& card : store.cards()) {
        if (wanted.contains(card.id) && card.boardID != target)
            moving << card;
    }
    if (moving.isEmpty())
        return {};
    const QPointF offset = store.layout().roomFor(moving, target);
    const auto folder = m_boards.boardFolderURL(target);
    if (folder)
        QDir().mkpath(*folder);

    QList<MovedCardFile> moves;
    QList<VelmCard> cards = store.cards();
    bool fileFailed = false;
    for (VelmCard& card : cards) {
        if (!wanted.contains(card.id) || card.boardID == target)
            continue;
        MovedCardFile move{card.id, card.boardID, card.filePath, std::nullopt, QPointF(card.x, card.y)};
        const bool ownsFile = card.filePath && LibraryPaths::exists(*card.filePath)
            && !card.isExternalFileReference.value_or(false) && !fileSharedWithAnotherCard(card.id, *card.filePath);
        if (ownsFile && folder) {
            if (m_boards.library())
                m_boards.library()->textCardFiles().flushTextWrite(card);
            const QString destination = FileWorkspaceSupport::uniqueURL(*folder, QFileInfo(*card.filePath).fileName());
            if (!QDir().rename(*card.filePath, destination)) {
                fileFailed = true;
                continue;
            }
            move.newPath = destination;
            card.filePath = destination;
            if (card.kind == CardKind::image)
                card.body = destination;
        }
        card.boardID = target;
        card.x += offset.x();
        card.y += offset.y();
        moves << move;
    }
    if (fileFailed)
        store.setWorkspaceNotice(L("有些文件没能移过去，这些卡片留在原处。"));
    if (moves.isEmpty())
        return {};
    store.setCards(cards);
    store.registerUndo(L("移到画布"), [this, moves, target] { putBack(moves, target); });
    Toast toast;
    toast.text = L("已移到「%@」", m_boards.summary().nameOfBoard(target));
    store.setToast(toast);
    return moves;
}

void VelmStore_BoardCardMoves::putBack(const QList<MovedCardFile>& moves, const std::optional<QUuid>& target)
{
    VelmStore& store = m_boards.store();
    QList<VelmCard> cards = store.cards();
    QList<QUuid> ids;
    for (const MovedCardFile& move : moves) {
        for (VelmCard& card : cards) {
            if (card.id != move.cardID)
                continue;
            if (move.newPath && move.previousPath && card.filePath == move.newPath) {
                QString back = *move.previousPath;
                if (LibraryPaths::exists(back))
                    back = FileWorkspaceSupport::uniqueURL(QFileInfo(back).absolutePath(), QFileInfo(back).fileName());
                QDir().mkpath(QFileInfo(back).absolutePath());
                if (QDir().rename(*move.newPath, back)) {
                    card.filePath = back;
                    if (card.kind == CardKind::image)
                        card.body = back;
                }
            }
            card.boardID = move.previousBoardID;
            if (move.previousPoint) {
                card.x = move.previousPoint->x();
                card.y = move.previousPoint->y();
            }
            ids << card.id;
        }
    }
    store.setCards(cards);
    store.registerUndo(L("移到画布"), [this, ids, target] { moveCardsKeepingMoves(ids, target); });
}

}  // namespace tivorel
