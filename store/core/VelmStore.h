#pragma once

#include "platform/Timestamp.h"
#include "relations/CardRelation.h"
#include "store/content/CardContentHost.h"
#include "store/core/AppNotice.h"
#include "store/core/CardListChange.h"
#include "store/core/SettingsSection.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibrarySnapshots.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/persistence/CardsFile.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasTimeline.h"
#include "store/records/CanvasViewState.h"
#include "store/records/FirstStepsState.h"
#include "store/records/StoreRecords.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tivorel {

class BoardsFile;
class CanvasMovingState;
class Debouncer;
class GuardedDataFile;
class Preferences;
class CardEmbedder;
class CardEmbeddingStore;
class CustomPromptStore;
class VelmStore_DueTimes;
class SaveQueue;
class UndoManager;
class VelmStore_ViewStates;
class VelmStore_ActiveCanvas;
class VelmStore_Migrations;
class VelmStore_PreviewHousekeeping;
class VelmStore_Samples;
class VelmStore_Services;
class VelmStore_Startup;
class VelmStore_Library;
class VelmStore_Relations;
class CardHistoryStore;
class VelmStore_DroppedFiles;
class VelmStore_CanvasIntake;
class VelmStore_Capture;
class VelmStore_WebCapture;
class VelmStore_PourIn;
class VelmStore_VisibleCards;
class PreviewState;
class UpdateCheck;
class VelmStore_Boards;
struct VelmStore_ContentFeatures;
template <typename T>
class BoardKeyedFile;

// The one model object of the app: the cards, the canvases and everything the windows show
// about them, the persistence of the main data files and the undo manager. It lives on the
// main thread; everything here is read and written there.
//
// How state is published, for the whole store and its feature classes:
// - A published property `x` has a getter `x()`, a setter `setX(value)` and a signal
//   `xChanged()`. The signal fires after the new value is stored (Qt's order), so a slot
//   reads the new value from the getter. Simple values announce only a real change; `cards`
//   and `boards` announce every assignment, because assigning them runs their change handling
//   (saving) every time.
// - An unpublished property has a getter and a setter (or a mutable reference for maps the
//   features edit in place) and no signal; code that needs views to refresh after changing one
//   bumps a revision counter.
// - Preference-backed properties live in preferences(), with the same convention.
// - Operations live in feature classes (`VelmStore_<Feature>`), reached as
//   `store.viewStates().updateViewState(...)`; state that only one feature touches lives in
//   that feature's class.
//
// Creating the store places the data folder and makes the files, the save queue and the undo
// manager; it reads nothing. The start-up sequence loads the stored state with load(),
// loadBoards() and the other readers, then calls finishRestoringPersistence(): until then
// changes update memory but schedule no saves.
class VelmStore final : public QObject, public LibraryHost, public CanvasLayoutHost, public CardContentHost
{
    Q_OBJECT

public:
    using Toast = tivorel::Toast;
    using SwapBack = tivorel::SwapBack;
    using InsightKey = tivorel::InsightKey;

    struct MovedToBin
    {
        int count = 0;
        QUuid token;
        bool operator==(const MovedToBin&) const = default;
    };
    struct FlashRequest
    {
        QUuid id;
        QUuid token;
        bool operator==(const FlashRequest&) const = default;
    };
    // The pinned days of the canvas timeline.
    using DateSpan = ::tivorel::DateSpan;

    // preferences may be given for tests; by default the data folder's own settings file is used.
    explicit VelmStore(const QString& dataFolder, std::unique_ptr<Preferences> preferences = {},
                       QObject* parent = nullptr);
    // The app's store: places the data folder (storageBaseURL, else the default one), makes
    // the services, loads, seeds a new library, migrates and saves what start-up changed.
    // installEventMonitors false builds a headless store that only reads its files (tests).
    VelmStore(const std::optional<QString>& storageBaseURL, const std::optional<QString>& libraryRoot,
              bool installEventMonitors, std::unique_ptr<Preferences> preferences = {}, QObject* parent = nullptr);
    // The same, with `beforeStartup` run on the new store before its start-up sequence: where
    // the app sets the hooks that start-up itself calls (onConnectToSystem and the like).
    VelmStore(const std::optional<QString>& storageBaseURL, const std::optional<QString>& libraryRoot,
              bool installEventMonitors, const std::function<void(VelmStore&)>& beforeStartup,
              std::unique_ptr<Preferences> preferences = {}, QObject* parent = nullptr);
    ~VelmStore() override;

    Preferences& preferences() { return *m_preferences; }
    const Preferences& preferences() const { return *m_preferences; }
    UndoManager& undoManager() { return *m_undoManager; }
    CanvasMovingState& canvasMoving() { return *m_canvasMoving; }

