#include "store/boards/VelmStore_SubCanvases.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

namespace tivorel {

VelmStore_SubCanvases::VelmStore_SubCanvases(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

std::optional<QUuid> VelmStore_SubCanvases::makeSubCanvas(const QString& name, const std::optional<QUuid>& under)
{
    if (under) {
        if (const auto parent = m_boards.board(*under); parent && parent->parentID)
            return std::nullopt;
    }
    if (!m_boards.libraryRoot())
        return std::nullopt;
    VelmStore& store = m_boards.store();
    VelmBoard board = VelmBoard::make(QUuid::createUuid(), name, under);
    board.createdAt = m_boards.now();
    if (const auto folder = m_boards.library()->canvasFolders().createFolder(board, false))
        board.folderPath = *folder;
    QList<VelmBoard> boards = store.boards();
    boards.insert(m_boards.creation().insertionIndex(under), board);
    store.setBoards(boards);
    m_boards.writeBoardMarker(board.id, board.folderPath);
    m_boards.creation().registerCreatedBoardForUndo(board);
    m_boards.rebuildFolderMonitors();
    return board.id;
}

}  // namespace tivorel
