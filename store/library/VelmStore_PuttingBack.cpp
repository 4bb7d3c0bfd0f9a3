#include "store/library/VelmStore_PuttingBack.h"

#include "app/Localization.h"
#include "platform/SystemTrash.h"
#include "store/core/CardListRules.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tivorel {

VelmStore_PuttingBack::VelmStore_PuttingBack(VelmStore_Library& library)
    : recycle([](const QString& path) { return SystemTrash::moveToTrash(path).has_value(); })
    , m_library(library)
{
}

void VelmStore_PuttingBack::restoreFromTrash(const QUuid& id)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    const auto found = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) { return card.id == id; });
    if (found == cards.end())
        return;
    const auto entry = m_library.recentlyDeleted().trash().take(id);
    if (!entry)
        return;
    host.raiseTrashRevision();
    VelmCard& card = *found;
    card.boardID = entry->originBoardID;
    card.x = entry->originX;
    card.y = entry->originY;

    if (card.filePath && entry->originFileName && LibraryPaths::exists(*card.filePath)) {
        std::optional<QString> folder;
        bool fallback = false;
        // Only a folder of this library takes the file back: an origin left in a library the
        // person moved away from would take the file out of the library.
        const auto& root = m_library.libraryRoot();
        const bool originInLibrary =
            entry->originFolderPath && root
            && (LibraryPaths::standardized(*entry->originFolderPath) == *root
                || FileWorkspaceSupport::staysInsideLibrary(*entry->originFolderPath, root));
        if (originInLibrary && QFileInfo(*entry->originFolderPath).isDir()) {
            folder = entry->originFolderPath;
        } else if (const auto boardFolder = m_library.canvasFolders().boardFolderURL(entry->originBoardID)) {
            folder = boardFolder;
            fallback = true;
        }
        if (folder) {
            m_library.textCardFiles().flushTextWrite(card);
            QDir().mkpath(*folder);
            const QString target = FileWorkspaceSupport::uniqueURL(*folder, *entry->originFileName);
            QFile file(*card.filePath);
            if (file.rename(target)) {
                card.filePath = LibraryPaths::standardized(target);
                if (card.kind == CardKind::image)
                    card.body = *card.filePath;
                if (fallback)
                    host.setWorkspaceNotice(L(QStringLiteral("原来的文件夹已经不在了，文件放回到了「%@」。"),
                                              entry->originBoardName));
            } else {
                host.setWorkspaceNotice(L(QStringLiteral("文件没能放回原处：%@"), file.errorString()));
            }
        }
    }
    host.setCards(cards);

    if (entry->groupName) {
        ClusterStates& groups = host.aiClusterStates();
        const QString key = boardKey(entry->originBoardID);
        if (groups.contains(key)) {
            for (AISuggestedCluster& group : groups[key]) {
                if (group.name != *entry->groupName)
                    continue;
                if (!group.cardIDs.contains(id)) {
                    group.cardIDs << id;
                    host.clusterStatesChanged(entry->originBoardID);
                }
                break;
            }
        }
    }

    QPointer<VelmStore_Library> library(&m_library);
    host.registerUndo(L(QStringLiteral("还原卡片")), [library, id] {
        if (library)
            library->deleting().sendToRecentlyDeleted(id);
    });
    if (host.activeBoardID() != entry->originBoardID)
        host.setActiveBoardID(entry->originBoardID);
    host.setSelectedID(id);
}

void VelmStore_PuttingBack::restoreEach(bool onlySelected)
{
    const auto bin = m_library.recentlyDeleted().recentlyDeletedBoard();
    if (!bin)
        return;
    LibraryHost& host = m_library.host();
    const QSet<QUuid> selection = host.multiSelection();
    QList<QUuid> ids = CardListRules::onCanvas(host.cards(), bin->id);
    if (onlySelected)
        ids.removeIf([&selection](const QUuid& id) { return !selection.contains(id); });
    for (const QUuid& id : std::as_const(ids))
        restoreFromTrash(id);
    m_library.deleting().clearMultiSelection();
}

void VelmStore_PuttingBack::restoreSelectedFromTrash()
{
    restoreEach(true);
}

void VelmStore_PuttingBack::restoreAllFromTrash()
{
    restoreEach(false);
}

bool VelmStore_PuttingBack::moveToTrashAfterAsking(const QSet<QUuid>& ids)
{
    const auto bin = m_library.recentlyDeleted().recentlyDeletedBoard();
    if (!bin)
        return false;
    LibraryHost& host = m_library.host();
    QList<VelmCard> chosen;
    for (const VelmCard& card : host.cards()) {
        if (ids.contains(card.id) && card.boardID == bin->id)
            chosen << card;
    }
    if (chosen.isEmpty() || !host.confirmMovingCardsToTrash(chosen))
        return false;
    QSet<QUuid> chosenIDs;
    for (const VelmCard& card : std::as_const(chosen))
        chosenIDs.insert(card.id);
    emptyTrash(chosenIDs);
    return true;
}

void VelmStore_PuttingBack::emptyTrash(const std::optional<QSet<QUuid>>& ids)
{
    const auto bin = m_library.recentlyDeleted().recentlyDeletedBoard();
    if (!bin)
        return;
    LibraryHost& host = m_library.host();
    QList<VelmCard> kept;
    QList<VelmCard> gone;
    for (const VelmCard& card : host.cards()) {
        if (card.boardID == bin->id && (!ids || ids->contains(card.id)))
            gone << card;
        else
            kept << card;
    }
    if (gone.isEmpty())
        return;
    // A file still shown by a card that stays (a visual duplicate) is not the trash's to take.
    QSet<QString> stillUsed;
    for (const VelmCard& card : std::as_const(kept)) {
        if (card.filePath)
            stillUsed.insert(LibraryPaths::standardized(*card.filePath));
    }
    QStringList files;
    for (const VelmCard& card : std::as_const(gone)) {
        m_library.recentlyDeleted().trash().take(card.id);
        m_library.host().forgetCardHistory(card.id);
        // Only the library's own files go to the system trash: a file outside it (a reference,
        // or the person's folder shown by a canvas) is not ours to recycle.
        const auto& root = m_library.libraryRoot();
        if (card.filePath && !card.isExternalFileReference.value_or(false) && !card.isVisualDuplicate.value_or(false)
            && FileWorkspaceSupport::staysInsideLibrary(*card.filePath, root) && LibraryPaths::exists(*card.filePath)) {
            const QString path = LibraryPaths::standardized(*card.filePath);
            if (!stillUsed.contains(path) && !files.contains(path))
                files << path;
        }
    }
    host.setCards(kept);
    host.raiseTrashRevision();
    bool allRecycled = true;
    for (const QString& path : std::as_const(files))
        allRecycled = (recycle && recycle(path)) && allRecycled;
    if (!allRecycled)
        host.setWorkspaceNotice(L(QStringLiteral("有几个文件没能放进废纸篓，可以在访达里手动删。")));
}

void VelmStore_PuttingBack::openRecentlyDeleted()
{
    const auto bin = m_library.recentlyDeleted().ensureRecentlyDeletedBoard();
    LibraryHost& host = m_library.host();
    if (!bin) {
        host.setWorkspaceNotice(L(QStringLiteral("还没有选择文件库，「%@」要等有了库才能建。"),
                                  VelmStore_RecentlyDeleted::recentlyDeletedName()));
        return;
    }
    host.setActiveBoardID(bin->id);
    m_library.recentlyDeleted().tidyRecentlyDeletedIfPiled();
}

}  // namespace tivorel
