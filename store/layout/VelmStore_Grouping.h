#pragma once

#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// What making a group does to its cards: they stay where they are, or they are packed
// together at the group's place.
enum class GroupPacking { inPlace, packed };

// The groups of each canvas as records, the rectangle of a group's box, and the commands that
// make and unmake groups. Every change of a canvas's groups goes through commitClusters().
class VelmStore_Grouping final
{
public:
    explicit VelmStore_Grouping(CanvasLayoutHost& store);

    // A canvas's groups in order of making; empty when it has none.
    QList<AISuggestedCluster> clusters(const std::optional<QUuid>& boardID) const;
    // The first group of the canvas on screen with this id.
    std::optional<AISuggestedCluster> cluster(const QUuid& id) const;
    // The first group of the canvas on screen that holds the card.
    std::optional<AISuggestedCluster> clusterContaining(const QUuid& cardID) const;
    // The groups of the canvas on screen holding the selected card or a multi-selected one.
    QList<AISuggestedCluster> clustersTouchingSelection() const;
    // "新分组", else that name followed by the first free number from 2.
    QString unusedClusterName(const std::optional<QUuid>& boardID) const;

    // Replaces a canvas's groups, publishes them when the canvas is on screen and saves the
    // groups file. A fixed group that just lost its last card keeps the place of its box.
    void commitClusters(const QList<AISuggestedCluster>& groups, const std::optional<QUuid>& boardID);
    // An undo step that swaps a canvas's groups back, and whose undo swaps them again.
    void registerGroupsUndo(const QList<AISuggestedCluster>& restore, const QList<AISuggestedCluster>& instead,
                            const std::optional<QUuid>& boardID, const QString& actionName);
    // Takes a card out of every group of a canvas (the small-group rule applies); no undo step.
    void removeFromClusters(const QUuid& cardID, const std::optional<QUuid>& boardID);
    // The rectangle of a group's box, from its cards wherever they lie.
    std::optional<CanvasViewport> clusterFrame(const AISuggestedCluster& group,
                                               const std::optional<QUuid>& excluding = std::nullopt,
                                               const std::optional<QSet<QUuid>>& restrictedTo = std::nullopt) const;

    // Makes a group of the cards on the canvas on screen as one undo step; none for fewer than
    // two ids. The cards leave every other group of the canvas first.
    std::optional<QUuid> createCluster(const QList<QUuid>& cardIDs, const QString& name, GroupPacking packing);
    // Removes these groups of the canvas on screen, leaving their cards in place.
    void ungroupClusters(const QSet<QUuid>& groupIDs);
    // Deletes every card of the group, then the group.
    void deleteCluster(const QUuid& groupID);
    // Names a group of the canvas on screen anew, trimmed, as one undo step; a blank or
    // unchanged name, or a group not on this canvas, changes nothing.
    void renameAICluster(const QUuid& groupID, const QString& name);

    bool canGroupSelection() const;
    void groupSelectedCards();
    void ungroupSelectedCards();

private:
    QList<QUuid> selectionForGrouping() const;

    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
