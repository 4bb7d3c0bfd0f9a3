#include "store/library/VelmStore_Deleting.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/TrashStore.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tivorel {

namespace {

constexpr double kMovedLineSeconds = 5;

QString deleteCardName()
{
    return L(QStringLiteral("删除卡片"));
}

}  // namespace

VelmStore_Deleting::VelmStore_Deleting(VelmStore_Library& library)
    : m_library(library)
{
}

void VelmStore_Deleting::deleteCard(const QUuid& id)
{
    if (onCardLeaving)
        onCardLeaving(id);
    LibraryHost& host = m_library.host();
    const auto it = std::find_if(host.cards().begin(), host.cards().end(),
                                 [&](const VelmCard& card) { return card.id == id; });
    if (it == host.cards().end())
        return;
    const VelmCard card = *it;
    const auto bin = m_library.recentlyDeleted().recentlyDeletedBoard();
    if (bin && card.boardID == bin->id) {
        m_library.puttingBack().moveToTrashAfterAsking({id});
        return;
    }
    if (card.canvasPortalID) {
        removeCardForUndo(id, std::nullopt, L(QStringLiteral("从画布移除")));
        return;
    }
    if (card.isVisualDuplicate.value_or(false)) {
        removeCardForUndo(id, std::nullopt, deleteCardName());
        return;
    }
    if (sendToRecentlyDeleted(id))
        noteMovedToBin(Clock::now());
    else
        removeCardForUndo(id, card.filePath, deleteCardName());
}

void VelmStore_Deleting::deleteSelectedCards()
{
    LibraryHost& host = m_library.host();
    const QSet<QUuid> selection = host.multiSelection();
    QList<QUuid> ids;
    for (const VelmCard& card : host.cards()) {
        if (selection.contains(card.id) && card.boardID == host.activeBoardID())
            ids << card.id;
    }
    if (ids.isEmpty())
        return;
    const auto bin = m_library.recentlyDeleted().recentlyDeletedBoard();
    if (bin && host.activeBoardID() == bin->id) {
        if (m_library.puttingBack().moveToTrashAfterAsking(QSet<QUuid>(ids.begin(), ids.end())))
            clearMultiSelection();
        return;
    }
    clearMultiSelection();
    for (const QUuid& id : std::as_const(ids))
        deleteCard(id);
}

bool VelmStore_Deleting::fileSharedWithAnotherCard(const QUuid& id, const QString& path) const
{
    const QString standardized = LibraryPaths::standardized(path);
    for (const VelmCard& other : m_library.host().cards()) {
        if (other.id != id && other.filePath && LibraryPaths::standardized(*other.filePath) == standardized)
            return true;
    }
    return false;
}

bool VelmStore_Deleting::sendToRecentlyDeleted(const QUuid& id)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    const auto found = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& card) { return card.id == id; });
    if (found == cards.end())
        return false;
    const auto bin = m_library.recentlyDeleted().ensureRecentlyDeletedBoard();
    if (!bin || !bin->folderPath)
        return false;
    VelmCard& card = *found;
    const std::optional<QUuid> originBoard = card.boardID;

    QString originBoardName = host.defaultBoardName();
    for (const VelmBoard& board : host.boards()) {
        if (originBoard && board.id == *originBoard) {
            originBoardName = board.name;
            break;
        }
    }
    std::optional<QString> groupName;
    for (const AISuggestedCluster& group : host.aiClusterStates().value(boardKey(originBoard))) {
        if (group.cardIDs.contains(id)) {
            groupName = group.name;
            break;
        }
    }

    // Only a file of the card's own moves: a file it merely refers to stays with its owner, and
    // so does one a visual duplicate still shows.
    std::optional<QString> originFolder;
    std::optional<QString> originFileName;
    std::optional<QString> newPath;
    const auto& root = m_library.libraryRoot();
    if (card.filePath && !card.isExternalFileReference.value_or(false) && root
        && FileWorkspaceSupport::staysInsideLibrary(*card.filePath, root) && LibraryPaths::exists(*card.filePath)
        && !fileSharedWithAnotherCard(id, *card.filePath)) {
        // The waiting change goes with the file, so the old path does not come back as a card.
        m_library.textCardFiles().flushTextWrite(card);
        const QFileInfo file(*card.filePath);
        const QString target = FileWorkspaceSupport::uniqueURL(*bin->folderPath, file.fileName());
        QDir().mkpath(*bin->folderPath);
        QFile source(file.filePath());
        if (!source.rename(target)) {
            host.setWorkspaceNotice(
                L(QStringLiteral("无法把文件移到「%@」：%@"), bin->name, source.errorString()));
            return false;
        }
        originFolder = LibraryPaths::standardized(file.absolutePath());
        originFileName = file.fileName();
        newPath = LibraryPaths::standardized(target);
    }

    TrashStore::Entry entry;
    entry.cardID = id;
    entry.deletedAt = Clock::now();
    entry.originBoardID = originBoard;
    entry.originBoardName = originBoardName;
    entry.originFolderPath = originFolder;
    entry.originFileName = originFileName;
    entry.groupName = groupName;
    entry.originX = card.x;
    entry.originY = card.y;
    m_library.recentlyDeleted().trash().add(entry);

    card.boardID = bin->id;
    if (newPath) {
        card.filePath = newPath;
        if (card.kind == CardKind::image)
            card.body = *newPath;
    }
    QList<QRectF> others;
    for (const VelmCard& other : std::as_const(cards)) {
        if (other.id != id && other.boardID == bin->id)
            others << QRectF(other.x, other.y, other.width, other.height);
    }
    const QPointF at = VelmStore_RecentlyDeleted::gridPlace(card.width, card.height, others);
    card.x = at.x();
    card.y = at.y();
    host.setCards(cards);

    ClusterStates& groups = host.aiClusterStates();
    const QString key = boardKey(originBoard);
    if (groups.contains(key)) {
        bool changed = false;
        for (AISuggestedCluster& group : groups[key])
            changed = group.cardIDs.removeAll(id) > 0 || changed;
        if (changed)
            host.clusterStatesChanged(originBoard);
    }
    if (host.selectedID() == id)
        host.setSelectedID(std::nullopt);
    if (host.multiSelection().contains(id)) {
        QSet<QUuid> selection = host.multiSelection();
        selection.remove(id);
        host.setMultiSelection(selection);
    }
    host.raiseTrashRevision();
    QPointer<VelmStore_Library> library(&m_library);
    host.registerUndo(deleteCardName(), [library, id] {
        if (library)
            library->puttingBack().restoreFromTrash(id);
    });
    return true;
}

