#include "store/boards/VelmStore_BoardSelection.h"

#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"

namespace tivorel {

VelmStore_BoardSelection::VelmStore_BoardSelection(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

void VelmStore_BoardSelection::selectBoard(const std::optional<QUuid>& id)
{
    VelmStore& store = m_boards.store();
    const std::optional<QUuid> old = store.activeBoardID();
    if (noteWorkspaceSeen) {
        noteWorkspaceSeen(old);
        noteWorkspaceSeen(id);
    }
    if (id == old)
        return;
    if (noteBoardLeft)
        noteBoardLeft(old, m_boards.now());
    store.setActiveBoardID(id);
    if (noteBoardOpened)
        noteBoardOpened(id, m_boards.now());
    if (clearSearch)
        clearSearch();
    store.setSelectedID(std::nullopt);
    const auto it = store.layoutStates().constFind(boardKey(id));
    store.setIsTidied(it != store.layoutStates().constEnd() && it->isTidied);
}

}  // namespace tivorel
