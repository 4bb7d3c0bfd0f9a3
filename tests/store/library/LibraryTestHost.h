#pragma once

#include "store/library/LibraryHost.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <memory>

namespace tivorel::test {

// An in-memory store for the library features: plain state, a real library on a temporary
// folder, and recordings of what the features asked of the rest of the app.
class LibraryTestHost final : public LibraryHost
{
public:
    explicit LibraryTestHost(QString dataFolder)
        : m_dataFolder(std::move(dataFolder))
        , library(*this)
    {
        QDir().mkpath(m_dataFolder);
    }

    const QList<VelmCard>& cards() const override { return m_cards; }
    int cardsRevision() const override { return cardsAssignments; }
    void setCards(const QList<VelmCard>& cards) override
    {
        m_cards = cards;
        ++cardsAssignments;
    }
    const QList<VelmBoard>& boards() const override { return m_boards; }
    void setBoards(const QList<VelmBoard>& boards) override
    {
        m_boards = boards;
        ++boardsAssignments;
    }
    const std::optional<QUuid>& activeBoardID() const override { return activeBoard; }
    void setActiveBoardID(const std::optional<QUuid>& id) override { activeBoard = id; }
    const std::optional<CanvasViewport>& canvasViewport() const override { return viewport; }
    std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>& boardID) const override
    {
        std::vector<QRectF> rects;
        for (const VelmCard& card : m_cards) {
            if (card.boardID == boardID)
                rects.emplace_back(card.x, card.y, card.width, card.height);
        }
        return rects;
    }
    QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                     QPointF centeredOn) const override
    {
        const QPointF start(centeredOn.x() - width / 2, centeredOn.y() - height / 2);
        for (const QRectF& r : layoutUnitRects(boardID)) {
            if (r.adjusted(-32, -32, 32, 32).intersects(QRectF(start, QSizeF(width, height))))
                return {r.right() + 64, start.y()};
        }
        return start;
    }
    QString dataFolder() const override { return m_dataFolder; }
    QString defaultBoardName() const override { return QStringLiteral("随手放"); }
    std::optional<QString> stringPreference(const char* key) const override
    {
        const auto it = preferences.constFind(QString::fromLatin1(key));
        return it == preferences.constEnd() ? std::nullopt : std::optional(*it);
    }
    void setStringPreference(const char* key, const std::optional<QString>& value) override
    {
        if (value && !value->isEmpty())
            preferences.insert(QString::fromLatin1(key), *value);
        else
            preferences.remove(QString::fromLatin1(key));
    }
    bool showHiddenFiles() const override { return showHidden; }
    void setDefaultLibraryAdoptedAt(std::optional<Timestamp> at) override { adoptedAt = at; }
    void setWorkspaceNotice(const std::optional<QString>& text) override
    {
        if (text)
            notices << *text;
    }
    void setNotice(const std::optional<AppNotice>& notice) override { lastNotice = notice; }
    void registerUndo(const QString& actionName, std::function<void()> handler) override
    {
        if (writeDepth == 0)
            undoSteps.append({actionName, std::move(handler)});
    }
    int agentWriteDepth() const override { return writeDepth; }
    const std::optional<QUuid>& selectedID() const override { return selected; }
    void setSelectedID(const std::optional<QUuid>& id) override { selected = id; }
    const QSet<QUuid>& multiSelection() const override { return selection; }
    void setMultiSelection(const QSet<QUuid>& ids) override { selection = ids; }
    ClusterStates& aiClusterStates() override { return clusters; }
    void clusterStatesChanged(const std::optional<QUuid>&) override { ++clusterCommits; }
    void dropBoardStates(const QUuid& boardID) override { droppedStates << boardID; }
    void raiseLayoutAnimationToken() override { ++layoutAnimationToken; }
    void raiseTrashRevision() override { ++trashRevision; }
    int movedToBinCount() const override { return movedCount; }
    void publishMovedToBin(int count, Timestamp) override { movedCount = count; }
    bool confirmMovingCardsToTrash(const QList<VelmCard>& asked) override
    {
        askedToTrash << asked.size();
        return answerTrashQuestion;
    }
    QString cardsFilePath() const override { return m_dataFolder + QStringLiteral("/velm.json"); }
    QString boardsFilePath() const override { return m_dataFolder + QStringLiteral("/boards.json"); }
    QString boardInsightsFilePath() const override { return m_dataFolder + QStringLiteral("/board-insights.json"); }
    QString relationsFilePath() const override { return m_dataFolder + QStringLiteral("/relations.json"); }
    bool saveCardsNow() override { return true; }
    void saveBoards() override {}
    bool restoreRelations(const QString&) override { return false; }
    void setLibrarySnapshots(const QList<LibrarySnapshots::Entry>& entries) override { snapshots = entries; }

    struct UndoStep
    {
        QString name;
        std::function<void()> handler;
    };
    // Runs the newest undo step (its handler may register the inverse).
    void undo()
    {
        if (undoSteps.isEmpty())
            return;
        const UndoStep step = undoSteps.takeLast();
        step.handler();
    }
    void noteFileArrived(const VelmCard& card) override { arrivals << card.id; }
    void keepEarlierVersion(const QUuid& cardID, const QString& text) override { versions.insert(cardID, text); }
    void forgetCardHistory(const QUuid& cardID) override { forgottenHistories << cardID; }
    void updateTextDocument(const QUuid& cardID, const QString& body) override;
    void syncLinkedProjections(const QUuid& sourceID) override { projectionSyncs << sourceID; }
    void afterFolderScan() override { ++scans; }

    const VelmCard* card(const QUuid& id) const
    {
        for (const VelmCard& c : m_cards) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
    const VelmBoard* board(const QUuid& id) const
    {
        for (const VelmBoard& b : m_boards) {
            if (b.id == id)
                return &b;
        }
        return nullptr;
    }

    std::optional<QUuid> activeBoard;
    std::optional<CanvasViewport> viewport;
    bool showHidden = false;
    std::optional<Timestamp> adoptedAt;
    QHash<QString, QString> preferences;
    QStringList notices;
    QList<QUuid> arrivals;
    QHash<QUuid, QString> versions;
    QList<QUuid> forgottenHistories;
    int cardsAssignments = 0;
    int boardsAssignments = 0;
    int scans = 0;
    QList<QUuid> projectionSyncs;
    std::optional<AppNotice> lastNotice;
    QList<UndoStep> undoSteps;
    int writeDepth = 0;
    std::optional<QUuid> selected;
    QSet<QUuid> selection;
    ClusterStates clusters;
    int clusterCommits = 0;
    QList<QUuid> droppedStates;
    int layoutAnimationToken = 0;
    int trashRevision = 0;
    int movedCount = 0;
    QList<int> askedToTrash;
    bool answerTrashQuestion = true;
    QList<LibrarySnapshots::Entry> snapshots;

private:
    QString m_dataFolder;
    QList<VelmCard> m_cards;
    QList<VelmBoard> m_boards;

public:
    VelmStore_Library library;
};

}  // namespace tivorel::test