    // ---- Feature classes
    VelmStore_ViewStates& viewStateFeature() { return *m_viewStateFeature; }
    // Start-up and store lifecycle.
    VelmStore_Samples& samples() { return *m_samples; }
    VelmStore_Migrations& migrations() { return *m_migrations; }
    VelmStore_ActiveCanvas& activeCanvas() { return *m_activeCanvas; }
    VelmStore_PreviewHousekeeping& previewHousekeeping() { return *m_previewHousekeeping; }
    // Made by start-up; absent on a store made with the bare data-folder constructor.
    VelmStore_Services* services() { return m_services.get(); }
    // Connections between cards: connecting, labelling, removing, the lists a canvas draws.
    VelmStore_Relations& relationOps() { return *m_relationOps; }
    // Earlier texts of every text card, one small file per card under CardHistory.
    CardHistoryStore& cardHistory() { return *m_cardHistory; }
    // The cards of the canvas on screen that pass the search filters, and the search caches.
    VelmStore_VisibleCards& visibleCardFeature() { return *m_visibleCards; }
    const QList<VelmCard>& visibleCards();
    // Pages and PDFs of cards: the state their sessions hand back, and memory pressure.
    PreviewState& previewState() { return *m_previewState; }
    // Looking for a newer version through the update feed.
    UpdateCheck& updateCheck() { return *m_updateCheck; }
    // Files handed to the app from outside become cards on the default canvas.
    VelmStore_DroppedFiles& droppedFiles() { return *m_droppedFiles; }
    // What is dropped or pasted onto the canvas on screen becomes cards there.
    VelmStore_CanvasIntake& canvasIntake() { return *m_canvasIntake; }
    // What is pasted from the clipboard, and the makers of captured cards.
    VelmStore_Capture& capture() { return *m_capture; }
    // What a person keeps from a web page in a card: the page, a passage, pictures, its PDF.
    VelmStore_WebCapture& webCapture() { return *m_webCapture; }
    // Bookmark files and chat exports poured into canvases of their own, in the background.
    VelmStore_PourIn& pouring() { return *m_pourIn; }
    // Start-up steps of features that are not part of the store yet, set by whoever connects
    // them: connecting to the web and PDF session managers, the web panel and the app's
    // activation, and fetching missing link previews on the next turn of the main loop.
    // Start-up calls onConnectToSystem, so it is set in the constructor's `beforeStartup`.
    std::function<void()> onConnectToSystem;
    std::function<void()> onFetchMissingLinkPreviews;
    // Installed by the app: asks the person for a library folder, makes it the library and
    // answers whether one was chosen. Without it nothing is asked and the answer is no.
    std::function<void(std::function<void(bool chosen)>)> presentLibraryRootPicker;
    // The library folder and everything that keeps it in step with the cards.
    VelmStore_Library& library() { return *m_library; }
    const VelmStore_Library& library() const { return *m_library; }
    // The canvas tree and everything kept per canvas (folders, views, canvas cards, imports).
    VelmStore_Boards& boardOps() { return *m_boardOps; }
    // The canvas layout: selection, moving and framing, tidy, the layout saves and groups.
    VelmStore_Selection& selection() override { return *m_selection; }
    VelmStore_Layout& layout() override { return *m_layout; }
    VelmStore_LayoutTidy& layoutTidy() override { return *m_layoutTidy; }
    VelmStore_LayoutSaves& layoutSaves() override { return *m_layoutSaves; }
    VelmStore_Grouping& grouping() override { return *m_grouping; }
    VelmStore_GroupingMoves& groupingMoves() override { return *m_groupingMoves; }
    VelmStore_GroupingMembership& groupingMembership() override { return *m_groupingMembership; }
    // Card content: text writes, projections, checklists, properties, copies, framing, titles,
    // tidied text, the to-do list and links (VelmStore_ContentWiring.cpp).
    VelmStore_CardText& cardText() override;
    VelmStore_Projections& projections() override;
    VelmStore_Checklists& checklists() override;
    VelmStore_CardProperties& cardProperties() override;
    VelmStore_Duplication& duplication() override;
    VelmStore_ImageFraming& imageFraming() override;
    VelmStore_CardTitles& cardTitles() override;
    VelmStore_CardCopying& cardCopying() override;
    VelmStore_PaperTidy& paperTidy() override;
    VelmStore_CanvasTodos& canvasTodos() override;
    VelmStore_LinkNavigation& linkNavigation() override;
    VelmStore_LinkStartPage& linkStartPage() override;
    VelmStore_LinkPreviews& linkPreviews() override;
    // When cards' times have come, and which of those the person dealt with.
    VelmStore_DueTimes& dueTimes() { return *m_dueTimes; }
    // The questions the person saved for the AI chat; removing one raises customPromptsRevision.
    CustomPromptStore& customPromptStore() { return *m_customPrompts; }
    void removeCustomPrompt(const QUuid& id);
    // Vectors of card texts from the hosted AI service, and the cache that keeps them by card.
    CardEmbedder& cardEmbedder() { return *m_cardEmbedder; }
    CardEmbeddingStore& cardEmbeddings() { return *m_cardEmbeddings; }

    // ---- Canvas content (the persisted collections)

    const QList<VelmCard>& cards() const { return m_cards; }
    // Every assignment runs the card list's change handling: the revision goes up and, unless
    // start-up is restoring, a save follows 0.25 s after the last change. A card holding a
    // number that is not finite takes the stored card's number instead (see setCards()).
    void setCards(const QList<VelmCard>& cards);
    // Replaces the card with the same id in place (the list is not copied); false when there
    // is none. Runs the same change handling.
    bool setCard(const VelmCard& card);
    // Changes the cards where they stand and adds the others at the end, in place, with one
    // change told; numbers that are not finite are handled as setCards() does.
    void changeCards(CardChanges changes) override;
    // Adds cards at the end of the list in place: the list is copied only while another holder
    // shares it (a save under way, say), so a large list grows a share at a time without a copy
    // of the whole list each time. Runs the same change handling.
    void appendCards(QList<VelmCard> cards);
    // Room for this many cards, so a list that is about to grow a share at a time is moved to
    // larger memory once instead of at every doubling. Changes no card.
    void reserveCards(qsizetype count);
    std::optional<VelmCard> card(const QUuid& id) const;

