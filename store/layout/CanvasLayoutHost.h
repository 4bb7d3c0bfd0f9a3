#pragma once

#include "platform/Timestamp.h"
#include "relations/CardRelation.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"
#include "store/records/MovedCardFile.h"
#include "store/records/StoreRecords.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class UndoManager;
class VelmStore_GroupingMembership;
class VelmStore_GroupingMoves;
class VelmStore_Grouping;
class VelmStore_Layout;
class VelmStore_LayoutSaves;
class VelmStore_LayoutTidy;
class VelmStore_Selection;

// What the canvas-layout features need of the store: its published state, its undo manager,
// a few operations of other features, and each other. The store implements it; tests use a
// small in-memory stand-in. Everything runs on the main thread.
class CanvasLayoutHost
{
public:
    virtual ~CanvasLayoutHost() = default;

    // Every card of every canvas in stored order. setCards() publishes one change and runs the
    // card list's change observer (which schedules the cards save).
    virtual const QList<VelmCard>& cards() const = 0;
    virtual void setCards(const QList<VelmCard>& cards) = 0;

    // The canvas on screen; absent for the default canvas.
    virtual const std::optional<QUuid>& activeBoardID() const = 0;

    // Registers one undo step under an already looked-up name and republishes the undo state;
    // registers nothing while the store writes for an outside agent.
    virtual void registerUndo(const QString& actionName, std::function<void()> handler) = 0;
    virtual UndoManager& undoManager() = 0;

    // Selection and passing canvas state (published).
    virtual const std::optional<QUuid>& selectedID() const = 0;
    virtual const QSet<QUuid>& multiSelection() const = 0;
    virtual void setMultiSelection(const QSet<QUuid>& ids) = 0;
    virtual const std::optional<QUuid>& editingInPlaceCardID() const = 0;
    virtual void setEditingInPlaceCardID(const std::optional<QUuid>& id) = 0;
    virtual void raiseLayoutAnimationToken() = 0;
    virtual void setIsTidied(bool isTidied) = 0;
    virtual const std::optional<CanvasViewport>& canvasViewport() const = 0;
    virtual void setClusterAwaitingRaise(const std::optional<QUuid>& id) = 0;
    virtual void setToast(const std::optional<Toast>& toast) = 0;
    // Shows a "Files" notice with this (already looked-up) message; none clears it.
    virtual void setWorkspaceNotice(const std::optional<QString>& message) = 0;

    // State of a card drag: the card under the pointer (kept by the canvas) and the group boxes
    // as they stood when the drag began.
    virtual const std::optional<QUuid>& cardUnderTheHand() const = 0;
    virtual QHash<QUuid, CanvasViewport>& frozenClusterFrames() = 0;

    // Per-canvas records by board key.
    virtual LayoutStates& layoutStates() = 0;
    virtual ClusterStates& aiClusterStates() = 0;
    // The published groups of the canvas on screen.
    virtual void setAIClusters(const QList<AISuggestedCluster>& groups) = 0;
    // Writes ai-clusters.json at once (nothing while persistence is being restored).
    virtual void saveAIClusters() = 0;

    // Relations and their files.
    virtual const QList<CardRelation>& relations() const = 0;
    virtual bool isRestoringPersistence() const = 0;
    virtual void writeConnectionMirror() = 0;
    virtual const QString& dataFolderPath() const = 0;

    // Operations of other features.
    virtual void markLookedAt(const QList<QUuid>& ids, Timestamp now) = 0;
    virtual QPointF viewCentre(const std::optional<QUuid>& boardID) const = 0;
    virtual QString nameOfBoard(const std::optional<QUuid>& boardID) const = 0;
    virtual bool dropIntoCanvasCard(const QUuid& cardID) = 0;
    virtual std::optional<QString> folderToFileInto(const std::optional<QUuid>& boardID) = 0;
    virtual QList<MovedCardFile> moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard,
                                               const QString& folder, QPointF offset) = 0;
    virtual void putCardsBack(const QList<MovedCardFile>& moves) = 0;
    virtual void deleteCard(const QUuid& id) = 0;
    virtual void duplicate(const VelmCard& card, const std::optional<QPointF>& at) = 0;
    // The central write of a changed card (its text included).
    virtual void update(const VelmCard& card) = 0;

    // The layout features themselves, which call each other.
    virtual VelmStore_Selection& selection() = 0;
    virtual VelmStore_Layout& layout() = 0;
    virtual VelmStore_LayoutTidy& layoutTidy() = 0;
    virtual VelmStore_LayoutSaves& layoutSaves() = 0;
    virtual VelmStore_Grouping& grouping() = 0;
    virtual VelmStore_GroupingMoves& groupingMoves() = 0;
    virtual VelmStore_GroupingMembership& groupingMembership() = 0;
};

}  // namespace tivorel
