#pragma once

#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_ContentFeatures.h"
#include "store/core/UndoManager.h"
#include "store/library/LibraryHost.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tivorel::test {

// A store for the card-content features on a real temporary library: the card list, a real
// undo manager (one registration, one step) and the library's text card files, with
// recordings of what the features asked of the rest of the app.
class ContentTestStore final : public CardContentHost, public LibraryHost
{
public:
    explicit ContentTestStore(const QString& storageFolder)
        : m_dataFolder(storageFolder + QStringLiteral("/Data"))
        , m_imageFolder(m_dataFolder + QStringLiteral("/Images"))
        , m_library(*this)
        , m_features(*this)
    {
        QDir().mkpath(m_dataFolder);
        m_undo.setGroupsByEvent(false);
        m_undo.setRegistrationSuppressed([this] { return agentDepth > 0; });
        m_library.useExplicitRoot(storageFolder + QStringLiteral("/Library"));
        folder = *m_library.canvasFolders().boardFolderURL(std::nullopt);
        QDir().mkpath(folder);
    }

    // CardContentHost and LibraryHost
    const QList<VelmCard>& cards() const override { return m_cards; }
    void setCards(const QList<VelmCard>& cards) override
    {
        m_cards = cards;
        ++publications;
    }
    int cardsRevision() const override { return publications; }
    const std::optional<QUuid>& activeBoardID() const override { return activeBoard; }
    void setActiveBoardID(const std::optional<QUuid>& id) override { activeBoard = id; }
    void registerUndo(const QString& actionName, std::function<void()> handler) override
    {
        m_undo.registerUndo(actionName, std::move(handler));
    }
    UndoManager& undoManager() override { return m_undo; }
    int agentWriteDepth() const override { return agentDepth; }
    const std::optional<QUuid>& selectedID() const override { return selected; }
    void setSelectedID(const std::optional<QUuid>& id) override { selected = id; }
    const QSet<QUuid>& multiSelection() const override { return picked; }
    void clearMultiSelection() override { picked.clear(); }
    void clearQuery() override { query.clear(); }
    VelmStore_Library& library() override { return m_library; }
    void setFileHidden(const QString& path, bool isHidden) override
    {
        if (isHidden)
            hidden.insert(path);
        else
            hidden.remove(path);
        ++hiddenSaves;
    }
    void setToast(const std::optional<Toast>& shown) override { toast = shown; }
    void raiseInsightRevision() override { ++insightRevision; }
    void raiseLinkPreviewRevision() override { ++linkPreviewRevision; }
    bool boolPreference(const char* key, bool fallback) const override
    {
        return preferences.value(QString::fromLatin1(key), fallback);
    }
    const QString& dataFolderPath() const override { return m_dataFolder; }
    QString imageDirectory() const override { return m_imageFolder; }
    void setWorkspaceNotice(const std::optional<QString>& message) override
    {
        if (message)
            notices << *message;
    }
    void setNotice(const std::optional<AppNotice>&) override {}
    void setMultiSelection(const QSet<QUuid>& ids) override { picked = ids; }
    ClusterStates& aiClusterStates() override { return m_clusters; }
    void clusterStatesChanged(const std::optional<QUuid>&) override {}
    void dropBoardStates(const QUuid&) override {}
    void raiseLayoutAnimationToken() override {}
    void raiseTrashRevision() override {}
    int movedToBinCount() const override { return 0; }
    void publishMovedToBin(int, Timestamp) override {}
    bool confirmMovingCardsToTrash(const QList<VelmCard>&) override { return true; }
    QString cardsFilePath() const override { return m_dataFolder + QStringLiteral("/velm.json"); }
    QString boardsFilePath() const override { return m_dataFolder + QStringLiteral("/boards.json"); }
    QString boardInsightsFilePath() const override { return m_dataFolder + QStringLiteral("/board-insights.json"); }
    QString relationsFilePath() const override { return m_dataFolder + QStringLiteral("/relations.json"); }
    bool saveCardsNow() override { return true; }
    void saveBoards() override {}
    bool restoreRelations(const QString&) override { return false; }
    void setLibrarySnapshots(const QList<LibrarySnapshots::Entry>&) override {}
    void appendUserCard(const VelmCard& card, const QString& actionName, bool) override
    {
        const QUuid id = card.id;
        m_undo.registerUndo(actionName, [this, id] { removeCard(id); });
        QList<VelmCard> cards = m_cards;
        cards << card;
        setCards(cards);
    }
    QUuid appendTextCard(const QString& body, QPointF at, const std::optional<std::optional<QUuid>>& board,
                         const std::optional<QString>& face) override
    {
        VelmCard card{.kind = CardKind::text, .body = body, .x = at.x(), .y = at.y(), .width = 300, .height = 150,
                      .boardID = board ? *board : activeBoard};
        card.face = face;
        card.textBlockIDs = VelmStore_CardText::reconciledIDs(body, std::nullopt);
        m_library.textCardFiles().writeTextCardFile(card, card.boardID, QStringLiteral("文字"));
        appendUserCard(card, QStringLiteral("新文字"), true);
        return card.id;
    }
    void noteNoLongerAnExample(const QUuid& id, const std::optional<QUuid>&, const QString&, const QString&) override
    {
        exampleChecks << id;
    }
    void cardHistoryWrote(const QUuid& id, const QString&, const QString&) override { historyWrites << id; }
    VelmStore_CardText& cardText() override { return m_features.text; }
    VelmStore_Projections& projections() override { return m_features.projections; }
    VelmStore_Checklists& checklists() override { return m_features.checklists; }
    VelmStore_CardProperties& cardProperties() override { return m_features.properties; }
    VelmStore_Duplication& duplication() override { return m_features.duplication; }
    VelmStore_ImageFraming& imageFraming() override { return m_features.imageFraming; }
    VelmStore_CardTitles& cardTitles() override { return m_features.titles; }
    VelmStore_CardCopying& cardCopying() override { return m_features.copying; }
    VelmStore_PaperTidy& paperTidy() override { return m_features.paperTidy; }
    VelmStore_CanvasTodos& canvasTodos() override { return m_features.canvasTodos; }
    VelmStore_LinkNavigation& linkNavigation() override { return m_features.linkNavigation; }
    VelmStore_LinkStartPage& linkStartPage() override { return m_features.linkStartPage; }
    VelmStore_LinkPreviews& linkPreviews() override { return m_features.linkPreviews; }
    bool isAIWorkspace(const std::optional<QUuid>& boardID) const override
    {
        return boardID && workspaces.contains(*boardID);
    }
    QPointF pasteOrigin(double, double) override { return pasteAt; }
    QPointF freeSpotInView(const std::optional<QUuid>&, double, double, QPointF centeredOn) const override
    {
        return centeredOn;
    }
    void setCardFrame(const QUuid& id, double x, double y, double width, double height, bool,
                      const QString& actionName) override
    {
        QList<VelmCard> cards = m_cards;
        const qsizetype index = indexOfCard(cards, id);
        const VelmCard before = cards[index];
        m_undo.registerUndo(actionName, [this, before] {
            QList<VelmCard> back = m_cards;
            back[indexOfCard(back, before.id)] = before;
            setCards(back);
        });
        cards[index].x = x;
        cards[index].y = y;
        cards[index].width = width;
        cards[index].height = height;
        setCards(cards);
    }
    void resolveUnitOverlaps(const std::optional<QUuid>&, const std::optional<QUuid>& anchored) override
    {
        overlapPushes << anchored;
    }
    void registerTidyUndo(const VelmCard& before) override
    {
        m_undo.registerUndo(QStringLiteral("保留这个格式"), [this, before] {
            VelmCard card = this->card(before.id);
            card.body = before.body;
            card.textBlockIDs = before.textBlockIDs;
            m_features.text.update(card);
        });
    }
    std::optional<AITidyResult> aiTidied(const QUuid& cardID) const override
    {
        return tidies.contains(cardID) ? std::optional(tidies.value(cardID)) : std::nullopt;
    }
    void setBriefingTodoDone(const QUuid& todoID, bool done, const QString& key) override
    {
        briefingTicks << std::make_tuple(todoID, done, key);
    }
    bool arrivedQuietlyAndUnseen(const QUuid& cardID) const override { return quietUnseen.contains(cardID); }