    const QList<VelmBoard>& boards() const { return m_boards; }
    // Every assignment writes boards.json and its backup, unless start-up is restoring.
    void setBoards(const QList<VelmBoard>& boards);

    const QList<CardRelation>& relations() const { return m_relations; }
    void setRelations(const QList<CardRelation>& relations);

    // The groups of the canvas on screen, and of every canvas by board key.
    const QList<AISuggestedCluster>& aiClusters() const { return m_aiClusters; }
    void setAIClusters(const QList<AISuggestedCluster>& clusters);
    ClusterStates& aiClusterStates() { return m_aiClusterStates; }
    const ClusterStates& aiClusterStates() const { return m_aiClusterStates; }

    ViewStates& viewStates() { return m_viewStates; }
    const ViewStates& viewStates() const { return m_viewStates; }
    LayoutStates& layoutStates() { return m_layoutStates; }
    const LayoutStates& layoutStates() const { return m_layoutStates; }
    QSet<QString>& hiddenFilePaths() { return m_hiddenFilePaths; }

    const QList<ExternalFileChange>& externalChanges() const { return m_externalChanges; }
    void setExternalChanges(const QList<ExternalFileChange>& changes);
    const QList<LibrarySnapshots::Entry>& librarySnapshots() const { return m_librarySnapshots; }
    void setLibrarySnapshots(const QList<LibrarySnapshots::Entry>& entries);

    // Assigning a new, different state writes first-steps.json (not while restoring, and an
    // absent state is never written).
    const std::optional<FirstStepsState>& firstSteps() const { return m_firstSteps; }
    void setFirstSteps(const std::optional<FirstStepsState>& state);

    QList<QUuid>& deletedOnPhone() { return m_deletedOnPhone; }
    const QSet<QUuid>& phoneCanvases() const { return m_phoneCanvases; }
    void setPhoneCanvases(const QSet<QUuid>& boards);

    // ---- The canvas on screen and the library folder

    // Absent: the default canvas, whose board key is "default".
    const std::optional<QUuid>& activeBoardID() const { return m_activeBoardID; }
    void setActiveBoardID(const std::optional<QUuid>& id);
    const std::optional<QUuid>& activeCanvasViewID() const { return m_activeCanvasViewID; }
    void setActiveCanvasViewID(const std::optional<QUuid>& id);
    // A local folder path.
    const std::optional<QString>& libraryRootURL() const { return m_libraryRootURL; }
    void setLibraryRootURL(const std::optional<QString>& path);
    const std::optional<CanvasViewport>& canvasViewport() const { return m_canvasViewport; }
    void setCanvasViewport(const std::optional<CanvasViewport>& viewport);
    const std::optional<QSizeF>& lastCanvasSize() const { return m_lastCanvasSize; }
    void setLastCanvasSize(const std::optional<QSizeF>& size);
    bool isTidied() const { return m_isTidied; }
    void setIsTidied(bool tidied);
    const std::optional<DateSpan>& timelineSelection() const { return m_timelineSelection; }
    void setTimelineSelection(const std::optional<DateSpan>& span);
    const std::optional<QUuid>& boardAwaitingName() const { return m_boardAwaitingName; }
    void setBoardAwaitingName(const std::optional<QUuid>& id);
    double recentlyDeletedHeader() const { return m_recentlyDeletedHeader; }
    void setRecentlyDeletedHeader(double header);
    const std::optional<MovedToBin>& movedToBin() const { return m_movedToBin; }
    void setMovedToBin(const std::optional<MovedToBin>& moved);
    const std::optional<Timestamp>& movedToBinAt() const { return m_movedToBinAt; }
    void setMovedToBinAt(const std::optional<Timestamp>& at);
    const QSet<QString>& emptiedFolders() const { return m_emptiedFolders; }
    void setEmptiedFolders(const QSet<QString>& folders);
    // While set, the debounced cards save writes nothing; saveCardsNow() still does.
    bool libraryLooksEmptied() const { return m_libraryLooksEmptied; }
    void setLibraryLooksEmptied(bool emptied);

