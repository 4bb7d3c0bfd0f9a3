#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/content/VelmStore_ContentFeatures.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_Relations.h"
#include "store/content/CardHistoryStore.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "store/files/VelmStore_CanvasIntake.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/capture/VelmStore_PourIn.h"
#include "store/capture/VelmStore_WebCapture.h"
#include "store/files/VelmStore_DroppedFiles.h"
#include "store/layout/CanvasMovingState.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/VelmStore_GroupingMembership.h"
#include "store/layout/VelmStore_GroupingMoves.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/layout/VelmStore_Selection.h"
#include "store/library/VelmStore_Library.h"
#include "store/lifecycle/PreviewState.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "store/lifecycle/VelmStore_PreviewHousekeeping.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "store/lifecycle/VelmStore_Startup.h"
#include "store/persistence/BoardKeyedFile.h"
#include "store/persistence/BoardsFile.h"
#include "store/persistence/DataFile.h"
#include "store/persistence/Debouncer.h"
#include "store/persistence/SaveQueue.h"
#include "store/services/UpdateCheck.h"
#include "store/services/VelmStore_Services.h"
#include "ai/CardEmbedder.h"
#include "ai/CardEmbeddingStore.h"
#include "ai/CustomPromptStore.h"
#include "store/content/VelmStore_DueTimes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <utility>

