#include "store/boards/VelmStore_BoardCreation.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace tivorel {

namespace {

QString newCanvasActionName()
{
    return L("新建画布");
}

}  // namespace

VelmStore_BoardCreation::VelmStore_BoardCreation(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

void VelmStore_BoardCreation::addBoard(const std::optional<QUuid>& parentID)
{
    if (m_boards.libraryRoot()) {
        createBoard(parentID);
        return;
    }
    if (!m_boards.presentLibraryRootPicker)
        return;
    // The picker may answer after the store is gone; the store's lifetime is what counts.
    QPointer<VelmStore> store(&m_boards.store());
    m_boards.presentLibraryRootPicker([this, store, parentID](bool chosen) {
        if (chosen && store)
            createBoard(parentID);
    });
}

void VelmStore_BoardCreation::createBoard(const std::optional<QUuid>& asked)
{
    VelmStore& store = m_boards.store();
    // Canvases nest one level only: asked to go under a sub-canvas, the new one goes beside it.
    std::optional<QUuid> parentID = asked;
    if (parentID) {
        if (const auto parent = m_boards.board(*parentID); parent && parent->parentID)
            parentID = parent->parentID;
    }
    VelmBoard board = VelmBoard::make(QUuid::createUuid(),
                                      L("新画布 %d", static_cast<int>(store.boards().size()) + 1), parentID);
    board.createdAt = m_boards.now();
    if (VelmStore_Library* library = m_boards.library()) {
        if (const auto folder = library->canvasFolders().createFolder(board, false))
            board.folderPath = *folder;
    }

    QList<VelmBoard> boards = store.boards();
    boards.insert(insertionIndex(parentID), board);
    store.setBoards(boards);
    m_boards.writeBoardMarker(board.id, board.folderPath);
    registerCreatedBoardForUndo(board);

    store.setActiveBoardID(board.id);
    store.setIsTidied(false);
    store.setBoardAwaitingName(board.id);
    m_boards.rebuildFolderMonitors();
}

int VelmStore_BoardCreation::insertionIndex(const std::optional<QUuid>& parentID) const
{
    const QList<VelmBoard>& boards = m_boards.store().boards();
    for (int i = 0; i < boards.size(); ++i) {
        if (boards[i].parentID == parentID && boards[i].role == VelmBoard::Role::canvas)
            return i;
    }
    return static_cast<int>(boards.size());
}

QString VelmStore_BoardCreation::defaultBoardName() const
{
    const QString typed = m_boards.store().preferences().typedDefaultBoardName();
    if (!typed.isEmpty())
        return typed;
    return Localized::language() == ResolvedLanguage::english ? QStringLiteral("Inbox") : QStringLiteral("随手放");
}

void VelmStore_BoardCreation::setDefaultBoardName(const QString& name)
{
    m_boards.store().preferences().setTypedDefaultBoardName(Preferences::normalizedDefaultBoardName(name));
}

void VelmStore_BoardCreation::registerCreatedBoardForUndo(const VelmBoard& board)
{
    VelmStore& store = m_boards.store();
    if (store.agentWriteDepth() > 0)
        return;
    const QUuid id = board.id;
    store.registerUndo(newCanvasActionName(), [this, id] { removeCreatedBoardForUndo(id); });
}

void VelmStore_BoardCreation::removeCreatedBoardForUndo(const QUuid& id)
{
    VelmStore& store = m_boards.store();
    const int index = m_boards.indexOfBoard(id);
    if (index < 0)
        return;
    const VelmBoard record = store.boards()[index];
    QList<VelmCard> kept;
    QList<VelmCard> others;
    for (const VelmCard& card : store.cards())
        (card.boardID == id ? kept : others).append(card);

    // Parked inside the library, so the move is a rename on the same disk wherever the library
    // lies. Every undo gets a fresh place: an earlier parked folder may still hold the files of
    // cards that came back without their folder.
    const QString parking = parkingDirectory();
    QDir().mkpath(parking);
    const QString staged = FileWorkspaceSupport::uniqueURL(parking, id.toString(QUuid::WithoutBraces).toUpper());
    if (record.folderPath && LibraryPaths::exists(*record.folderPath)) {
        if (!QDir().rename(*record.folderPath, staged)) {
            store.setWorkspaceNotice(L("无法撤销新建画布：%@", L("画布的文件夹移不动。")));
            return;
        }
    }
    if (store.agentWriteDepth() == 0) {
        store.registerUndo(newCanvasActionName(), [this, record, kept, index, staged] {
            restoreCreatedBoardForUndo(record, kept, index, staged);
        });
    }
    if (kept.size() > 0)
        store.setCards(others);
    QList<VelmBoard> boards = store.boards();
    boards.removeAt(index);
    store.setBoards(boards);
    if (store.activeBoardID() == id)
        showAfterUndoStep(std::nullopt);
    m_boards.rebuildFolderMonitors();
}

void VelmStore_BoardCreation::restoreCreatedBoardForUndo(const VelmBoard& board, const QList<VelmCard>& cards,
                                                        int index, const QString& stagedURL)
{
    VelmStore& store = m_boards.store();
    if (m_boards.indexOfBoard(board.id) >= 0)
        return;

    VelmBoard record = board;
    // Where the folder came back to, when not to its old place; the stored paths follow it.
    std::optional<QString> movedTo;
    if (record.folderPath && LibraryPaths::exists(stagedURL)) {
        QString target = *record.folderPath;
        if (LibraryPaths::exists(target)) {
            // Something took the old place meanwhile. The redo step is used up by now, so
            // refusing would strand the cards: bring the folder back beside it instead.
            store.setWorkspaceNotice(L("那里已经有同名的画布了。"));
            const QFileInfo info(target);
            target = FileWorkspaceSupport::uniqueURL(info.absolutePath(), info.fileName());
        }
        if (QDir().rename(stagedURL, target)) {
            if (target != *record.folderPath)
                movedTo = target;
        } else {
            // The folder stays parked; the canvas and its cards come back without it, so
            // nothing is lost and the files wait in the parked folder.
            store.setWorkspaceNotice(L("无法重做新建画布：%@", L("画布的文件夹移不回原处。")));
            movedTo = stagedURL;
        }
    }

    if (store.agentWriteDepth() == 0) {
        const QUuid id = record.id;
        store.registerUndo(newCanvasActionName(), [this, id] { removeCreatedBoardForUndo(id); });
    }
    QList<VelmBoard> boards = store.boards();
    boards.insert(std::min<qsizetype>(index, boards.size()), record);
    store.setBoards(boards);

    QList<VelmCard> all = store.cards();
    bool added = false;
    for (const VelmCard& card : cards) {
        const bool present = std::any_of(all.cbegin(), all.cend(), [&](const VelmCard& c) { return c.id == card.id; });
        if (!present) {
            all.append(card);
            added = true;
        }
    }
    if (added)
        store.setCards(all);
    if (movedTo) {
        if (*movedTo == stagedURL) {
            // Only the canvas forgets its folder; its cards keep pointing at their parked files.
            QList<VelmBoard> list = store.boards();
            list[m_boards.indexOfBoard(record.id)].folderPath.reset();
            QList<VelmCard> withFiles = store.cards();
            for (VelmCard& card : withFiles) {
                if (card.boardID != record.id || !card.filePath)
                    continue;
                if (const auto p = LibraryPaths::replacingPrefix(*card.filePath, *record.folderPath, stagedURL)) {
                    card.filePath = *p;
                    if (card.kind == CardKind::image)
                        card.body = *p;
                }
            }
            store.setCards(withFiles);
            store.setBoards(list);
        } else {
            m_boards.replaceFilePathPrefix(*record.folderPath, *movedTo);
        }
    }
    showAfterUndoStep(record.id);
    m_boards.rebuildFolderMonitors();
}

QString VelmStore_BoardCreation::parkingDirectory() const
{
    if (const auto root = m_boards.libraryRoot())
        return *root + u'/' + parkingFolderName;
    return m_boards.store().undoBoardDirectory();
}

void VelmStore_BoardCreation::showAfterUndoStep(const std::optional<QUuid>& id)
{
    VelmStore& store = m_boards.store();
    store.setActiveBoardID(id);
    const auto it = store.layoutStates().constFind(boardKey(id));
    store.setIsTidied(it != store.layoutStates().constEnd() && it->isTidied);
}

}  // namespace tivorel