    // ---- Selection, focus and canvas requests

    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QUuid>& id);
    const QSet<QUuid>& multiSelection() const { return m_multiSelection; }
    void setMultiSelection(const QSet<QUuid>& ids);
    const std::optional<QUuid>& editingInPlaceCardID() const { return m_editingInPlaceCardID; }
    void setEditingInPlaceCardID(const std::optional<QUuid>& id);
    const std::optional<QUuid>& filledCardID() const { return m_filledCardID; }
    void setFilledCardID(const std::optional<QUuid>& id);
    const std::optional<CardFocusRequest>& cardFocusRequest() const { return m_cardFocusRequest; }
    void setCardFocusRequest(const std::optional<CardFocusRequest>& request);
    // Publishes a request for this card whose token follows the one before.
    void requestFocus(const QUuid& cardID, bool toLeftOpen = false, bool flies = false);

    // A new empty text card on the canvas on screen, selected for typing: at the point given
    // (its top-left corner), else at a free spot near where pastes go, flown to when it lies
    // outside the view (VelmStore_AddText.cpp).
    void addText(const std::optional<QPointF>& at);
    // A new to-do card (a heading and one empty checklist line) on the canvas on screen,
    // selected, at the point given or at a free spot near where pastes go.
    void addTodoCard(const std::optional<QPointF>& at);
    // A new empty link card on the canvas on screen, selected, so that its page shows where the
    // address is typed: at the point given or at a free spot in the view.
    void addLink(const std::optional<QPointF>& at);
    // The MIME types the picture panel offers.
    static QStringList pictureTypes();
    // The window's open panel, offering pictures only; what is chosen comes in as
    // addChosenImages does.
    void chooseImages(const std::optional<QPointF>& at);
    // Pictures chosen by hand, taken in as any chosen files are (from the point, else where
    // pastes go, each a little further right and down), as one step to undo.
    void addChosenImages(const QStringList& paths, const std::optional<QPointF>& at);
    // The visible card of the canvas on screen used last: its latest page visit, edit or,
    // never edited, its creation; the first in order among equals. None without visible cards.
    std::optional<QUuid> lastUsedCard();
    const std::optional<FlashRequest>& flashRequest() const { return m_flashRequest; }
    void setFlashRequest(const std::optional<FlashRequest>& request);
    const QSet<QUuid>& freshCardIDs() const { return m_freshCardIDs; }
    void setFreshCardIDs(const QSet<QUuid>& ids);
    const QSet<QUuid>& freshClusterIDs() const { return m_freshClusterIDs; }
    void setFreshClusterIDs(const QSet<QUuid>& ids);
    const std::optional<QUuid>& clusterAwaitingRaise() const { return m_clusterAwaitingRaise; }
    void setClusterAwaitingRaise(const std::optional<QUuid>& id);
    const std::optional<AISuggestedCluster>& clusterPendingArchive() const { return m_clusterPendingArchive; }
    void setClusterPendingArchive(const std::optional<AISuggestedCluster>& cluster);
    QHash<QUuid, CanvasViewport>& frozenClusterFrames() { return m_frozenClusterFrames; }
    int layoutAnimationToken() const { return m_layoutAnimationToken; }
    void raiseLayoutAnimationToken();
    int viewRestoreToken() const { return m_viewRestoreToken; }
    void raiseViewRestoreToken();
    const std::optional<QPointF>& lastPasteAnchor() const { return m_lastPasteAnchor; }
    void setLastPasteAnchor(const std::optional<QPointF>& anchor) { m_lastPasteAnchor = anchor; }
    int pasteCascadeIndex() const { return m_pasteCascadeIndex; }
    void setPasteCascadeIndex(int index) { m_pasteCascadeIndex = index; }
    // Set by the canvas host: the point where pasted cards go.
    std::function<std::optional<QPointF>()> canvasPasteAnchorProvider;
    const std::optional<QUuid>& cardUnderTheHand() const { return m_cardUnderTheHand; }
    void setCardUnderTheHand(const std::optional<QUuid>& id) { m_cardUnderTheHand = id; }
    bool isWorkingOverCanvas() const { return m_isWorkingOverCanvas; }
    void setIsWorkingOverCanvas(bool working) { m_isWorkingOverCanvas = working; }
    int searchFocusRequest() const { return m_searchFocusRequest; }
    void raiseSearchFocusRequest();
    // The text typed into the canvas search field (filters and words).
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const std::optional<QString>& sidebarDropHighlight() const { return m_sidebarDropHighlight; }
    void setSidebarDropHighlight(const std::optional<QString>& row);
    const QList<QUuid>& agentTour() const { return m_agentTour; }
    void setAgentTour(const QList<QUuid>& cards);
    int agentTourIndex() const { return m_agentTourIndex; }
    void setAgentTourIndex(int index);
    // The progress line of AI grouping of the canvas while it runs; absent otherwise.
    const std::optional<QString>& groupingActivity() const { return m_groupingActivity; }
    void setGroupingActivity(const std::optional<QString>& text);
    const std::optional<QUuid>& linesExplanationPending() const { return m_linesExplanationPending; }
    void setLinesExplanationPending(const std::optional<QUuid>& board);

    // ---- Panels and modes (preferences are in preferences())

    // The insight panel's mode as its shown name; looked up once, when the store is made.
    const QString& insightPanelMode() const { return m_insightPanelMode; }
    void setInsightPanelMode(const QString& mode);
    SettingsSection settingsSection() const { return m_settingsSection; }
    void setSettingsSection(SettingsSection section);
    bool isSharePanelOpen() const { return m_isSharePanelOpen; }
    void setIsSharePanelOpen(bool open);
    bool isInFocus() const { return m_isInFocus; }
    void setIsInFocus(bool inFocus);
    int webPanelRequest() const { return m_webPanelRequest; }
    void raiseWebPanelRequest();
    const std::optional<QString>& webPanelResearchSource() const { return m_webPanelResearchSource; }
    void setWebPanelResearchSource(const std::optional<QString>& address);
    bool perfShowsRunGlow() const { return m_perfShowsRunGlow; }
    void setPerfShowsRunGlow(bool glow);
    QHash<QString, QString>& seenTabViewed() { return m_seenTabViewed; }

    // ---- Notices, toasts and questions

    const std::optional<AppNotice>& notice() const { return m_notice; }
    void setNotice(const std::optional<AppNotice>& notice);
    // Publishes a "Files" notice with this (already looked-up) text; none clears the notice.
    void setWorkspaceNotice(const std::optional<QString>& message);
    const std::optional<Toast>& toast() const { return m_toast; }
    void setToast(const std::optional<Toast>& toast);
    // Installed by the application: asks before files go to the system trash.
    std::function<bool(int cardCount)> confirmEmptyingTrash;
    std::function<bool(const QList<VelmCard>& cards)> confirmMovingToTrash;

    // ---- Undo

    // Registers one undo step under an already looked-up name; nothing while the store writes
    // for an outside agent.
    void registerUndo(const QString& actionName, std::function<void()> handler);
    int undoStateRevision() const { return m_undoStateRevision; }
    int agentWriteDepth() const { return m_agentWriteDepth; }
    void beginAgentWrite() { ++m_agentWriteDepth; }
    void endAgentWrite();

    // ---- Revision counters: caches compare against them; views watch the published ones.

    int cardsRevision() const override { return m_cardsRevision; }
    // The changes of the card list after `revision` up to now, oldest first; none when one of
    // them was not in place or is no longer kept (only the last few are).
    std::optional<QList<CardListChange>> cardChangesSince(int revision) const;
    int cardAppearanceRevision() const { return m_cardAppearanceRevision; }
    void raiseCardAppearanceRevision();
    int insightRevision() const { return m_insightRevision; }
    void raiseInsightRevision();
    int tidyRevision() const { return m_tidyRevision; }
    void raiseTidyRevision();
    int trashRevision() const { return m_trashRevision; }
    void raiseTrashRevision();
    int linkPreviewRevision() const { return m_linkPreviewRevision; }
    void raiseLinkPreviewRevision();
    int documentTextRevision() const { return m_documentTextRevision; }
    void raiseDocumentTextRevision();
    int customPromptsRevision() const { return m_customPromptsRevision; }
    void raiseCustomPromptsRevision();

    // ---- File locations in the data folder (local paths)

    const QString& dataFolderPath() const { return m_dataFolder; }
    QString dataURL() const { return dataPath(QStringLiteral("velm.json")); }
    QString dataBackupURL() const { return dataPath(QStringLiteral("velm.backup.json")); }
    QString boardsURL() const { return dataPath(QStringLiteral("boards.json")); }
    QString boardsBackupURL() const { return dataPath(QStringLiteral("boards.backup.json")); }
    QString viewStatesURL() const { return dataPath(QStringLiteral("view-states.json")); }
    QString canvasViewsURL() const { return dataPath(QStringLiteral("canvas-views.json")); }
    QString layoutStatesURL() const { return dataPath(QStringLiteral("layout-states.json")); }
    QString hiddenFilesURL() const { return dataPath(QStringLiteral("hidden-files.json")); }
    QString firstStepsURL() const { return dataPath(QStringLiteral("first-steps.json")); }
    QString aiClustersURL() const { return dataPath(QStringLiteral("ai-clusters.json")); }
    QString relationsURL() const { return dataPath(QStringLiteral("relations.json")); }
    QString echoesURL() const { return dataPath(QStringLiteral("echoes.json")); }
    QString boardInsightsURL() const { return dataPath(QStringLiteral("board-insights.json")); }
    QString imageDirectory() const { return dataPath(QStringLiteral("Images")); }
    QString undoBoardDirectory() const { return dataPath(QStringLiteral("UndoBoards")); }
    QString snapshotDirectory() const { return dataPath(QStringLiteral("Snapshots")); }
    SavePlaces savePlaces() const;

    // ---- Persistence

    bool isRestoringPersistence() const { return m_isRestoringPersistence; }
    // Called once by the start-up sequence after loading, seeding and migrating.
    void finishRestoringPersistence() { m_isRestoringPersistence = false; }

    // Start-up: reads velm.json, falling back to its backup with a notice; an unreadable file
    // is kept aside and reported. When neither file reads whole, every card that can be read
    // is kept and the rest stay in the copy kept aside. True when cards were read.
    bool load();
    // After load(): some records of the cards file could not be read and were left out, so
    // what the read cards do not name may still belong to one of them.
    bool someCardsWereLeftOut() const { return m_someCardsWereLeftOut; }
    // Start-up: reads boards.json, falling back to its backup with a notice.
    void loadBoards();
    // Start-up: reads view-states.json and ai-clusters.json; an unusable file reads as empty.
    void loadViewStates();
    void loadAIClusters();
    // Start-up: reads first-steps.json; a file that exists but cannot be used leaves the state
    // absent and is kept aside before anything is written over it.
    void loadFirstSteps();
    // Start-up writes the fresh first-steps state of a new library itself (the property saves
    // nothing while restoring), through the same guard.
    void writeFirstStepsWhileRestoring();

    int lastSavedCardCount() const { return m_lastSavedCardCount; }
    void setLastSavedCardCount(int count) { m_lastSavedCardCount = count; }
    bool isCardsSavePending() const;
    // Cancels a pending debounced save and writes now, waiting for earlier writes too; reports
    // a failure and answers false.
    bool saveCardsNow();
    // Waits until every queued write of the cards and boards files is on disk.
    void waitForPendingWrites();
    void saveBoards();
    void saveViewStates();
    void scheduleViewStateSave();
    // Writes ai-clusters.json (nothing while restoring); a failure is reported.
    void saveAIClusters();

    // Called on the save thread before a save that would lose many cards, while the files on
    // disk still hold the older list (the library-snapshot service is wired here).
    void setLargeLossSnapshot(CardsFile::LargeLossSnapshot snapshot);

    // Features that keep files of their own take part in flushPersistence(), in this order:
    // documentText, boardInsights, then onPersistenceFlush, readingPositions, pendingTextWrites,
    // then the cards, canvas and view-state files, then layoutStates, hiddenFiles and linkPreviews.
    enum class FlushStep { documentText, boardInsights, readingPositions, pendingTextWrites, layoutStates, hiddenFiles,
                           linkPreviews };
    void setFlushStep(FlushStep step, std::function<void()> action);
    // Set by the canvas host: pushes the edits open editors still hold into the store.
    std::function<void()> onPersistenceFlush;
    // Writes everything that may still be pending, at once, on the calling (main) thread.
    void flushPersistence();

    // Hooks of other features run by the card list's change handling (not while restoring):
    // the tension check 20 s after the last change, and the fetch of missing link previews
    // when the list holds a link card.
    void setTensionWatch(std::function<void()> watch) { m_watchForTension = std::move(watch); }
    void setLinkPreviewFetch(std::function<void()> fetch) { m_fetchMissingLinkPreviews = std::move(fetch); }

    // ---- Phone and capture counters

    int quietCaptureCount() const { return m_quietCaptureCount; }
    void setQuietCaptureCount(int count) { m_quietCaptureCount = count; }

    // ---- What the library features ask of the store (VelmStore_LibraryWiring.cpp)

    std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>& boardID) const override;
    QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                     QPointF centeredOn) const override;
    QString dataFolder() const override { return m_dataFolder; }
    QString defaultBoardName() const override;
    std::optional<QString> stringPreference(const char* key) const override;
    void setStringPreference(const char* key, const std::optional<QString>& value) override;
    bool showHiddenFiles() const override;
    void setDefaultLibraryAdoptedAt(std::optional<Timestamp> at) override;
    void noteFileArrived(const VelmCard& card) override;
    void keepEarlierVersion(const QUuid& cardID, const QString& text) override;
    void forgetCardHistory(const QUuid& cardID) override;
    void updateTextDocument(const QUuid& cardID, const QString& body) override;
    void syncLinkedProjections(const QUuid& sourceID) override;
    void afterFolderScan() override;
    // Corrects the creation date of every card made from a file to when its thing was really
    // made (more than a minute earlier), once per card while the store lives.
    void mendBirthDates();
    void clusterStatesChanged(const std::optional<QUuid>& boardID) override;
    void dropBoardStates(const QUuid& boardID) override;
    int movedToBinCount() const override;
    void publishMovedToBin(int count, Timestamp at) override;
    bool confirmMovingCardsToTrash(const QList<VelmCard>& cards) override;
    QString cardsFilePath() const override { return dataURL(); }
    QString boardsFilePath() const override { return boardsURL(); }
    QString boardInsightsFilePath() const override { return boardInsightsURL(); }
    QString relationsFilePath() const override { return relationsURL(); }
    bool restoreRelations(const QString& path) override;
    // Hooks of other features the library calls: a file that became a card, the follow-ups
    // of a scan.
    std::function<void(const VelmCard&)> onFileArrived;
    std::function<void()> onAfterFolderScan;
    // Provided by the agent runs: the batches of pending agent-made cards on a canvas (one
    // author's, arrived close together, in arrival order; newest batch first), and the author
    // an agent-written card body names in its header.
    std::function<QList<QList<QUuid>>(const std::optional<QUuid>& board)> agentBatches;
    std::function<std::optional<QString>(const QString& body)> agentAuthorOf;

