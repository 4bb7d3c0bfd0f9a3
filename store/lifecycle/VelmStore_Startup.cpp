#include "store/lifecycle/VelmStore_Startup.h"

#include "app/Localization.h"
#include "app/StorageLocation.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/files/ExtractedTextStore.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutSaves.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PathRepair.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/library/VelmStore_Snapshots.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "store/lifecycle/VelmStore_PreviewHousekeeping.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/persistence/DataFile.h"
#include "store/services/VelmStore_Services.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace tivorel {

Q_LOGGING_CATEGORY(lcStartup, "tivorel.store.startup")

namespace {

constexpr int kUndoLevels = 200;

void makeFolderOrWarn(const QString& path)
{
    // A folder that cannot be made stays missing; the first write into it reports.
    if (!QDir().mkpath(path))
        qCWarning(lcStartup) << "could not create" << path;
}

void keepLanguageInStep(VelmStore& store)
{
    Localized::setLanguage(resolved(store.preferences().language()));
    // Card faces hold texts of the language they were drawn in; the raised revision redraws them.
    QObject::connect(&store.preferences(), &Preferences::languageChanged, &store, [&store](AppLanguage language) {
        Localized::setLanguage(resolved(language));
        store.raiseCardAppearanceRevision();
    });
}

CardsFile::LargeLossSnapshot largeLossSnapshot(VelmStore& store)
{
    // Runs on the save thread while the files on disk still hold the longer list. The store
    // outlives its save thread (it waits for the queue when it goes), so the notice can be
    // posted to it.
    VelmStore* notified = &store;
    return [notified](const SavePlaces& places, int previousCount, const QDateTime& at) {
        const auto optionalFile = [](const QString& path) {
            return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;
        };
        if (!LibrarySnapshots::take(LibrarySnapshots::Reason::beforeALargeLoss, previousCount, places.primary,
                                    places.boards, optionalFile(places.insights), optionalFile(places.relations), {},
                                    places.snapshots, at))
        {
            qCWarning(lcStartup) << "could not keep a snapshot before a large loss of cards";
            QMetaObject::invokeMethod(notified, [notified] {
                notified->setWorkspaceNotice(L(QStringLiteral("保存前没能给资料库留一份快照。")));
            }, Qt::QueuedConnection);
        }
    };
}

}  // namespace

QString VelmStore_Startup::dataFolderFor(const std::optional<QString>& storageBaseURL)
{
    return storageBaseURL ? *storageBaseURL : StorageLocation::defaultDataFolder();
}

bool VelmStore_Startup::simpleFirstRun(const VelmStore& store)
{
    const QVariant value = const_cast<VelmStore&>(store).preferences().settings().value(QStringLiteral("simpleFirstRun"));
    // The settings file is text: only the Boolean false turns the simple first run off.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString() != QLatin1String("false");
}