void VelmStore_Deleting::noteMovedToBin(Timestamp now)
{
    LibraryHost& host = m_library.host();
    int count = 1;
    if (m_movedToBinAt && now - *m_movedToBinAt < kMovedLineSeconds)
        count = host.movedToBinCount() + 1;
    m_movedToBinAt = now;
    host.publishMovedToBin(count, now);
}

void VelmStore_Deleting::removeCardForUndo(const QUuid& id, const std::optional<QString>& hiddenPath,
                                           const QString& actionName)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    const auto index = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& c) { return c.id == id; })
                     - cards.begin();
    if (index >= cards.size())
        return;
    const VelmCard card = cards[index];
    QPointer<VelmStore_Library> library(&m_library);
    host.registerUndo(actionName, [library, card, index, hiddenPath, actionName] {
        if (library)
            library->deleting().restoreCardForUndo(card, int(index), hiddenPath, actionName);
    });
    if (hiddenPath) {
        VelmStore_FolderWatching& watching = m_library.folderWatching();
        QSet<QString> hidden = watching.hiddenFilePaths();
        hidden.insert(LibraryPaths::standardized(*hiddenPath));
        watching.setHiddenFilePaths(hidden);
        watching.saveHiddenFiles();
    }
    cards.removeAt(index);
    host.setCards(cards);
    if (host.selectedID() == id)
        host.setSelectedID(std::nullopt);
    // Cards that follow blocks of this note learn that their source is gone.
    if (card.kind == CardKind::text)
        host.syncLinkedProjections(id);
}

void VelmStore_Deleting::restoreCardForUndo(const VelmCard& card, int index, const std::optional<QString>& hiddenPath,
                                            const QString& actionName)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    if (std::any_of(cards.begin(), cards.end(), [&](const VelmCard& c) { return c.id == card.id; }))
        return;
    if (m_library.recentlyDeleted().trash().take(card.id))
        host.raiseTrashRevision();
    QPointer<VelmStore_Library> library(&m_library);
    const QUuid id = card.id;
    host.registerUndo(actionName, [library, id, hiddenPath, actionName] {
        if (library)
            library->deleting().removeCardForUndo(id, hiddenPath, actionName);
    });
    if (hiddenPath) {
        VelmStore_FolderWatching& watching = m_library.folderWatching();
        QSet<QString> hidden = watching.hiddenFilePaths();
        hidden.remove(LibraryPaths::standardized(*hiddenPath));
        watching.setHiddenFilePaths(hidden);
        watching.saveHiddenFiles();
    }
    cards.insert(std::min<qsizetype>(index, cards.size()), card);
    host.setCards(cards);
    if (card.kind == CardKind::text)
        host.syncLinkedProjections(card.id);
}

void VelmStore_Deleting::clearMultiSelection()
{
    LibraryHost& host = m_library.host();
    if (!host.multiSelection().isEmpty())
        host.setMultiSelection({});
}

}  // namespace tivorel
