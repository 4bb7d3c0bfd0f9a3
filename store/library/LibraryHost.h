#pragma once

#include "store/core/AppNotice.h"
#include "store/library/LibrarySnapshots.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tivorel {

// What the library features need of the store: its published card and canvas lists, the
// person's library choices, the notice, and a few operations of other features. VelmStore
// implements it; tests use a small in-memory stand-in. Everything runs on the main thread.
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    // Every card of every canvas, in stored order. setCards() publishes one change and
    // schedules the cards save (unless persisted state is being restored).
    virtual const QList<VelmCard>& cards() const = 0;
    virtual void setCards(const QList<VelmCard>& cards) = 0;
    // Cards changed where they stand in cards() (by place, in rising order) and cards added
    // after the last one.
    struct CardChanges
    {
        std::vector<std::pair<qsizetype, VelmCard>> changed;
        QList<VelmCard> added;

        bool isEmpty() const { return changed.empty() && added.isEmpty(); }
    };
    // Publishes these changes as one, like setCards() with the list they make. The store changes
    // its list in place, so a change of a few cards of a large library costs only those cards.
    virtual void changeCards(CardChanges changes)
    {
        QList<VelmCard> all = cards();
        for (auto& [at, card] : changes.changed)
            all[at] = std::move(card);
        all << changes.added;
        setCards(all);
    }
    // Goes up with every change of the card list, however it was made.
    virtual int cardsRevision() const = 0;
    // Every canvas in stored order. setBoards() publishes and saves the canvas list unless
    // persisted state is being restored.
    virtual const QList<VelmBoard>& boards() const = 0;
    virtual void setBoards(const QList<VelmBoard>& boards) = 0;

    // The canvas on screen (absent: the default canvas) and the part of it in view.
    virtual const std::optional<QUuid>& activeBoardID() const = 0;
    virtual void setActiveBoardID(const std::optional<QUuid>& id) = 0;
    virtual const std::optional<CanvasViewport>& canvasViewport() const = 0;
    // The rectangles of a canvas's layout units, and a free place for a new card near a point
    // (see FreeSpot).
    virtual std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>& boardID) const = 0;
    virtual QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                             QPointF centeredOn) const = 0;

    // The folder that holds the cards file.
    virtual QString dataFolder() const = 0;
    // The default canvas's name as the person sees it.
    virtual QString defaultBoardName() const = 0;

    // String preferences of the library (libraryRootPath, defaultBoardFolderPath); an empty
    // value removes the key.
    virtual std::optional<QString> stringPreference(const char* key) const = 0;
    virtual void setStringPreference(const char* key, const std::optional<QString>& value) = 0;
    virtual bool showHiddenFiles() const = 0;
    // The moment the default library was adopted without asking; none ends the hint.
    virtual void setDefaultLibraryAdoptedAt(std::optional<Timestamp> at) = 0;

    // The files notice; the text is already looked up. None clears it.
    virtual void setWorkspaceNotice(const std::optional<QString>& text) = 0;
    virtual void setNotice(const std::optional<AppNotice>& notice) = 0;

    // Undo steps under an already looked-up name; none are kept while an outside agent writes.
    virtual void registerUndo(const QString& actionName, std::function<void()> handler) = 0;
    virtual int agentWriteDepth() const = 0;

    // The selected card and the multi-selection.
    virtual const std::optional<QUuid>& selectedID() const = 0;
    virtual void setSelectedID(const std::optional<QUuid>& id) = 0;
    virtual const QSet<QUuid>& multiSelection() const = 0;
    virtual void setMultiSelection(const QSet<QUuid>& ids) = 0;

    // The groups of every canvas by board key; after a change, clusterStatesChanged() saves
    // them and refreshes the canvas on screen.
    virtual ClusterStates& aiClusterStates() = 0;
    virtual void clusterStatesChanged(const std::optional<QUuid>& boardID) = 0;
    // Forgets the view and layout state kept for a canvas that went away.
    virtual void dropBoardStates(const QUuid& boardID) = 0;
    virtual void raiseLayoutAnimationToken() = 0;

    // Recently Deleted: the counter views watch, the short "moved" line (count 0 clears it)
    // and the question asked before files go to the system trash.
    virtual void raiseTrashRevision() = 0;
    virtual int movedToBinCount() const = 0;
    virtual void publishMovedToBin(int count, Timestamp at) = 0;
    virtual bool confirmMovingCardsToTrash(const QList<VelmCard>& cards) = 0;

    // Snapshots: the main data files, writing them at once, and the published list.
    virtual QString cardsFilePath() const = 0;
    virtual QString boardsFilePath() const = 0;
    virtual QString boardInsightsFilePath() const = 0;
    virtual QString relationsFilePath() const = 0;
    virtual bool saveCardsNow() = 0;
    virtual void saveBoards() = 0;
    // Takes the relations from a snapshot's relations file and writes them; false when the
    // file cannot be read or decoded (the present relations then stay).
    virtual bool restoreRelations(const QString& path) = 0;
    virtual void setLibrarySnapshots(const QList<LibrarySnapshots::Entry>& entries) = 0;

    // A card made from a file that appeared in a canvas folder.
    virtual void noteFileArrived(const VelmCard& card) = 0;
    // The earlier text of a card, kept in its version history before an outside change.
    virtual void keepEarlierVersion(const QUuid& cardID, const QString& text) = 0;
    // A card removed for good takes its version history with it.
    virtual void forgetCardHistory(const QUuid& cardID) = 0;
    // Puts a text back into a card as an edit made here, which schedules its file write.
    virtual void updateTextDocument(const QUuid& cardID, const QString& body) = 0;
    // Brings the cards that follow blocks of a text card up to date with it, or marks them
    // as having lost their source when the card is gone.
    virtual void syncLinkedProjections(const QUuid& sourceID) = 0;
    // Follow-ups of a scan that belong to other features (agent links, the connections file,
    // today's copy, birth dates).
    virtual void afterFolderScan() = 0;
};

namespace libraryPreferenceKeys {
inline constexpr const char* libraryRootPath = "libraryRootPath";
inline constexpr const char* defaultBoardFolderPath = "defaultBoardFolderPath";
}  // namespace libraryPreferenceKeys

}  // namespace tivorel