VelmStore_Startup::Facts VelmStore_Startup::run(VelmStore& store, const std::optional<QString>& libraryRoot,
                                                bool installEventMonitors, bool storageGiven)
{
    Facts facts;

    // Data folder and service objects.
    makeFolderOrWarn(store.dataFolderPath());
    makeFolderOrWarn(store.imageDirectory());
    makeFolderOrWarn(store.undoBoardDirectory());
    makeFolderOrWarn(store.snapshotDirectory());
    store.m_services = std::make_unique<VelmStore_Services>(store.dataFolderPath(), storageGiven);
    // The extracted text waits half a second before it is written; a flush writes it now.
    store.setFlushStep(VelmStore::FlushStep::documentText, [&store] {
        if (store.m_services)
            store.m_services->documentText().saveNow();
    });
    // Phone inbox and hosted AI client: made here once their features exist.
    store.setLargeLossSnapshot(largeLossSnapshot(store));

    // Loading.
    facts.hadCardsFile = QFileInfo::exists(store.dataURL());
    facts.loaded = store.load();
    store.loadBoards();
    const QList<VelmCard> cardsAtStart = store.cards();
    const QList<VelmBoard> boardsAtStart = store.boards();
    store.setLastSavedCardCount(int(store.cards().size()));
    VelmStore_Library& library = store.library();
    // Only a good load is worth a daily copy: a failed one would keep an empty library.
    if (facts.loaded)
        library.snapshots().keepACopyOfTodaysLibrary();
    library.outsideChanges().loadExternalChanges();
    store.loadViewStates();
    // Canvas views and panel views are read when the canvas features are wired (before this
    // sequence; they depend on nothing loaded here). Echoes and the AI tidy results are read
    // here once those features exist.
    keepLanguageInStep(store);
    // The saves feature keeps the guards of the layout and relations files: an unreadable file
    // is kept aside before anything is written over it.
    store.layoutStates() = store.layoutSaves().loadLayoutStates();
    library.folderWatching().loadHiddenFiles();
    store.loadAIClusters();
    store.setRelations(store.layoutSaves().loadRelations());
    library.recentlyDeleted().repairRecentlyDeletedSharingItsFolder();

    // Library folder: a given one is taken as it is; otherwise the stored choice, or on a
    // first start the default folder, and then stored paths are mended to match it.
    if (libraryRoot) {
        library.useExplicitRoot(*libraryRoot);
    } else if (installEventMonitors) {
        library.resolveLibraryRoot();
        if (!library.libraryRoot() && !facts.hadCardsFile)
            library.adoptTheDefaultLibraryRoot();
        library.pathRepair().repairPersistedWorkspacePaths();
    }

    // First run: neither a cards file nor cards from its backup.
    facts.firstRun = !facts.hadCardsFile && !facts.loaded;
    const ResolvedLanguage language = Localized::language();
    if (facts.firstRun) {
        if (simpleFirstRun(store)) {
            store.setCards(FirstRunSamples::welcomeCards(language));
            store.setFirstSteps(FirstStepsState{});
            store.writeFirstStepsWhileRestoring();
            facts.seededSimpleFirstRun = true;
        } else {
            store.setCards(VelmStore_Samples::sampleCards(language));
        }
    }
    if (!facts.seededSimpleFirstRun)
        store.loadFirstSteps();

    // Migrations and derived state.
    store.migrations().resolveUnitOverlaps = [&store](const std::optional<QUuid>& boardID) {
        store.layout().resolveUnitOverlaps(boardID, std::nullopt);
    };
    store.migrations().syncLinkedProjections = [&store](const QUuid& sourceID) {
        store.projections().syncLinkedProjections(sourceID);
    };
    // A window that draws the cards first leaves the pictures already fitted for after its
    // first frame: each one's header would be read before it.
    const bool paintsFirst = installEventMonitors && library.leavesFirstLookToTheWindow;
    if (paintsFirst) {
        store.migrations().runBeforeTheFirstPaint();
        library.afterTheFirstPaint([weak = QPointer<VelmStore>(&store)] {
            if (weak)
                weak->migrations().refitFittedPicturesInSteps();
        });
    } else {
        store.migrations().runAll();
    }
    library.documentText().resolveExternalFileReferences();
    store.undoManager().setLevelsOfUndo(kUndoLevels);
    // AI key status and the hosted AI client's change announcements are wired here once the
    // AI features exist.
    store.setIsTidied(store.layoutStates().value(boardKey(std::nullopt)).isTidied);

    QPointer<VelmStore> weak(&store);
    if (installEventMonitors) {
        library.documentText().extractDocumentTextIfNeeded();
        store.finishRestoringPersistence();
        if (facts.firstRun && !facts.seededSimpleFirstRun) {
            QTimer::singleShot(0, &store, [weak] {
                if (weak)
                    weak->samples().placeSampleBoard();
            });
        }
    } else {
        store.finishRestoringPersistence();
    }
    // The Later feed starts here once it exists (startLaterFeed).
    QTimer::singleShot(0, &store, [weak] {
        if (weak && weak->onFetchMissingLinkPreviews)
            weak->onFetchMissingLinkPreviews();
    });
    store.setAIClusters(store.activeCanvas().prunedClusters(store.activeBoardID()));
    store.previewHousekeeping().migrateLegacyPreviewImages();

    // Saving what start-up changed, or a missing backup. A window that draws the cards first
    // gets its first frame before that: encoding a large library at this point holds the whole
    // file's text in memory and the window back. The save then runs off the main thread; a quit
    // before it writes what changed all the same, since its list differs from the one on disk.
    if (store.cards() != cardsAtStart || !QFileInfo::exists(store.dataBackupURL())) {
        if (paintsFirst) {
            library.afterTheFirstPaint([weak] {
                if (weak)
                    weak->saveCardsInTheBackground();
            });
        } else {
            store.saveCardsNow();
        }
        facts.savedCards = true;
    }
    // What the cards file kept of the list it read shares the store's list until it is copied
    // on the save queue: after the first frame, so the copy adds nothing to the memory the first
    // frame needs; before it, a change of a card would copy the whole list here.
    if (paintsFirst) {
        library.afterTheFirstPaint([weak] {
            if (weak)
                weak->m_cardsFile->keepListsOfItsOwn();
        });
    } else {
        store.m_cardsFile->keepListsOfItsOwn();
    }
    if (store.boards() != boardsAtStart || !QFileInfo::exists(store.boardsBackupURL())) {
        store.saveBoards();
        facts.savedBoards = true;
    }
    // With the cards unreadable every picture would look orphaned; with some left out, theirs.
    store.previewHousekeeping().cardsWereUnreadable =
        (facts.hadCardsFile && !facts.loaded) || store.someCardsWereLeftOut();
    store.previewHousekeeping().cleanupOrphanedPreviewFiles();

    if (installEventMonitors) {
        // The web-session and PDF-session managers' callbacks, the live-page limit, the web
        // panel's hooks and the activation observer: VelmStore::onConnectToSystem, which the
        // app sets before start-up runs.
        if (store.onConnectToSystem)
            store.onConnectToSystem();
        // Every canvas folder made, scanned and watched, in this order.
        library.startLibrary();
    }
    return facts;
}

}  // namespace tivorel