namespace tivorel {

Q_LOGGING_CATEGORY(lcStore, "tivorel.store")

namespace {

QString filesTitle()
{
    return L(QStringLiteral("文件空间"));
}

QString saveFailedText()
{
    return L(QStringLiteral("刚才的改动没存上，之前存好的都还在。再改一下试试；还不行就重启。"));
}

QString someChangesNotSavedText()
{
    return L(QStringLiteral("有些改动没存上，再试一次；还不行就重启。"));
}

// A file that could not be read is never written over before a copy of it exists; when even
// the copy fails the person must know why their change did not land.
QString notOverwrittenText(const QString& path)
{
    return L(QStringLiteral("“%@”读不出来，也没能另存一份，为了不丢东西，这次没有覆盖它。把它挪到别处后再改一下试试。"),
             QFileInfo(path).fileName());
}

constexpr std::chrono::seconds kTensionWatchDelay{20};

}  // namespace

VelmStore::VelmStore(const QString& dataFolder, std::unique_ptr<Preferences> preferences, QObject* parent)
    : QObject(parent)
    , m_dataFolder(QDir::cleanPath(dataFolder))
    , m_preferences(preferences ? std::move(preferences) : Preferences::forDataFolder(m_dataFolder))
    , m_undoManager(std::make_unique<UndoManager>())
    , m_canvasMoving(std::make_unique<CanvasMovingState>())
    , m_saveQueue(std::make_unique<SaveQueue>())
    , m_cardsFile(std::make_unique<CardsFile>(savePlaces(), *m_saveQueue))
    , m_boardsFile(std::make_unique<BoardsFile>(boardsURL(), boardsBackupURL(), *m_saveQueue))
    , m_viewStatesFile(std::make_unique<BoardKeyedFile<CanvasViewState>>(viewStatesURL()))
    , m_clustersFile(std::make_unique<BoardKeyedFile<QList<AISuggestedCluster>>>(aiClustersURL()))
    , m_firstStepsFile(std::make_unique<GuardedDataFile>(firstStepsURL()))
    , m_cardsSave(std::make_unique<Debouncer>(debounce::cardsSave, [this] { saveCardsInTheBackground(); }))
    , m_tensionWatch(std::make_unique<Debouncer>(kTensionWatchDelay, [this] {
        if (m_watchForTension)
            m_watchForTension();
    }))
    , m_viewStateSave(std::make_unique<Debouncer>(debounce::layoutSave, [this] { saveViewStates(); }))
    , m_viewStateFeature(std::make_unique<VelmStore_ViewStates>(*this))
    , m_samples(std::make_unique<VelmStore_Samples>(*this))
    , m_migrations(std::make_unique<VelmStore_Migrations>(*this))
    , m_activeCanvas(std::make_unique<VelmStore_ActiveCanvas>(*this))
    , m_previewHousekeeping(std::make_unique<VelmStore_PreviewHousekeeping>(*this))
    , m_relationOps(std::make_unique<VelmStore_Relations>(*this))
    , m_cardHistory(std::make_unique<CardHistoryStore>(dataPath(QStringLiteral("CardHistory")), *m_saveQueue))
    , m_visibleCards(std::make_unique<VelmStore_VisibleCards>(*this))
    , m_previewState(std::make_unique<PreviewState>(*this))
    , m_updateCheck(std::make_unique<UpdateCheck>(*this))
    , m_droppedFiles(std::make_unique<VelmStore_DroppedFiles>(*this))
    , m_canvasIntake(std::make_unique<VelmStore_CanvasIntake>(*this))
    , m_capture(std::make_unique<VelmStore_Capture>(*this))
    , m_webCapture(std::make_unique<VelmStore_WebCapture>(*this))
    , m_pourIn(std::make_unique<VelmStore_PourIn>(*this))
    , m_insightPanelMode(L(QStringLiteral("概览")))
{
    m_undoManager->setRegistrationSuppressed([this] { return m_agentWriteDepth > 0; });
    m_cardHistory->onWriteFailed = [this](const QString& path, bool couldNotKeepUnreadable) {
        reportWriteFailure(path, couldNotKeepUnreadable);
    };
    m_boardsFile->onWriteFailed = [this](const DataFile::WriteResult& result) {
        reportWriteFailure(boardsURL(), result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable);
    };
    connect(m_undoManager.get(), &UndoManager::stateChanged, this, [this] {
        ++m_undoStateRevision;
        emit undoStateRevisionChanged();
    });
    connect(m_cardsFile.get(), &CardsFile::saveFinished, this,
            [this](const std::optional<CardsSaveFailure>& failure, int savedCount) {
                ++m_backgroundSavesFinished;
                // A write that an immediate save has already overtaken says nothing current.
                if (m_backgroundSavesFinished <= m_backgroundSavesOvertaken)
                    return;
                if (failure)
                    report(*failure);
                else
                    m_lastSavedCardCount = savedCount;
            });
    wireLibrary();
    wireLayout();
    wireStartupFeatures();
    wireContent();
    wireBoards();
}

VelmStore::VelmStore(const std::optional<QString>& storageBaseURL, const std::optional<QString>& libraryRoot,
                     bool installEventMonitors, std::unique_ptr<Preferences> preferences, QObject* parent)
    : VelmStore(storageBaseURL, libraryRoot, installEventMonitors, {}, std::move(preferences), parent)
{
}

VelmStore::VelmStore(const std::optional<QString>& storageBaseURL, const std::optional<QString>& libraryRoot,
                     bool installEventMonitors, const std::function<void(VelmStore&)>& beforeStartup,
                     std::unique_ptr<Preferences> preferences, QObject* parent)
    : VelmStore(VelmStore_Startup::dataFolderFor(storageBaseURL), std::move(preferences), parent)
{
    if (beforeStartup)
        beforeStartup(*this);
    VelmStore_Startup::run(*this, libraryRoot, installEventMonitors, storageBaseURL.has_value());
}

VelmStore::~VelmStore()
{
    // Writes already queued finish before the files go; nothing new is written here.
    m_cardsSave->cancel();
    m_viewStateSave->cancel();
    m_tensionWatch->cancel();
}

QString VelmStore::dataPath(const QString& name) const
{
    return m_dataFolder + u'/' + name;
}

SavePlaces VelmStore::savePlaces() const
{
    return {dataURL(), dataBackupURL(), boardsURL(), boardInsightsURL(), relationsURL(), snapshotDirectory()};
}

template <typename T>
void VelmStore::assign(T& field, const T& value, void (VelmStore::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

// ---- Canvas content

QList<VelmCard> VelmStore::withFiniteNumbers(const QList<VelmCard>& cards) const
{
    const bool allFinite =
        std::all_of(cards.begin(), cards.end(), [](const VelmCard& card) { return card.hasOnlyFiniteNumbers(); });
    if (allFinite)
        return cards;
    QHash<QUuid, const VelmCard*> previous;
    for (const VelmCard& card : m_cards)
        previous.insert(card.id, &card);
    QList<VelmCard> fixed = cards;
    for (VelmCard& card : fixed) {
        if (card.replaceNonFiniteNumbers(previous.value(card.id, nullptr)))
            qCWarning(lcStore) << "a change put a number that is not finite into card" << card.id << "; kept a finite one";
    }
    return fixed;
}

void VelmStore::setCards(const QList<VelmCard>& cards)
{
    m_cards = withFiniteNumbers(cards);
    cardsDidChange();
}

bool VelmStore::setCard(const VelmCard& card)
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards.at(i).id != card.id)
            continue;
        VelmCard changed = card;
        if (changed.replaceNonFiniteNumbers(&m_cards.at(i)))
            qCWarning(lcStore) << "a change put a number that is not finite into card" << card.id << "; kept a finite one";
        m_cards[i] = std::move(changed);
        cardsDidChange(CardListChange{.inPlace = true, .changedAt = {i}, .appendedFrom = m_cards.size(),
                                      .sizeAfter = m_cards.size()});
        return true;
    }
    return false;
}

