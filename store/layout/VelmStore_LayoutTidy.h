#pragma once

#include "store/layout/geometry/CanvasLayoutTypes.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// Tidying packs the canvas on screen into neat rows; scattering puts the cards back where
// they were put by hand. Both are single undo steps whose undo and redo restore the card
// positions and the canvas's layout state together.
class VelmStore_LayoutTidy final
{
public:
    explicit VelmStore_LayoutTidy(CanvasLayoutHost& store);

    // Tidies the canvas on screen; units all of whose cards are in `placingLast` go last.
    void tidy(const QSet<QUuid>& placingLast = {});
    // Puts the cards of the canvas on screen back where they were put by hand, when it is tidied.
    void scatter();
    // Packs the multi-selected cards of the canvas on screen into a block at their top-left.
    void tidySelectedCards();
    // Packs one group's cards together at the group's place.
    void tidyCluster(const QUuid& groupID);
    // The undo step of keeping a tidied text: puts that card's earlier text back; no redo.
    void registerTidyUndo(const VelmCard& before);

    // Records where these cards now stand as placed by hand (debounced save, no undo step).
    void rememberWhereTheseWerePutByHand(const QList<QUuid>& ids, const std::optional<QUuid>& boardID);
    // Moves cards back as an undo step whose own undo moves them here again.
    void restoreCardPositions(const PositionMap& positions, const QString& actionName);

    // Sets a canvas's card positions, groups and layout state at once as one undo step named
    // "AI 整理"; it is also how group changes are undone.
    void setAILayout(const std::optional<QUuid>& boardID, const PositionMap& positions,
                     const QList<AISuggestedCluster>& clusters, const BoardLayoutState& state);

private:
    void arrangeUnits(const std::optional<QUuid>& boardID, const QSet<QUuid>& placingLast);
    void finishLayoutChange(const std::optional<QUuid>& boardID, const QString& key, const BoardLayoutState& nextState,
                            const BoardLayoutState& previousState, const PositionMap& previousPositions,
                            const QString& actionName);
    void normalizeGroups(const std::optional<QUuid>& boardID);
    void restoreBoardLayout(const std::optional<QUuid>& boardID, const PositionMap& positions,
                            const BoardLayoutState& state, const QString& actionName);
    // Gives every card in the map its stored position; answers whether anything moved.
    bool applyPositions(const PositionMap& positions, const std::optional<QUuid>& onlyOnBoard = std::nullopt,
                        bool restrictToBoard = false);
    BoardLayoutState layoutState(const QString& key) const;
    QList<QUuid> groupIDs(const std::optional<QUuid>& boardID) const;

    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