    const QList<VelmBoard>& boards() const override { return m_boards; }
    void setBoards(const QList<VelmBoard>& boards) override { m_boards = boards; }
    const std::optional<CanvasViewport>& canvasViewport() const override { return m_viewport; }
    std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>&) const override { return {}; }
    QPointF freeSpot(const std::optional<QUuid>&, double, double, QPointF centeredOn) const override
    {
        return centeredOn;
    }
    QString dataFolder() const override { return m_dataFolder; }
    QString defaultBoardName() const override { return QStringLiteral("随手放"); }
    std::optional<QString> stringPreference(const char*) const override { return std::nullopt; }
    void setStringPreference(const char*, const std::optional<QString>&) override {}
    bool showHiddenFiles() const override { return false; }
    void setDefaultLibraryAdoptedAt(std::optional<Timestamp>) override {}
    void noteFileArrived(const VelmCard&) override {}
    void keepEarlierVersion(const QUuid&, const QString&) override {}
    void forgetCardHistory(const QUuid&) override {}
    void updateTextDocument(const QUuid& cardID, const QString& body) override
    {
        m_features.text.updateTextDocument(cardID, body, std::nullopt, true);
    }
    void syncLinkedProjections(const QUuid& sourceID) override { m_features.projections.syncLinkedProjections(sourceID); }
    void afterFolderScan() override {}

    // Helpers
    const VelmCard& card(const QUuid& id) const { return m_cards[indexOfCard(m_cards, id)]; }
    bool has(const QUuid& id) const { return indexOfCard(m_cards, id) >= 0; }
    void removeCard(const QUuid& id)
    {
        QList<VelmCard> cards = m_cards;
        cards.removeAt(indexOfCard(cards, id));
        setCards(cards);
    }
    // A note with its file in the default canvas folder.
    QUuid addNote(const QString& body, const QString& fileName = {})
    {
        VelmCard note{.kind = CardKind::text, .body = body, .width = 300, .height = 200};
        note.textBlockIDs = VelmStore_CardText::reconciledIDs(body, std::nullopt);
        if (!fileName.isEmpty()) {
            note.filePath = folder + u'/' + fileName;
            QFile file(*note.filePath);
            file.open(QIODevice::WriteOnly);
            file.write(body.toUtf8());
        }
        QList<VelmCard> cards = m_cards;
        cards << note;
        setCards(cards);
        return note.id;
    }
    QUuid add(VelmCard card)
    {
        QList<VelmCard> cards = m_cards;
        cards << card;
        setCards(cards);
        return card.id;
    }
    // The card's file as it is on disk once its pending write is done.
    QString fileOnDisk(const QUuid& id)
    {
        m_library.textCardFiles().flushTextWrite(card(id));
        QFile file(*card(id).filePath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    std::optional<QUuid> activeBoard;
    std::optional<QUuid> selected;
    QSet<QUuid> picked;
    QString query = QStringLiteral("search");
    QSet<QString> hidden;
    int hiddenSaves = 0;
    QStringList notices;
    QList<QUuid> exampleChecks;
    QList<QUuid> historyWrites;
    int agentDepth = 0;
    QSet<QUuid> workspaces;
    std::optional<Toast> toast;
    int insightRevision = 0;
    int linkPreviewRevision = 0;
    QHash<QString, bool> preferences;
    QPointF pasteAt{40, 40};
    QList<std::optional<QUuid>> overlapPushes;
    QHash<QUuid, AITidyResult> tidies;
    QList<std::tuple<QUuid, bool, QString>> briefingTicks;
    QSet<QUuid> quietUnseen;
    int publications = 0;
    QString folder;

private:
    QString m_dataFolder;
    QList<VelmCard> m_cards;
    QList<VelmBoard> m_boards;
    std::optional<CanvasViewport> m_viewport;
    ClusterStates m_clusters;
    UndoManager m_undo;
    QString m_imageFolder;
    VelmStore_Library m_library;
    VelmStore_ContentFeatures m_features;
};

}  // namespace tivorel::test