void VelmStore::changeCards(CardChanges changes)
{
    if (changes.isEmpty())
        return;
    CardListChange change{.inPlace = true, .appendedFrom = m_cards.size()};
    change.changedAt.reserve(qsizetype(changes.changed.size()));
    for (const auto& [at, card] : changes.changed)
        change.changedAt << at;
    std::sort(change.changedAt.begin(), change.changedAt.end());
    change.changedAt.erase(std::unique(change.changedAt.begin(), change.changedAt.end()), change.changedAt.end());
    for (auto& [at, card] : changes.changed) {
        if (card.replaceNonFiniteNumbers(&std::as_const(m_cards).at(at)))
            qCWarning(lcStore) << "a change put a number that is not finite into card" << card.id << "; kept a finite one";
        m_cards[at] = std::move(card);
    }
    if (!changes.added.isEmpty()) {
        for (VelmCard& card : changes.added) {
            if (card.hasOnlyFiniteNumbers())
                continue;
            const auto stored = std::find_if(m_cards.cbegin(), m_cards.cend(),
                                             [&](const VelmCard& other) { return other.id == card.id; });
            if (card.replaceNonFiniteNumbers(stored != m_cards.cend() ? &*stored : nullptr))
                qCWarning(lcStore) << "a change put a number that is not finite into card" << card.id << "; kept a finite one";
        }
        m_cards.append(std::move(changes.added));
    }
    change.sizeAfter = m_cards.size();
    cardsDidChange(std::move(change));
}

void VelmStore::reserveCards(qsizetype count)
{
    m_cards.reserve(count);
}

void VelmStore::appendCards(QList<VelmCard> cards)
{
    if (cards.isEmpty())
        return;
    const bool allFinite =
        std::all_of(cards.cbegin(), cards.cend(), [](const VelmCard& card) { return card.hasOnlyFiniteNumbers(); });
    // Cards handed over whole are moved in, not copied.
    const qsizetype before = m_cards.size();
    m_cards.append(allFinite ? std::move(cards) : withFiniteNumbers(cards));
    cardsDidChange(CardListChange{.inPlace = true, .appendedFrom = before, .sizeAfter = m_cards.size()});
}

std::optional<VelmCard> VelmStore::card(const QUuid& id) const
{
    for (const VelmCard& card : m_cards) {
        if (card.id == id)
            return card;
    }
    return std::nullopt;
}

std::optional<QList<CardListChange>> VelmStore::cardChangesSince(int revision) const
{
    if (revision == m_cardsRevision)
        return QList<CardListChange>{};
    // The kept changes are consecutive and end with the present revision.
    if (m_cardChanges.isEmpty() || revision < m_cardChanges.first().revision - 1 || revision > m_cardsRevision)
        return std::nullopt;
    QList<CardListChange> since;
    for (const CardListChange& change : m_cardChanges) {
        if (change.revision <= revision)
            continue;
        if (!change.inPlace)
            return std::nullopt;
        since << change;
    }
    return since;
}

