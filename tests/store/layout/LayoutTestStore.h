#pragma once

#include "store/core/UndoManager.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMembership.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tivorel::test {

// The id of the default canvas in layout tests.
inline const QString kDefault = QStringLiteral("default");

// An in-memory store for the canvas-layout features: plain state, a real undo manager, and
// recordings of what the features asked of the rest of the app.
class LayoutTestStore final : public CanvasLayoutHost
{
public:
    // Without a folder the store writes into a temporary one of its own.
    explicit LayoutTestStore(QString dataFolder = {})
        : m_dataFolder(dataFolder.isEmpty() ? m_ownFolder.path() : std::move(dataFolder))
    {
        // One registration, one step, unless a test groups them itself.
        m_undo.setGroupsByEvent(false);
        m_undo.setRegistrationSuppressed([this] { return agentWriteDepth > 0; });
    }

    // State
    QList<VelmCard> cardList;
    std::optional<QUuid> active;
    QSet<QUuid> picked;
    std::optional<QUuid> selected;
    std::optional<QUuid> editingInPlace;
    int layoutAnimationToken = 0;
    bool isTidied = false;
    std::optional<CanvasViewport> viewport;
    std::optional<QUuid> clusterAwaitingRaise;
    std::optional<Toast> toast;
    QStringList notices;
    std::optional<QUuid> underTheHand;
    QHash<QUuid, CanvasViewport> frozen;
    LayoutStates states;
    ClusterStates clusterStates;
    QList<AISuggestedCluster> publishedClusters;
    int clusterSaves = 0;
    QList<CardRelation> relationList;
    bool restoring = false;
    int mirrorWrites = 0;
    int agentWriteDepth = 0;
    int cardPublications = 0;
    QList<QList<QUuid>> lookedAt;
    QPointF centre{0, 0};
    std::optional<QString> folder = QStringLiteral("/tmp");
    QSet<QUuid> filesThatCannotMove;
    QList<QUuid> deleted;
    QList<QUuid> duplicated;
    QList<VelmCard> updated;
    std::optional<QUuid> canvasCardDrop;  // a card whose drop goes into a canvas card

    QList<QUuid> cardIDs() const
    {
        QList<QUuid> ids;
        for (const VelmCard& card : cardList)
            ids.append(card.id);
        return ids;
    }
    const VelmCard& card(const QUuid& id) const
    {
        for (const VelmCard& c : cardList) {
            if (c.id == id)
                return c;
        }
        static const VelmCard none;
        return none;
    }

