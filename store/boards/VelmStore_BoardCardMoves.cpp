#include "store/boards/VelmStore_BoardCardMoves.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_Library.h"

namespace tivorel {

VelmStore_BoardCardMoves::VelmStore_BoardCardMoves(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

QList<MovedCardFile> VelmStore_BoardCardMoves::moveCardsKeepingMoves(const QList<QUuid>& ids,
                                                                     const std::optional<QUuid>& target)
{
    if (!m_boards.library() || !m_boards.libraryRoot()) {
        m_boards.store().setWorkspaceNotice(L("先选一个存卡片的文件夹（侧栏底部），才能这样做。"));
        return {};
    }
    return m_boards.library()->cardMoves().moveCardsKeepingMoves(ids, target);
}

}  // namespace tivorel