CardsSaveChange VelmStore::cardsChangeSinceLastSave()
{
    const std::optional<int> from = std::exchange(m_cardsRevisionAtLastSave, m_cardsRevision);
    const std::optional<QList<CardListChange>> changes = from ? cardChangesSince(*from) : std::nullopt;
    if (!changes)
        return CardsSaveChange{.to = m_cardsRevision, .known = false};
    CardsSaveChange known{.from = *from, .to = m_cardsRevision};
    // Places only: cards added at the end are told by the list being longer.
    for (const CardListChange& change : *changes)
        known.changedAt << change.changedAt;
    return known;
}

void VelmStore::cardsDidChange(CardListChange change)
{
    // The list is read through const iterators below: it is usually still shared with the one
    // it was set from, and a mutable walk would copy every card.
    ++m_cardsRevision;
    // A few are enough: readers mend what they keep at their next read, which follows soon.
    constexpr qsizetype kKeptChanges = 16;
    change.revision = m_cardsRevision;
    if (m_cardChanges.size() >= kKeptChanges)
        m_cardChanges.removeFirst();
    m_cardChanges << std::move(change);
    if (!m_isRestoringPersistence) {
        m_cardsSave->schedule();
        m_tensionWatch->schedule();
    }
    if (m_editingInPlaceCardID) {
        const QUuid editing = *m_editingInPlaceCardID;
        const bool stillThere =
            std::any_of(m_cards.cbegin(), m_cards.cend(), [&](const VelmCard& card) { return card.id == editing; });
        if (!stillThere)
            setEditingInPlaceCardID(std::nullopt);
    }
    if (!m_isRestoringPersistence && m_fetchMissingLinkPreviews) {
        const bool anyLink =
            std::any_of(m_cards.cbegin(), m_cards.cend(), [](const VelmCard& card) { return card.kind == CardKind::link; });
        if (anyLink)
            m_fetchMissingLinkPreviews();
    }
    emit cardsChanged();
}

void VelmStore::setBoards(const QList<VelmBoard>& boards)
{
    m_boards = boards;
    emit boardsChanged();
    if (!m_isRestoringPersistence)
        saveBoards();
}

void VelmStore::setRelations(const QList<CardRelation>& relations)
{
    if (m_relations == relations)
        return;
    assign(m_relations, relations, &VelmStore::relationsChanged);
    // Every change of the relations reaches relations.json and the connections mirror at once
    // (nothing is written while start-up restores them).
    m_layoutSaves->saveRelations();
}

void VelmStore::setAIClusters(const QList<AISuggestedCluster>& clusters)
{
    assign(m_aiClusters, clusters, &VelmStore::aiClustersChanged);
}

void VelmStore::setExternalChanges(const QList<ExternalFileChange>& changes)
{
    assign(m_externalChanges, changes, &VelmStore::externalChangesChanged);
}

void VelmStore::setLibrarySnapshots(const QList<LibrarySnapshots::Entry>& entries)
{
    assign(m_librarySnapshots, entries, &VelmStore::librarySnapshotsChanged);
}

void VelmStore::setFirstSteps(const std::optional<FirstStepsState>& state)
{
    if (m_firstSteps == state)
        return;
    m_firstSteps = state;
    emit firstStepsChanged();
    // Start-up writes the file itself when it needs to; an absent state is never written and
    // the file is never deleted here.
    if (!m_isRestoringPersistence && m_firstSteps)
        writeFirstSteps();
}

void VelmStore::writeFirstSteps()
{
    JsonError error;
    const QJsonObject object = m_firstSteps->toJson(&error);
    if (error.isSet()) {
        qCWarning(lcStore) << "cannot encode the first steps:" << error.description();
        return;
    }
    const auto result = m_firstStepsFile->write(QJsonDocument(object).toJson(QJsonDocument::Compact), Clock::nowDateTime());
    if (!result.ok())
        reportWriteFailure(firstStepsURL(), result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable);
}

void VelmStore::loadFirstSteps()
{
    const DataFile::ReadResult read = m_firstStepsFile->read();
    std::optional<FirstStepsState> state;
    if (read.status == DataFile::ReadStatus::ok) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            state = FirstStepsState::fromJson(document.object());
    }
    if (!state && read.status != DataFile::ReadStatus::missing)
        m_firstStepsFile->markUnreadable();
    setFirstSteps(state);
}

