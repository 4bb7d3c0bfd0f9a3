#include "store/boards/VelmStore_BoardNames.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

namespace tivorel {

VelmStore_BoardNames::VelmStore_BoardNames(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

QString VelmStore_BoardNames::comparable(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.toCaseFolded();
}

std::optional<QString> VelmStore_BoardNames::problemWithBoardName(const QString& name,
                                                                  const std::optional<QUuid>& id) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return L("名字不能是空的");
    std::optional<QUuid> parent;
    if (id) {
        if (const auto b = m_boards.board(*id))
            parent = b->parentID;
    }
    QStringList others;
    for (const VelmBoard& b : m_boards.store().boards()) {
        if (b.id != id && b.parentID == parent && b.role != VelmBoard::Role::recentlyDeleted)
            others << b.name;
    }
    if (id && !parent)
        others << m_boards.creation().defaultBoardName();
    const QString wanted = comparable(trimmed);
    for (const QString& other : others) {
        if (comparable(other) == wanted)
            return L("已经有一块叫这个名字的画布");
    }
    return std::nullopt;
}

void VelmStore_BoardNames::renameBoard(const std::optional<QUuid>& id, const QString& name)
{
    VelmStore& store = m_boards.store();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const int index = id ? m_boards.indexOfBoard(*id) : -1;
    const QString oldName = index >= 0 ? store.boards()[index].name : m_boards.creation().defaultBoardName();
    if (trimmed == oldName)
        return;
    const QString folderName = VelmStore_CanvasFolders::folderName(trimmed);
    VelmStore_Library* library = m_boards.library();
    const auto root = m_boards.libraryRoot();

    if (index >= 0) {
        const VelmBoard record = store.boards()[index];
        std::optional<QString> parentFolder;
        if (record.parentID)
            parentFolder = m_boards.boardFolderURL(record.parentID);
        if (!parentFolder)
            parentFolder = root;
        // A canvas over a folder of the person's own outside the library takes the new name
        // alone: that folder never moves.
        if (record.folderPath && parentFolder && library
            && FileWorkspaceSupport::staysInsideLibrary(*record.folderPath, root)) {
            const QString oldFolder = LibraryPaths::standardized(*record.folderPath);
            const QString newFolder = LibraryPaths::standardized(*parentFolder + u'/' + folderName);
            if (newFolder != oldFolder) {
                if (!library->canvasFolders().renameFolder(oldFolder, newFolder))
                    return;
                QList<VelmBoard> boards = store.boards();
                boards[m_boards.indexOfBoard(record.id)].folderPath = newFolder;
                store.setBoards(boards);
            }
        }
        QList<VelmBoard> boards = store.boards();
        boards[m_boards.indexOfBoard(record.id)].name = trimmed;
        store.setBoards(boards);
    } else {
        const auto oldFolder = m_boards.boardFolderURL(std::nullopt);
        if (oldFolder && root && library && FileWorkspaceSupport::staysInsideLibrary(*oldFolder, root)) {
            const QString newFolder = LibraryPaths::standardized(*root + u'/' + folderName);
            if (newFolder != LibraryPaths::standardized(*oldFolder)) {
                if (!library->canvasFolders().renameFolder(*oldFolder, newFolder))
                    return;
                library->host().setStringPreference(libraryPreferenceKeys::defaultBoardFolderPath, newFolder);
            }
        }
        m_boards.creation().setDefaultBoardName(trimmed);
    }
    m_boards.rebuildFolderMonitors();
    if (id)
        renameCanvasCards(*id, trimmed);
    if (store.agentWriteDepth() == 0) {
        store.registerUndo(L("重命名画布"), [this, id, oldName] { renameBoard(id, oldName); });
    }
}

void VelmStore_BoardNames::renameCanvasCards(const QUuid& id, const QString& name)
{
    VelmStore& store = m_boards.store();
    QList<VelmCard> cards = store.cards();
    bool changed = false;
    for (VelmCard& card : cards) {
        if (card.canvasPortalID == id && card.title != name) {
            card.title = name;
            changed = true;
        }
    }
    if (changed)
        store.setCards(cards);
}

}  // namespace tivorel