signals:
    void cardsChanged();
    void boardsChanged();
    void relationsChanged();
    void aiClustersChanged();
    void externalChangesChanged();
    void librarySnapshotsChanged();
    void firstStepsChanged();
    void phoneCanvasesChanged();
    void activeBoardIDChanged();
    void activeCanvasViewIDChanged();
    void libraryRootURLChanged();
    void isTidiedChanged();
    void timelineSelectionChanged();
    void boardAwaitingNameChanged();
    void movedToBinChanged();
    void emptiedFoldersChanged();
    void libraryLooksEmptiedChanged();
    void selectedIDChanged();
    void multiSelectionChanged();
    void editingInPlaceCardIDChanged();
    void filledCardIDChanged();
    void cardFocusRequestChanged();
    void flashRequestChanged();
    void freshCardIDsChanged();
    void freshClusterIDsChanged();
    void clusterAwaitingRaiseChanged();
    void clusterPendingArchiveChanged();
    void layoutAnimationTokenChanged();
    void viewRestoreTokenChanged();
    void searchFocusRequestChanged();
    void queryChanged();
    void sidebarDropHighlightChanged();
    void agentTourChanged();
    void agentTourIndexChanged();
    void groupingActivityChanged();
    void linesExplanationPendingChanged();
    void insightPanelModeChanged();
    void settingsSectionChanged();
    void isSharePanelOpenChanged();
    void isInFocusChanged();
    void webPanelRequestChanged();
    void webPanelResearchSourceChanged();
    void perfShowsRunGlowChanged();
    void noticeChanged();
    void toastChanged();
    void undoStateRevisionChanged();
    void cardAppearanceRevisionChanged();
    void insightRevisionChanged();
    void tidyRevisionChanged();
    void trashRevisionChanged();
    void linkPreviewRevisionChanged();
    void documentTextRevisionChanged();
    void customPromptsRevisionChanged();