void VelmStore::writeFirstStepsWhileRestoring()
{
    // A file there that cannot be used must not be lost to the fresh state.
    if (QFileInfo::exists(firstStepsURL())) {
        const std::optional<FirstStepsState> wanted = m_firstSteps;
        loadFirstSteps();
        m_firstSteps = wanted;
    }
    if (m_firstSteps)
        writeFirstSteps();
}

void VelmStore::setPhoneCanvases(const QSet<QUuid>& boards)
{
    assign(m_phoneCanvases, boards, &VelmStore::phoneCanvasesChanged);
}

// ---- The canvas on screen and the library folder

void VelmStore::setActiveBoardID(const std::optional<QUuid>& id)
{
    assign(m_activeBoardID, id, &VelmStore::activeBoardIDChanged);
}

void VelmStore::setActiveCanvasViewID(const std::optional<QUuid>& id)
{
    assign(m_activeCanvasViewID, id, &VelmStore::activeCanvasViewIDChanged);
}

void VelmStore::setLibraryRootURL(const std::optional<QString>& path)
{
    assign(m_libraryRootURL, path, &VelmStore::libraryRootURLChanged);
}

void VelmStore::setCanvasViewport(const std::optional<CanvasViewport>& viewport)
{
    m_canvasViewport = viewport;
}

void VelmStore::setLastCanvasSize(const std::optional<QSizeF>& size)
{
    m_lastCanvasSize = size;
}

void VelmStore::setIsTidied(bool tidied)
{
    assign(m_isTidied, tidied, &VelmStore::isTidiedChanged);
}

void VelmStore::setTimelineSelection(const std::optional<DateSpan>& span)
{
    assign(m_timelineSelection, span, &VelmStore::timelineSelectionChanged);
}

void VelmStore::setBoardAwaitingName(const std::optional<QUuid>& id)
{
    assign(m_boardAwaitingName, id, &VelmStore::boardAwaitingNameChanged);
}

void VelmStore::setRecentlyDeletedHeader(double header)
{
    m_recentlyDeletedHeader = header;
}

void VelmStore::setMovedToBin(const std::optional<MovedToBin>& moved)
{
    assign(m_movedToBin, moved, &VelmStore::movedToBinChanged);
}

void VelmStore::setMovedToBinAt(const std::optional<Timestamp>& at)
{
    m_movedToBinAt = at;
}

void VelmStore::setEmptiedFolders(const QSet<QString>& folders)
{
    assign(m_emptiedFolders, folders, &VelmStore::emptiedFoldersChanged);
}

void VelmStore::setLibraryLooksEmptied(bool emptied)
{
    assign(m_libraryLooksEmptied, emptied, &VelmStore::libraryLooksEmptiedChanged);
    // The cards changed while nothing was written are saved as soon as the library is back.
    if (!emptied && m_cardsSaveHeldBack)
        saveCardsInTheBackground();
}

// ---- Selection, focus and canvas requests

void VelmStore::setSelectedID(const std::optional<QUuid>& id)
{
    const std::optional<QUuid> previous = m_selectedID;
    assign(m_selectedID, id, &VelmStore::selectedIDChanged);
    // Also after an assignment that keeps the value: it still ends in-place editing elsewhere.
    m_selection->selectedIDChanged(previous, m_selectedID);
}

void VelmStore::setMultiSelection(const QSet<QUuid>& ids)
{
    assign(m_multiSelection, ids, &VelmStore::multiSelectionChanged);
}

void VelmStore::setEditingInPlaceCardID(const std::optional<QUuid>& id)
{
    assign(m_editingInPlaceCardID, id, &VelmStore::editingInPlaceCardIDChanged);
}

void VelmStore::setFilledCardID(const std::optional<QUuid>& id)
{
    const std::optional<QUuid> previous = m_filledCardID;
    assign(m_filledCardID, id, &VelmStore::filledCardIDChanged);
    m_selection->filledCardIDChanged(previous, m_filledCardID);
}

