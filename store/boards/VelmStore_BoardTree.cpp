#include "store/boards/VelmStore_BoardTree.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardOrder.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"

#include <QFileInfo>

namespace tivorel {

VelmStore_BoardTree::VelmStore_BoardTree(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

bool VelmStore_BoardTree::mayTakeParent(const QUuid& id, const std::optional<QUuid>& parent)
{
    if (!parent)
        return true;
    const auto parentBoard = m_boards.board(*parent);
    const bool insideItself = m_boards.isSelfOrAncestor(id, *parent);
    const bool tooDeep = (parentBoard && parentBoard->parentID) || m_boards.hasChildren(id);
    if (!insideItself && !tooDeep)
        return true;
    Toast toast;
    toast.text = insideItself ? L("画布不能放进它自己里面。") : L("画布只能套一层，先把里面的画布移出来。");
    m_boards.store().setToast(toast);
    return false;
}

bool VelmStore_BoardTree::moveFolderUnder(const QUuid& id, const std::optional<QUuid>& parent, bool* moved)
{
    *moved = false;
    const auto b = m_boards.board(id);
    if (!b || !b->folderPath)
        return true;
    std::optional<QString> destination;
    if (parent)
        destination = m_boards.boardFolderURL(parent);
    if (!destination)
        destination = m_boards.libraryRoot();
    if (!destination)
        return true;
    const QString oldFolder = LibraryPaths::standardized(*b->folderPath);
    // A folder of the person's own outside the library stays where it is; the canvas moves
    // in the tree alone.
    if (!FileWorkspaceSupport::staysInsideLibrary(oldFolder, m_boards.libraryRoot()))
        return true;
    const QString enclosing = LibraryPaths::standardized(QFileInfo(oldFolder).absolutePath());
    if (enclosing == LibraryPaths::standardized(*destination))
        return true;
    const QString newFolder = LibraryPaths::standardized(*destination + u'/' + QFileInfo(oldFolder).fileName());
    if (!m_boards.moveFolderInsideLibrary(oldFolder, newFolder))
        return false;
    m_boards.replaceFilePathPrefix(oldFolder, newFolder);
    *moved = true;
    return true;
}

void VelmStore_BoardTree::reorderBoard(const QUuid& id, const QUuid& target, bool placeAfter)
{
    if (id == target)
        return;
    VelmStore& store = m_boards.store();
    m_boards.order().takeOverBoardOrderByHand();
    const int from = m_boards.indexOfBoard(id);
    const auto targetBoard = m_boards.board(target);
    if (from < 0 || !targetBoard)
        return;
    const VelmBoard moving = store.boards()[from];
    const std::optional<QUuid> oldParent = moving.parentID;
    const std::optional<QUuid> newParent = targetBoard->parentID;
    if (oldParent != newParent && !mayTakeParent(id, newParent))
        return;

    std::optional<QUuid> previousSibling;
    std::optional<QUuid> nextSibling;
    {
        QList<QUuid> siblings;
        for (const VelmBoard& b : store.boards()) {
            if (b.parentID == oldParent)
                siblings.append(b.id);
        }
        const qsizetype at = siblings.indexOf(id);
        if (at > 0)
            previousSibling = siblings[at - 1];
        if (at >= 0 && at + 1 < siblings.size())
            nextSibling = siblings[at + 1];
    }

    if (oldParent != newParent) {
        bool moved = false;
        if (!moveFolderUnder(id, newParent, &moved)) {
            store.setWorkspaceNotice(L("那里已经有一个同名的画布，先改个名字。"));
            return;
        }
    }
    // The folder move may have rewritten the record's path; take it from the list afresh.
    QList<VelmBoard> boards = store.boards();
    VelmBoard record = boards.takeAt(m_boards.indexOfBoard(id));
    record.parentID = newParent;
    if (newParent)
        record.isPinned = false;
    qsizetype to = 0;
    for (; to < boards.size(); ++to) {
        if (boards[to].id == target)
            break;
    }
    if (placeAfter)
        ++to;
    boards.insert(std::min(to, boards.size()), record);
    store.setBoards(boards);
    m_boards.rebuildFolderMonitors();

    store.registerUndo(L("排列画布"), [this, id, previousSibling, nextSibling, oldParent] {
        if (previousSibling && m_boards.indexOfBoard(*previousSibling) >= 0)
            reorderBoard(id, *previousSibling, true);
        else if (nextSibling && m_boards.indexOfBoard(*nextSibling) >= 0)
            reorderBoard(id, *nextSibling, false);
        else
            moveBoard(id, oldParent);
    });
}

void VelmStore_BoardTree::setPinned(const QUuid& id, bool pinned)
{
    VelmStore& store = m_boards.store();
    const int index = m_boards.indexOfBoard(id);
    if (index < 0)
        return;
    const VelmBoard& b = store.boards()[index];
    if (b.role != VelmBoard::Role::canvas || b.isPinned == pinned || (pinned && b.parentID))
        return;
    QList<VelmBoard> boards = store.boards();
    boards[index].isPinned = pinned;
    store.setBoards(boards);
    store.registerUndo(pinned ? L("加入收藏") : L("移出收藏"), [this, id, pinned] { setPinned(id, !pinned); });
}

void VelmStore_BoardTree::moveBoard(const QUuid& id, const std::optional<QUuid>& parent)
{
    if (parent == id)
        return;
    VelmStore& store = m_boards.store();
    const auto b = m_boards.board(id);
    if (!b || b->parentID == parent)
        return;
    if (parent) {
        const auto p = m_boards.board(*parent);
        if (!p || p->parentID)
            return;
    }
    if (!mayTakeParent(id, parent))
        return;
    const bool wasPinned = b->isPinned;
    const std::optional<QUuid> oldParent = b->parentID;
    bool moved = false;
    if (!moveFolderUnder(id, parent, &moved)) {
        store.setWorkspaceNotice(L("无法移动画布：目标位置存在同名文件夹。"));
        return;
    }
    QList<VelmBoard> boards = store.boards();
    VelmBoard& record = boards[m_boards.indexOfBoard(id)];
    record.parentID = parent;
    if (parent)
        record.isPinned = false;
    store.setBoards(boards);
    m_boards.rebuildFolderMonitors();
    store.registerUndo(L("移动画布"), [this, id, oldParent, wasPinned] {
        moveBoard(id, oldParent);
        if (wasPinned && !oldParent)
            setPinned(id, true);
    });
}

}  // namespace tivorel