private:
    friend class VelmStore_Startup;

    QString dataPath(const QString& name) const;
    template <typename T>
    void assign(T& field, const T& value, void (VelmStore::*changed)());
    void cardsDidChange(CardListChange change = {});
    // This revision for the save about to be handed to the cards file and, when every change
    // since the last one handed over was in place, what changed; that save's revision is then this one.
    CardsSaveChange cardsChangeSinceLastSave();
    void saveCardsInTheBackground();
    void report(const CardsSaveFailure& failure);
    void reportWriteFailure(const QString& path, bool couldNotKeepUnreadable);
    void writeFirstSteps();
    QList<VelmCard> withFiniteNumbers(const QList<VelmCard>& cards) const;
    // Makes the library features and mirrors their state into the published properties.
    void wireLibrary();
    // Makes the canvas layout features and gives them their start-up and flush steps.
    void wireLayout();
    // Gives the start-up and lifecycle features what they need of the others
    // (VelmStore_StartupWiring.cpp).
    void wireStartupFeatures();
    // Makes the canvas-tree features and connects their hooks (VelmStore_BoardsWiring.cpp).
    void wireBoards();

    // What the canvas layout asks of other features (VelmStore_LayoutWiring.cpp).
    QPointF viewCentre(const std::optional<QUuid>& boardID) const override;
    QString nameOfBoard(const std::optional<QUuid>& boardID) const override;
    std::optional<QString> folderToFileInto(const std::optional<QUuid>& boardID) override;
    void update(const VelmCard& card) override;
    void markLookedAt(const QList<QUuid>& ids, Timestamp now) override;
    bool dropIntoCanvasCard(const QUuid& cardID) override;
    QList<MovedCardFile> moveCardFiles(const QList<QUuid>& ids, const std::optional<QUuid>& toBoard,
                                       const QString& folder, QPointF offset) override;
    void putCardsBack(const QList<MovedCardFile>& moves) override;
    void deleteCard(const QUuid& id) override;
    void duplicate(const VelmCard& card, const std::optional<QPointF>& at) override;
    void writeConnectionMirror() override;

    // What the card-content features ask of the store (VelmStore_ContentWiring.cpp).
    void wireContent();
    void clearMultiSelection() override;
    void clearQuery() override;
    void setFileHidden(const QString& path, bool hidden) override;
    bool boolPreference(const char* key, bool fallback) const override;
    void appendUserCard(const VelmCard& card, const QString& actionName, bool startsWithItsKindsColor) override;
    QUuid appendTextCard(const QString& body, QPointF at, const std::optional<std::optional<QUuid>>& board,
                         const std::optional<QString>& face) override;
    void removeAppendedCard(const QUuid& id, const QString& actionName);
    // fileBytes: the card's own file, taken away when the card was, to be written back.
    void restoreAppendedCard(const VelmCard& card, qsizetype index, const QString& actionName,
                             const std::optional<QByteArray>& fileBytes);
    // Takes away the file the app wrote for an appended card; its bytes, or none when the file
    // stays (shared with another card, not the app's, or kept out of the scan instead).
    std::optional<QByteArray> takeAwayAppendedFile(const VelmCard& card);
    QPointF newTextCardSpot(const std::optional<QPointF>& at);
    void noteNoLongerAnExample(const QUuid& id, const std::optional<QUuid>& boardID, const QString& from,
                               const QString& to) override;
    void cardHistoryWrote(const QUuid& id, const QString& before, const QString& now) override;
    bool isAIWorkspace(const std::optional<QUuid>& boardID) const override;
    QPointF pasteOrigin(double width, double height) override;
    QPointF freeSpotInView(const std::optional<QUuid>& boardID, double width, double height,
                           QPointF centeredOn) const override;
    void setCardFrame(const QUuid& id, double x, double y, double width, double height, bool clearsUnplacedState,
                      const QString& actionName) override;
    void resolveUnitOverlaps(const std::optional<QUuid>& boardID, const std::optional<QUuid>& anchored) override;
    void registerTidyUndo(const VelmCard& before) override;
    std::optional<AITidyResult> aiTidied(const QUuid& cardID) const override;
    void setBriefingTodoDone(const QUuid& todoID, bool done, const QString& boardKey) override;
    bool arrivedQuietlyAndUnseen(const QUuid& cardID) const override;

    const QString m_dataFolder;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<UndoManager> m_undoManager;
    std::unique_ptr<CanvasMovingState> m_canvasMoving;
    std::unique_ptr<SaveQueue> m_saveQueue;
    std::unique_ptr<CardsFile> m_cardsFile;
    std::unique_ptr<BoardsFile> m_boardsFile;
    std::unique_ptr<BoardKeyedFile<CanvasViewState>> m_viewStatesFile;
    std::unique_ptr<BoardKeyedFile<QList<AISuggestedCluster>>> m_clustersFile;
    std::unique_ptr<GuardedDataFile> m_firstStepsFile;
    std::unique_ptr<Debouncer> m_cardsSave;
    std::unique_ptr<Debouncer> m_tensionWatch;
    std::unique_ptr<Debouncer> m_viewStateSave;
    std::unique_ptr<VelmStore_ViewStates> m_viewStateFeature;
    std::unique_ptr<VelmStore_Samples> m_samples;
    std::unique_ptr<VelmStore_Migrations> m_migrations;
    std::unique_ptr<VelmStore_ActiveCanvas> m_activeCanvas;
    std::unique_ptr<VelmStore_PreviewHousekeeping> m_previewHousekeeping;
    std::unique_ptr<VelmStore_Services> m_services;
    std::unique_ptr<VelmStore_Relations> m_relationOps;
    std::unique_ptr<CardHistoryStore> m_cardHistory;
    std::unique_ptr<VelmStore_VisibleCards> m_visibleCards;
    std::unique_ptr<PreviewState> m_previewState;
    std::unique_ptr<UpdateCheck> m_updateCheck;
    std::unique_ptr<VelmStore_DroppedFiles> m_droppedFiles;
    std::unique_ptr<VelmStore_CanvasIntake> m_canvasIntake;
    std::unique_ptr<VelmStore_Capture> m_capture;
    std::unique_ptr<VelmStore_WebCapture> m_webCapture;
    std::unique_ptr<VelmStore_PourIn> m_pourIn;
    std::unique_ptr<VelmStore_Library> m_library;
    std::unique_ptr<VelmStore_Selection> m_selection;
    std::unique_ptr<VelmStore_Layout> m_layout;
    std::unique_ptr<VelmStore_LayoutTidy> m_layoutTidy;
    std::unique_ptr<VelmStore_LayoutSaves> m_layoutSaves;
    std::unique_ptr<VelmStore_Grouping> m_grouping;
    std::unique_ptr<VelmStore_GroupingMoves> m_groupingMoves;
    std::unique_ptr<VelmStore_GroupingMembership> m_groupingMembership;
    std::unique_ptr<VelmStore_ContentFeatures> m_content;
    std::unique_ptr<VelmStore_DueTimes> m_dueTimes;
    std::unique_ptr<CustomPromptStore> m_customPrompts;
    std::unique_ptr<CardEmbedder> m_cardEmbedder;
    std::unique_ptr<CardEmbeddingStore> m_cardEmbeddings;
    std::unique_ptr<VelmStore_Boards> m_boardOps;
    QHash<int, std::function<void()>> m_flushSteps;
    std::function<void()> m_watchForTension;
    std::function<void()> m_fetchMissingLinkPreviews;

    QList<VelmCard> m_cards;
    QList<VelmBoard> m_boards;
    QList<CardRelation> m_relations;
    QList<AISuggestedCluster> m_aiClusters;
    ClusterStates m_aiClusterStates;
    ViewStates m_viewStates;
    LayoutStates m_layoutStates;
    QSet<QString> m_hiddenFilePaths;
    QList<ExternalFileChange> m_externalChanges;
    QList<LibrarySnapshots::Entry> m_librarySnapshots;
    std::optional<FirstStepsState> m_firstSteps;
    QList<QUuid> m_deletedOnPhone;
    QSet<QUuid> m_phoneCanvases;
    QSet<QUuid> m_birthsChecked;

    std::optional<QUuid> m_activeBoardID;
    std::optional<QUuid> m_activeCanvasViewID;
    std::optional<QString> m_libraryRootURL;
    std::optional<CanvasViewport> m_canvasViewport;
    std::optional<QSizeF> m_lastCanvasSize;
    bool m_isTidied = false;
    std::optional<DateSpan> m_timelineSelection;
    std::optional<QUuid> m_boardAwaitingName;
    double m_recentlyDeletedHeader = 0;
    std::optional<MovedToBin> m_movedToBin;
    std::optional<Timestamp> m_movedToBinAt;
    QSet<QString> m_emptiedFolders;
    bool m_libraryLooksEmptied = false;
    bool m_cardsSaveHeldBack = false;  // a background save skipped while the library looked emptied

    std::optional<QUuid> m_selectedID;
    QSet<QUuid> m_multiSelection;
    std::optional<QUuid> m_editingInPlaceCardID;
    std::optional<QUuid> m_filledCardID;
    std::optional<CardFocusRequest> m_cardFocusRequest;
    std::optional<FlashRequest> m_flashRequest;
    QSet<QUuid> m_freshCardIDs;
    QSet<QUuid> m_freshClusterIDs;
    std::optional<QUuid> m_clusterAwaitingRaise;
    std::optional<AISuggestedCluster> m_clusterPendingArchive;
    QHash<QUuid, CanvasViewport> m_frozenClusterFrames;
    int m_layoutAnimationToken = 0;
    int m_viewRestoreToken = 0;
    std::optional<QPointF> m_lastPasteAnchor;
    int m_pasteCascadeIndex = 0;
    std::optional<QUuid> m_cardUnderTheHand;
    bool m_isWorkingOverCanvas = false;
    int m_searchFocusRequest = 0;
    QString m_query;
    std::optional<QString> m_sidebarDropHighlight;
    QList<QUuid> m_agentTour;
    int m_agentTourIndex = 0;
    std::optional<QString> m_groupingActivity;
    std::optional<QUuid> m_linesExplanationPending;

    QString m_insightPanelMode;
    SettingsSection m_settingsSection = SettingsSection::general;
    bool m_isSharePanelOpen = false;
    bool m_isInFocus = false;
    int m_webPanelRequest = 0;
    std::optional<QString> m_webPanelResearchSource;
    bool m_perfShowsRunGlow = false;
    QHash<QString, QString> m_seenTabViewed;

    std::optional<AppNotice> m_notice;
    std::optional<Toast> m_toast;

    int m_undoStateRevision = 0;
    int m_agentWriteDepth = 0;

    int m_cardsRevision = 0;
    // The last changes of the card list, oldest first.
    QList<CardListChange> m_cardChanges;
    int m_cardAppearanceRevision = 0;
    int m_insightRevision = 0;
    int m_tidyRevision = 0;
    int m_trashRevision = 0;
    int m_linkPreviewRevision = 0;
    int m_documentTextRevision = 0;
    int m_customPromptsRevision = 0;

    bool m_isRestoringPersistence = true;
    int m_lastSavedCardCount = 0;
    // The cards revision handed to the cards file's last save, from which the next save is told
    // what changed.
    std::optional<int> m_cardsRevisionAtLastSave;
    bool m_someCardsWereLeftOut = false;
    // Background saves finish in the order they were queued; one finished after an immediate
    // save had already written a newer list must not set lastSavedCardCount back.
    qint64 m_backgroundSavesPosted = 0;
    qint64 m_backgroundSavesFinished = 0;
    qint64 m_backgroundSavesOvertaken = 0;
    int m_quietCaptureCount = 0;
    // When each card was first looked at; kept for this run only until the Later records exist.
    QHash<QUuid, Timestamp> m_cardsLookedAt;
};

}  // namespace tivorel