void VelmStore::setCardFocusRequest(const std::optional<CardFocusRequest>& request)
{
    assign(m_cardFocusRequest, request, &VelmStore::cardFocusRequestChanged);
}

void VelmStore::requestFocus(const QUuid& cardID, bool toLeftOpen, bool flies)
{
    setCardFocusRequest(CardFocusRequest::following(m_cardFocusRequest, cardID, toLeftOpen, flies));
}

void VelmStore::setFlashRequest(const std::optional<FlashRequest>& request)
{
    assign(m_flashRequest, request, &VelmStore::flashRequestChanged);
}

void VelmStore::setFreshCardIDs(const QSet<QUuid>& ids)
{
    assign(m_freshCardIDs, ids, &VelmStore::freshCardIDsChanged);
}

void VelmStore::setFreshClusterIDs(const QSet<QUuid>& ids)
{
    assign(m_freshClusterIDs, ids, &VelmStore::freshClusterIDsChanged);
}

void VelmStore::setClusterAwaitingRaise(const std::optional<QUuid>& id)
{
    assign(m_clusterAwaitingRaise, id, &VelmStore::clusterAwaitingRaiseChanged);
}

void VelmStore::setClusterPendingArchive(const std::optional<AISuggestedCluster>& cluster)
{
    assign(m_clusterPendingArchive, cluster, &VelmStore::clusterPendingArchiveChanged);
}

void VelmStore::raiseLayoutAnimationToken()
{
    ++m_layoutAnimationToken;
    emit layoutAnimationTokenChanged();
}

void VelmStore::raiseViewRestoreToken()
{
    ++m_viewRestoreToken;
    emit viewRestoreTokenChanged();
}

void VelmStore::raiseSearchFocusRequest()
{
    ++m_searchFocusRequest;
    emit searchFocusRequestChanged();
}

void VelmStore::setQuery(const QString& query)
{
    assign(m_query, query, &VelmStore::queryChanged);
}

const QList<VelmCard>& VelmStore::visibleCards()
{
    return m_visibleCards->visibleCards();
}

void VelmStore::setSidebarDropHighlight(const std::optional<QString>& row)
{
    assign(m_sidebarDropHighlight, row, &VelmStore::sidebarDropHighlightChanged);
}

void VelmStore::setAgentTour(const QList<QUuid>& cards)
{
    assign(m_agentTour, cards, &VelmStore::agentTourChanged);
}

void VelmStore::setAgentTourIndex(int index)
{
    assign(m_agentTourIndex, index, &VelmStore::agentTourIndexChanged);
}

void VelmStore::setGroupingActivity(const std::optional<QString>& text)
{
    assign(m_groupingActivity, text, &VelmStore::groupingActivityChanged);
}

void VelmStore::setLinesExplanationPending(const std::optional<QUuid>& board)
{
    assign(m_linesExplanationPending, board, &VelmStore::linesExplanationPendingChanged);
}

// ---- Panels and modes

void VelmStore::setInsightPanelMode(const QString& mode)
{
    assign(m_insightPanelMode, mode, &VelmStore::insightPanelModeChanged);
}

void VelmStore::setSettingsSection(SettingsSection section)
{
    assign(m_settingsSection, section, &VelmStore::settingsSectionChanged);
}

void VelmStore::setIsSharePanelOpen(bool open)
{
    assign(m_isSharePanelOpen, open, &VelmStore::isSharePanelOpenChanged);
}

void VelmStore::setIsInFocus(bool inFocus)
{
    assign(m_isInFocus, inFocus, &VelmStore::isInFocusChanged);
}

void VelmStore::raiseWebPanelRequest()
{
    ++m_webPanelRequest;
    emit webPanelRequestChanged();
}

void VelmStore::setWebPanelResearchSource(const std::optional<QString>& address)
{
    assign(m_webPanelResearchSource, address, &VelmStore::webPanelResearchSourceChanged);
}

void VelmStore::setPerfShowsRunGlow(bool glow)
{
    assign(m_perfShowsRunGlow, glow, &VelmStore::perfShowsRunGlowChanged);
}

// ---- Notices

void VelmStore::setNotice(const std::optional<AppNotice>& notice)
{
    // Notices compare by id, so a new notice with the same text is still announced.
    assign(m_notice, notice, &VelmStore::noticeChanged);
}

