#include "store/boards/VelmStore_BoardDeletion.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"

#include <QFileInfo>

namespace tivorel {

VelmStore_BoardDeletion::VelmStore_BoardDeletion(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

QSet<QUuid> VelmStore_BoardDeletion::deletionSet(const QUuid& id) const
{
    // Every level below, not just the first: a deeper canvas's folder goes to the trash with
    // its ancestor's, so its record must not stay behind pointing at nothing.
    QSet<QUuid> set{id};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const VelmBoard& b : m_boards.store().boards()) {
            if (b.parentID && set.contains(*b.parentID) && !set.contains(b.id)) {
                set.insert(b.id);
                grew = true;
            }
        }
    }
    return set;
}

void VelmStore_BoardDeletion::deleteBoard(const QUuid& id)
{
    const QSet<QUuid> set = deletionSet(id);
    const auto folder = m_boards.boardFolderURL(id);
    const auto root = m_boards.libraryRoot();
    // Only a folder of the library goes to the trash: one reached through a link, or outside
    // the library, stays the person's.
    if (folder && LibraryPaths::exists(*folder) && !QFileInfo(*folder).isSymLink()
        && FileWorkspaceSupport::staysInsideLibrary(*folder, root)) {
        QString error;
        if (!m_boards.moveToTrash || !m_boards.moveToTrash(*folder, &error)) {
            m_boards.store().setWorkspaceNotice(L("文件夹未能移到废纸篓：%@", error));
            return;
        }
    }
    finishDeletingBoards(set);
}

void VelmStore_BoardDeletion::finishDeletingBoards(const QSet<QUuid>& ids)
{
    VelmStore& store = m_boards.store();
    QList<VelmCard> kept;
    QSet<QUuid> removedCards;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID && ids.contains(*card.boardID)) {
            if (m_boards.closeCardSessions)
                m_boards.closeCardSessions(card.id);
            removedCards.insert(card.id);
        } else {
            kept.append(card);
        }
    }
    if (!removedCards.isEmpty())
        store.setCards(kept);

    QList<VelmBoard> boards;
    for (const VelmBoard& b : store.boards()) {
        if (!ids.contains(b.id))
            boards.append(b);
    }
    if (boards.size() != store.boards().size())
        store.setBoards(boards);

    // Relations to cards that are gone would dangle: drop them with the cards.
    QList<CardRelation> relations;
    for (const CardRelation& r : store.relations()) {
        if (!removedCards.contains(r.source.cardID) && !removedCards.contains(r.target.cardID))
            relations.append(r);
    }
    if (relations.size() != store.relations().size()) {
        store.setRelations(relations);
        if (m_boards.saveRelations)
            m_boards.saveRelations();
    }

    bool groupsChanged = false;
    for (const QUuid& id : ids) {
        const QString key = boardKey(id);
        store.viewStates().remove(key);
        store.layoutStates().remove(key);
        groupsChanged |= store.aiClusterStates().remove(key) > 0;
        if (m_boards.forgetCanvasViews)
            m_boards.forgetCanvasViews(id);
    }
    store.saveViewStates();
    if (m_boards.saveLayoutStates)
        m_boards.saveLayoutStates();
    if (groupsChanged)
        store.saveAIClusters();

    if (store.activeBoardID() && ids.contains(*store.activeBoardID())) {
        store.setActiveBoardID(std::nullopt);
        const auto it = store.layoutStates().constFind(boardKey(std::nullopt));
        store.setIsTidied(it != store.layoutStates().constEnd() && it->isTidied);
    }
    m_boards.rebuildFolderMonitors();
}

}  // namespace tivorel