    // CanvasLayoutHost
    const QList<VelmCard>& cards() const override { return cardList; }
    void setCards(const QList<VelmCard>& cards) override
    {
        cardList = cards;
        ++cardPublications;
    }
    const std::optional<QUuid>& activeBoardID() const override { return active; }
    void registerUndo(const QString& actionName, std::function<void()> handler) override
    {
        m_undo.registerUndo(actionName, std::move(handler));
    }
    UndoManager& undoManager() override { return m_undo; }
    const std::optional<QUuid>& selectedID() const override { return selected; }
    const QSet<QUuid>& multiSelection() const override { return picked; }
    void setMultiSelection(const QSet<QUuid>& ids) override { picked = ids; }
    const std::optional<QUuid>& editingInPlaceCardID() const override { return editingInPlace; }
    void setEditingInPlaceCardID(const std::optional<QUuid>& id) override { editingInPlace = id; }
    void raiseLayoutAnimationToken() override { ++layoutAnimationToken; }
    void setIsTidied(bool value) override { isTidied = value; }
    const std::optional<CanvasViewport>& canvasViewport() const override { return viewport; }
    void setClusterAwaitingRaise(const std::optional<QUuid>& id) override { clusterAwaitingRaise = id; }
    void setToast(const std::optional<Toast>& value) override { toast = value; }
    void setWorkspaceNotice(const std::optional<QString>& message) override
    {
        if (message)
            notices.append(*message);
    }
    const std::optional<QUuid>& cardUnderTheHand() const override { return underTheHand; }
    QHash<QUuid, CanvasViewport>& frozenClusterFrames() override { return frozen; }
    LayoutStates& layoutStates() override { return states; }
    ClusterStates& aiClusterStates() override { return clusterStates; }
    void setAIClusters(const QList<AISuggestedCluster>& groups) override { publishedClusters = groups; }
    void saveAIClusters() override { ++clusterSaves; }
    const QList<CardRelation>& relations() const override { return relationList; }
    bool isRestoringPersistence() const override { return restoring; }
    void writeConnectionMirror() override { ++mirrorWrites; }
    const QString& dataFolderPath() const override { return m_dataFolder; }
    void markLookedAt(const QList<QUuid>& ids, Timestamp) override { lookedAt.append(ids); }
    QPointF viewCentre(const std::optional<QUuid>&) const override { return centre; }
    QString nameOfBoard(const std::optional<QUuid>& boardID) const override
    {
        return boardID ? boardID->toString() : QStringLiteral("default");
    }
    bool dropIntoCanvasCard(const QUuid& cardID) override { return canvasCardDrop == cardID; }
    std::optional<QString> folderToFileInto(const std::optional<QUuid>&) override { return folder; }
    QList<MovedCardFile> moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard, const QString&,
                                       QPointF offset) override
    {
        QList<MovedCardFile> moves;
        for (const QUuid& id : ids) {
            for (VelmCard& c : cardList) {
                if (c.id != id || filesThatCannotMove.contains(id))
                    continue;
                moves.append({id, c.boardID, c.filePath, c.filePath, QPointF(c.x, c.y)});
                c.boardID = toBoard;
                c.x += offset.x();
                c.y += offset.y();
                break;
            }
        }
        ++cardPublications;
        return moves;
    }
    void putCardsBack(const QList<MovedCardFile>& moves) override
    {
        for (const MovedCardFile& move : moves) {
            for (VelmCard& c : cardList) {
                if (c.id != move.cardID)
                    continue;
                c.boardID = move.previousBoardID;
                c.x = move.previousPoint->x();
                c.y = move.previousPoint->y();
                break;
            }
        }
    }
    void deleteCard(const QUuid& id) override
    {
        deleted.append(id);
        std::optional<QUuid> board;
        for (const VelmCard& c : cardList) {
            if (c.id == id)
                board = c.boardID;
        }
        grouping().removeFromClusters(id, board);
    }
    void duplicate(const VelmCard& c, const std::optional<QPointF>&) override { duplicated.append(c.id); }
    void update(const VelmCard& c) override
    {
        updated.append(c);
        for (VelmCard& existing : cardList) {
            if (existing.id == c.id) {
                existing = c;
                break;
            }
        }
    }

    VelmStore_Selection& selection() override { return m_selection; }
    VelmStore_Layout& layout() override { return m_layout; }
    VelmStore_LayoutTidy& layoutTidy() override { return m_tidy; }
    VelmStore_LayoutSaves& layoutSaves() override { return m_saves; }
    VelmStore_Grouping& grouping() override { return m_grouping; }
    VelmStore_GroupingMoves& groupingMoves() override { return m_moves; }
    VelmStore_GroupingMembership& groupingMembership() override { return m_membership; }

private:
    QTemporaryDir m_ownFolder;
    QString m_dataFolder;
    UndoManager m_undo;
    VelmStore_Selection m_selection{*this};
    VelmStore_Layout m_layout{*this};
    VelmStore_LayoutTidy m_tidy{*this};
    VelmStore_LayoutSaves m_saves{*this};
    VelmStore_Grouping m_grouping{*this};
    VelmStore_GroupingMoves m_moves{*this};
    VelmStore_GroupingMembership m_membership{*this};
};

// A card with a frame on a canvas; ids are small numbers so failures are readable.
inline QUuid testID(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

inline VelmCard testCard(int n, double x, double y, double width = 100, double height = 50,
                         std::optional<QUuid> board = std::nullopt, Timestamp createdAt = 0)
{
    VelmCard card;
    card.id = testID(n);
    card.x = x;
    card.y = y;
    card.width = width;
    card.height = height;
    card.boardID = board;
    card.createdAt = createdAt;
    return card;
}

inline AISuggestedCluster testGroup(int n, QList<QUuid> members, QString name = {})
{
    AISuggestedCluster group;
    group.id = testID(1000 + n);
    group.name = name.isEmpty() ? QStringLiteral("g%1").arg(n) : name;
    group.cardIDs = std::move(members);
    return group;
}

}  // namespace tivorel::test