void VelmStore::setWorkspaceNotice(const std::optional<QString>& message)
{
    setNotice(AppNotice::workspace(message));
}

void VelmStore::setToast(const std::optional<Toast>& toast)
{
    assign(m_toast, toast, &VelmStore::toastChanged);
}

// ---- Undo

void VelmStore::registerUndo(const QString& actionName, std::function<void()> handler)
{
    m_undoManager->registerUndo(actionName, std::move(handler));
}

void VelmStore::endAgentWrite()
{
    if (m_agentWriteDepth > 0)
        --m_agentWriteDepth;
}

// ---- Revision counters

void VelmStore::raiseCardAppearanceRevision()
{
    ++m_cardAppearanceRevision;
    emit cardAppearanceRevisionChanged();
}

void VelmStore::raiseInsightRevision()
{
    ++m_insightRevision;
    emit insightRevisionChanged();
}

void VelmStore::raiseTidyRevision()
{
    ++m_tidyRevision;
    emit tidyRevisionChanged();
}

void VelmStore::raiseTrashRevision()
{
    ++m_trashRevision;
    emit trashRevisionChanged();
}

void VelmStore::raiseLinkPreviewRevision()
{
    ++m_linkPreviewRevision;
    emit linkPreviewRevisionChanged();
}

void VelmStore::raiseDocumentTextRevision()
{
    ++m_documentTextRevision;
    emit documentTextRevisionChanged();
}

void VelmStore::raiseCustomPromptsRevision()
{
    ++m_customPromptsRevision;
    emit customPromptsRevisionChanged();
}

// ---- Persistence

bool VelmStore::load()
{
    CardsFile::LoadResult result = m_cardsFile->load();
    switch (result.outcome) {
    case CardsFile::LoadOutcome::loaded:
        setCards(result.cards);
        m_lastSavedCardCount = int(m_cards.size());
        m_cardsFile->loadedListIsAt(m_cardsRevision, m_cards);
        m_cardsRevisionAtLastSave = m_cardsRevision;
        return true;
    case CardsFile::LoadOutcome::restoredFromBackup:
        setCards(result.cards);
        m_lastSavedCardCount = int(m_cards.size());
        setNotice(AppNotice::make(filesTitle(),
                                  L(QStringLiteral("上次关闭时没存完，已经用最近一份备份恢复。看起来不对的话，到 设置 › 文件与备份 换一份。")),
                                  SettingsSection::files));
        return true;
    case CardsFile::LoadOutcome::partlyRead:
        setCards(result.cards);
        m_lastSavedCardCount = int(m_cards.size());
        m_someCardsWereLeftOut = true;
        setNotice(AppNotice::make(filesTitle(),
                                  L(QStringLiteral("有些卡片读不出来，其余的都在，原来的文件留着没动。到 设置 › 文件与备份 换一份。")),
                                  SettingsSection::files));
        return true;
    case CardsFile::LoadOutcome::unreadable:
        // With the copy failed the file stays protected: saves refuse to write over it.
        setNotice(AppNotice::make(filesTitle(),
                                  L(QStringLiteral("画布读不出来，原来的文件留着没动。到 设置 › 文件与备份 换一份。")),
                                  SettingsSection::files));
        return false;
    case CardsFile::LoadOutcome::missing:
        return false;
    }
    return false;
}

void VelmStore::loadBoards()
{
    BoardsFile::LoadResult result = m_boardsFile->load();
    switch (result.outcome) {
    case BoardsFile::LoadOutcome::loaded:
        setBoards(result.boards);
        break;
    case BoardsFile::LoadOutcome::restoredFromBackup:
        setBoards(result.boards);
        setWorkspaceNotice(L(QStringLiteral("画布列表上次没存完，已经恢复。")));
        break;
    case BoardsFile::LoadOutcome::unreadable:
        // The file is kept aside before the first write replaces it; the person should know
        // why their canvases are missing.
        setWorkspaceNotice(L(QStringLiteral("画布列表读不出来，原来的文件留着没动。")));
        break;
    case BoardsFile::LoadOutcome::missing:
        break;
    }
}

void VelmStore::loadViewStates()
{
    m_viewStates = m_viewStatesFile->load();
}

void VelmStore::loadAIClusters()
{
    m_aiClusterStates = m_clustersFile->load();
}

bool VelmStore::isCardsSavePending() const
{
    return m_cardsSave->isPending();
}

void VelmStore::saveCardsInTheBackground()
{
    if (m_libraryLooksEmptied) {
        m_cardsSaveHeldBack = true;
        return;
    }
    m_cardsSaveHeldBack = false;
    ++m_backgroundSavesPosted;
    m_cardsFile->saveInBackground(m_cards, m_lastSavedCardCount, cardsChangeSinceLastSave());
}

bool VelmStore::saveCardsNow()
{
    m_cardsSave->cancel();
    const auto failure = m_cardsFile->saveNow(m_cards, m_lastSavedCardCount, cardsChangeSinceLastSave());
    if (failure) {
        report(*failure);
        return false;
    }
    m_backgroundSavesOvertaken = m_backgroundSavesPosted;
    m_lastSavedCardCount = int(m_cards.size());
    return true;
}

void VelmStore::waitForPendingWrites()
{
    m_saveQueue->waitForQueuedWork();
    m_boardsFile->waitForPendingWrites();
    m_cardHistory->waitForPendingWrites();
}

void VelmStore::report(const CardsSaveFailure& failure)
{
    if (failure.kind == CardsSaveFailure::Kind::couldNotKeepUnreadable)
        setWorkspaceNotice(notOverwrittenText(failure.path));
    else
        setWorkspaceNotice(saveFailedText());
}

void VelmStore::reportWriteFailure(const QString& path, bool couldNotKeepUnreadable)
{
    setWorkspaceNotice(couldNotKeepUnreadable ? notOverwrittenText(path) : someChangesNotSavedText());
}

void VelmStore::saveBoards()
{
    // Queued, not waited for: a failed write is told through onWriteFailed.
    const DataFile::WriteResult result = m_boardsFile->save(m_boards);
    if (!result.ok())
        reportWriteFailure(boardsURL(), result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable);
}

void VelmStore::saveViewStates()
{
    m_viewStateSave->cancel();
    const DataFile::WriteResult result = m_viewStatesFile->save(m_viewStates);
    if (!result.ok())
        reportWriteFailure(viewStatesURL(), result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable);
}

void VelmStore::scheduleViewStateSave()
{
    m_viewStateSave->schedule();
}

void VelmStore::saveAIClusters()
{
    if (m_isRestoringPersistence)
        return;
    const DataFile::WriteResult result = m_clustersFile->save(m_aiClusterStates);
    if (!result.ok())
        reportWriteFailure(aiClustersURL(), result.failure == DataFile::WriteResult::Failure::couldNotKeepUnreadable);
}

void VelmStore::setLargeLossSnapshot(CardsFile::LargeLossSnapshot snapshot)
{
    m_cardsFile->setLargeLossSnapshot(std::move(snapshot));
}

void VelmStore::setFlushStep(FlushStep step, std::function<void()> action)
{
    m_flushSteps.insert(int(step), std::move(action));
}

void VelmStore::flushPersistence()
{
    const auto run = [this](FlushStep step) {
        if (const auto action = m_flushSteps.value(int(step)))
            action();
    };
    m_cardsSave->cancel();
    m_viewStateSave->cancel();
    run(FlushStep::documentText);
    run(FlushStep::boardInsights);
    if (onPersistenceFlush)
        onPersistenceFlush();
    run(FlushStep::readingPositions);
    run(FlushStep::pendingTextWrites);
    // A typing burst still open keeps its last text, so quitting never loses what was typed
    // since the text before the burst.
    m_cardHistory->settleAll();
    saveCardsNow();
    saveBoards();
    // A quit follows a flush: the list and the earlier texts are on disk before it returns.
    m_boardsFile->waitForPendingWrites();
    m_cardHistory->waitForPendingWrites();
    saveViewStates();
    run(FlushStep::layoutStates);
    run(FlushStep::hiddenFiles);
    run(FlushStep::linkPreviews);
}

}  // namespace tivorel
