#include "app/AppComposition.h"

#include "app/Appearance.h"
#include "app/ArchiveConfirmation.h"
#include "app/CanvasCommands.h"
#include "app/CrashReportPrompt.h"
#include "app/FirstLookAfterPaint.h"
#include "app/FocusedTextUndo.h"
#include "app/LibraryPanels.h"
#include "app/Localization.h"
#include "app/MenuCommands.h"
#include "app/ExportNoticeCapsule.h"
#include "app/NoteExport.h"
#include "app/NoticeDisplay.h"
#include "app/OpenedURLs.h"
#include "app/QuickCapture.h"
#include "app/ShownKeys.h"
#include "app/StorageLocation.h"
#include "app/SidebarWiring.h"
#include "app/StoreDialogs.h"
#include "app/TivorelAppDelegate.h"
#include "app/TopStripWiring.h"
#include "app/TrashConfirmations.h"
#include "app/WindowShell.h"
#include "app/WindowTitle.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "app/FeatureModules.h"
#include "canvas/live/LivePDFSessions.h"
#include "canvas/live/LiveWebSessions.h"
#include "platform/GlobalHotKey.h"
#include "platform/MemoryPressure.h"
#include "platform/ReducedMotion.h"
#include "store/boards/BoardFolderIcon.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/capture/VelmStore_PourIn.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/files/VelmStore_DroppedFiles.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/lifecycle/PreviewState.h"
#include "store/links/VelmStore_LinkNavigation.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "store/services/UpdateCheck.h"
#include "platform/modules/PDFServices.h"
#include "platform/modules/WebEngineServices.h"
#include "window/MainMenu.h"
#include "window/MainWindow.h"
#include "window/shell/TivorelMark.h"
#include "writing/export/ExportNotice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace tivorel {

namespace {

// Quick capture's key, held for the whole desktop.
QKeySequence quickCaptureKeys()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P);
}

}  // namespace

AppComposition::AppComposition(const std::optional<QString>& storageOverride)
{
    // Settings every card view reads: how much motion the desktop wants.
    NativeCardView::reducesMotion = ReducedMotion::desktopAsksForLessMotion();

    m_delegate = std::make_unique<TivorelAppDelegate>();
    m_trashConfirmations = std::make_unique<TrashConfirmations>();

    // ---- Hooks the store's start-up may already call, set before it runs. The session managers
    // of live pages and PDF views are connected below, once the canvas is up; the rest of
    // connecting to the system (onConnectToSystem) waits for the web panel and the phone
    // companion (app/WaitingHooks.h).
    TrashConfirmations* confirmations = m_trashConfirmations.get();
    const auto beforeStartup = [confirmations](VelmStore& store) {
        store.confirmMovingToTrash = [confirmations](const QList<VelmCard>& cards) {
            return confirmations->askBeforeTrash(cards);
        };
        store.confirmEmptyingTrash = [confirmations](int count) {
            return confirmations->askBeforeEmptying(count, L("最近删除"));
        };
        // Start-up: the canvas is drawn from the cards file; the folders are looked at after.
        store.library().leavesFirstLookToTheWindow = true;
    };
    // ---- End of the start-up hooks.

    // The one store, on the folder chosen; its start-up loads, seeds and migrates.
    m_store = std::make_unique<VelmStore>(
        storageOverride,
        storageOverride ? std::optional<QString>(StorageLocation::libraryRootFor(*storageOverride)) : std::nullopt,
        true, beforeStartup, /* the data folder's own settings */ nullptr);
    VelmStore& store = *m_store;
    QPointer<VelmStore> weakStore(&store);
    m_delegate->flushPersistence = [weakStore] {
        if (weakStore)
            weakStore->flushPersistence();
    };

    // Canvas folders: a canvas's icon marks its folder in the file manager too.
    store.boardOps().look().setFolderIcon = [dataFolder = store.dataFolderPath()](
                                                const QString& folder, const std::optional<BoardIcon>& icon) {
        BoardFolderIcon::apply(dataFolder, folder, icon);
    };

    // Undo and Redo reach the text being typed before the store's own steps.
    FocusedTextUndo::install(store.undoManager());
    QObject::connect(&store.preferences(), &Preferences::appearanceChanged, &store,
                     [](AppearanceChoice choice) { Appearance::apply(choice); });

    composeWindow();
    composeTray();
    composeCapture();
    composeLifecycle();

    // ---- Start-up at library scale: the look at the library's folders that start-up left
    // waiting begins after the canvas's first frame, in steps that keep the window answering.
    lookAtTheLibraryAfterFirstPaint(store, *m_window, *m_canvas->scrollView()->viewport());
    // ---- End of start-up at library scale.
}

AppComposition::~AppComposition()
{
    if (m_window && m_store)
        rememberWindowShell(*m_store, *m_window);
    // The window and its canvas hold the store weakly; they go first all the same, so no view
    // outlives what it shows. The quick-capture panel floats over the window and goes before it.
    m_hotKey.reset();
    m_quickCapture.reset();
    m_window.reset();
    m_store.reset();
}

void AppComposition::showAndRaise()
{
    MainWindow* window = m_window.get();
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

void AppComposition::composeWindow()
{
    VelmStore& store = *m_store;
    QPointer<VelmStore> weakStore(&store);
    m_window = std::make_unique<MainWindow>();
    MainWindow& window = *m_window;
    TivorelAppDelegate* delegate = m_delegate.get();
    QObject::connect(&window, &MainWindow::closing, delegate, [delegate] { delegate->windowWillClose(QStringLiteral("Tivorel")); });
    delegate->rememberWindowClosedOnce = [weakStore] {
        if (weakStore)
            weakStore->preferences().setWindowClosedOnce(true);
    };

    m_canvas = new NativeCanvas(&window);
    m_canvasModel = new NativeCanvasStoreModel(&store, m_canvas);
    m_canvas->setModel(m_canvasModel);
    // The canvas and its cards turn dark and light with the window's palette, whether the
    // person chose it or the desktop changed under "match the system".
    NativeCanvas* canvas = m_canvas;
    Appearance::followDark(canvas, [canvas](bool dark) { canvas->setDark(dark); });
    // The empty canvas's menu pastes where it was opened, as Edit > Paste does at the pointer.
    canvas->document()->canPaste = [canvas] { return CanvasCommands::canPaste(*canvas); };
    canvas->document()->paste = [canvas, weakStore](QPointF canvasPoint) {
        if (weakStore)
            CanvasCommands::paste(*canvas, *weakStore, QGuiApplication::clipboard()->mimeData(), canvasPoint);
    };
    installWindowTitle(store, window);
    installNoticeDisplay(store, window);
    window.setCanvasArea(m_canvas);

    // ---- The window's shell: the sidebar's switch and width, the paper's margins given to the
    // canvas, the zoom corner, the toast, the Recently Deleted header and moved-to-bin line,
    // the empty-canvas hint and the emptied-library notice. The window's frame and the canvas
    // on screen are kept when it closes and when the app ends, for the next start.
    installWindowShell(store, window, *m_canvas);
    // Columns slide in and out, briefly when the desktop asks for less motion.
    window.setReducesMotion(NativeCardView::reducesMotion);
    QObject::connect(&window, &MainWindow::closing, &store, [weakStore, &window] {
        if (weakStore)
            rememberWindowShell(*weakStore, window);
    });
    // ---- End of the window's shell.

    // ---- Questions over the window: a group the store waits to turn into a canvas of its own
    // is asked about first. Accepting it (acceptCluster) and the settings window a notice may
    // open (openSettingsWindow) are not built yet (app/WaitingHooks.h); their buttons show
    // disabled meanwhile.
    new ArchiveConfirmation(store, window);
    // ---- End of the questions over the window.

    // Files handed over become cards; the library folder is asked for first when there is none,
    // in the library's own panel. A crash leaves a report that the next start offers to mail.
    installLibraryPanels(store, window);
    installCrashReports(store, window);
    store.droppedFiles().isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    store.droppedFiles().bringApplicationForward = [this] { showAndRaise(); };

    // ---- Sidebar and top strip: the canvas tree beside the canvas (creating, renaming,
    // nesting, ordering, pinning and deleting canvases, cards dropped on its rows, "Hide
    // Sidebar"), and over the canvas its name, the search with its dropdown and the canvas menu.
    installSidebar(store, window, *m_canvas);
    installTopStrip(store, window);
    // ---- End of the sidebar and top strip.
}

void AppComposition::composeTray()
{
    TivorelAppDelegate* delegate = m_delegate.get();
    // Keep running with no window only where a tray icon can bring the window back.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The app's own mark: the application's icon is set only after the first frame.
        m_tray = new QSystemTrayIcon(TivorelMark::applicationIcon(), delegate);
        auto* menu = new QMenu(m_window.get());
        QObject::connect(menu->addAction(QStringLiteral("Tivorel")), &QAction::triggered, m_window.get(),
                         [this] { showAndRaise(); });
        QObject::connect(menu->addAction(L("退出")), &QAction::triggered, delegate, [delegate] { delegate->requestQuit(); });
        m_tray->setContextMenu(menu);
        QObject::connect(m_tray, &QSystemTrayIcon::activated, m_window.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger)
                                 showAndRaise();
                         });
        m_tray->show();
    } else {
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, delegate, [delegate] { delegate->requestQuit(); });
    }
    installStoreDialogs(*m_store, *m_window, m_tray);
}

void AppComposition::composeLifecycle()
{
    TivorelAppDelegate* delegate = m_delegate.get();
    QPointer<VelmStore> weakStore(m_store.get());
    QList<MenuSpec> menus = menuCommands(*m_store, [delegate] { delegate->requestQuit(); });
    // The canvas's own commands join the store's: Paste after Redo, the zoom requests at the
    // end of the View menu.
    for (MenuSpec& menu : menus) {
        if (menu.objectName == QLatin1String("fileMenu")) {
            // Quick capture, after Paste into Tivorel.
            const auto paste = std::find_if(menu.entries.begin(), menu.entries.end(), [](const MenuEntry& e) {
                return e.objectName == QLatin1String("pasteIntoTivorel");
            });
            menu.entries.insert(paste == menu.entries.end() ? 0 : (paste - menu.entries.begin()) + 1, quickCaptureEntry());
        } else if (menu.objectName == QLatin1String("editMenu")) {
            const auto redo = std::find_if(menu.entries.begin(), menu.entries.end(),
                                           [](const MenuEntry& e) { return e.objectName == QLatin1String("redo"); });
            const qsizetype at = redo == menu.entries.end() ? menu.entries.size() : (redo - menu.entries.begin()) + 1;
            menu.entries.insert(at, MenuEntry::separatorLine());
            menu.entries.insert(at + 1, CanvasCommands::pasteEntry(*m_canvas, *m_store));
        } else if (menu.objectName == QLatin1String("viewMenu")) {
            menu.entries.append(MenuEntry::separatorLine());
            menu.entries.append(CanvasCommands::zoomEntries(*m_canvas));
        }
    }
    // ---- Documents: File > Export as PDF and the card menu's export write a note as a PDF
    // where the person chooses, with the outcome in a capsule at the top of the canvas (Retry
    // after a failure); HTML cards show their page while they fill the canvas.
    {
        QPointer<MainWindow> window(m_window.get());
        QPointer<ExportNotice> exportNotice(new ExportNotice(m_window.get()));
        new ExportNoticeCapsule(*exportNotice, m_canvas);
        const auto exportCard = [weakStore, window, exportNotice](const QUuid& id) {
            if (weakStore && exportNotice)
                NoteExport::exportCard(*weakStore, id, window, *exportNotice);
        };
        m_canvas->document()->exportCardAsPDF = exportCard;
        // An HTML card that fills the canvas shows its page, in a sandbox of its own: only the
        // card's own files, nothing from the network, no scripts until the person allows them
        // for that card, an answer kept in the data folder. A link the person clicks opens in
        // the browser. The web engine is loaded with the first page.
        const QString dataFolder = m_store->dataFolderPath();
        m_canvas->document()->openHTMLPage = [weakStore, dataFolder](const QUuid& id,
                                                                     const QString& filePath) -> QWidget* {
            WebEngineServices* web = webEngineForPerson(weakStore);
            if (!web)
                return nullptr;
            return web->makeHTMLCardPage(id, filePath, dataFolder,
                                         [](const QUrl& url) { QDesktopServices::openUrl(url); });
        };
        // An active PDF card reads live in place. Where the person was reading goes into the card
        // each time its view stops being the active one, is paused, or the app quits. The views
        // (and the PDF library) come with the first PDF card opened.
        QPointer<QWidget> sessionsOwner(m_window.get());
        m_canvas->document()->makePDFSessions = [weakStore, sessionsOwner]() -> LivePDFSessions* {
            PDFServices* pdf = pdfForPerson(weakStore);
            if (!pdf || !sessionsOwner)
                return nullptr;
            auto* pdfSessions = qobject_cast<LivePDFSessions*>(pdf->makeSessions(sessionsOwner));
            if (!pdfSessions)
                return nullptr;
            pdfSessions->onSaveState = [weakStore](const PDFSavedState& state) {
                if (weakStore)
                    weakStore->previewState().savePDFPreviewState(state.cardID, state.pageIndex, state.point,
                                                                  state.scaleFactor);
            };
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, pdfSessions,
                             [pdfSessions] { pdfSessions->prepareForTermination(); });
            // When the system runs short of memory, every live view but the active one is
            // paused, and the paused ones let go.
            auto* memoryPressure = new MemoryPressure(pdfSessions);
            QObject::connect(memoryPressure, &MemoryPressure::pressureRaised, pdfSessions,
                             &LivePDFSessions::handleMemoryPressure);
            return pdfSessions;
        };
        // Its still face carries a picture of the page taken off screen in the same sandbox,
        // with scripts off and no outside host, waiting at most six seconds for the page.
        m_canvas->document()->pictureHTMLPage = [weakStore](const QUuid& id, const QString& filePath,
                                                            QObject* context, std::function<void(const QImage&)> done) {
            if (WebEngineServices* web = webEngineForPerson(weakStore))
                web->pictureHTMLPage(filePath, id, 6.0, context, std::move(done));
            else if (done)
                done(QImage());
        };
        for (MenuSpec& menu : menus) {
            if (menu.objectName != QLatin1String("fileMenu"))
                continue;
            const auto share = std::find_if(menu.entries.begin(), menu.entries.end(),
                                            [](const MenuEntry& e) { return e.objectName == QLatin1String("shareCanvas"); });
            const qsizetype at = share == menu.entries.end() ? menu.entries.size() : share - menu.entries.begin();
            menu.entries.insert(at, MenuEntry{
                .objectName = QStringLiteral("exportAsPDF"),
                .title = [] { return L(QStringLiteral("导出为 PDF…")); },
                .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E),
                .enabled = [weakStore] { return weakStore && NoteExport::canExportSelectedCard(*weakStore); },
                .action = [weakStore, exportCard] {
                    if (weakStore && weakStore->selectedID())
                        exportCard(*weakStore->selectedID());
                }});
        }
    }
    // ---- End of documents.
    // ---- Live pages in link cards: an active link card shows its page, from sessions kept in a
    // web profile of their own under the data folder (nothing shared with HTML cards). Leaving
    // the card freezes its page; the person's web-activity setting limits how many stay live.
    // A card that leaves, or whose page the store releases, closes its page; quitting ends all.
    // The sessions (and the web engine) come with the first link card opened.
    {
        QPointer<NativeCanvasDocument> document(m_canvas->document());
        QPointer<QWidget> sessionsOwner(m_window.get());
        const QString storagePath = m_store->dataFolderPath() + QStringLiteral("/WebCards");
        m_canvas->document()->makeWebSessions = [weakStore, sessionsOwner, storagePath]() -> LiveWebSessions* {
            WebEngineServices* web = webEngineForPerson(weakStore);
            if (!web || !sessionsOwner || !weakStore)
                return nullptr;
            auto* webSessions = qobject_cast<LiveWebSessions*>(web->makeBrowserSessions(storagePath, sessionsOwner));
            if (!webSessions)
                return nullptr;
            webSessions->setMaximumActiveSessions(rawValue(weakStore->preferences().webActivityMode()));
            QObject::connect(&weakStore->preferences(), &Preferences::webActivityModeChanged, webSessions,
                             [webSessions](WebActivityMode mode) { webSessions->setMaximumActiveSessions(rawValue(mode)); });
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, webSessions,
                             [webSessions] { webSessions->windDown({}); });
            // The sites the person switched the picture keep button off for are kept with their
            // other choices; when the system runs short of memory, the pages give theirs back.
            webSessions->setKeepSitePreferences(&weakStore->preferences());
            auto* memoryPressure = new MemoryPressure(webSessions);
            QObject::connect(memoryPressure, &MemoryPressure::pressureRaised, webSessions,
                             &LiveWebSessions::relieveMemoryPressure);
            return webSessions;
        };
        // Before the first page there is nothing to close or wind down.
        const auto closePage = [document](const QUuid& cardID) {
            if (document && document->webSessions)
                document->webSessions->close(cardID, true);
        };
        m_store->linkNavigation().onEndLiveBrowser = closePage;
        m_store->library().deleting().onCardLeaving = closePage;
        m_delegate->windDownWebSessions = [document](std::function<void()> done) {
            if (document && document->webSessions)
                document->webSessions->windDown(done);
            else if (done)
                done();
        };
    }
    // ---- End of live pages in link cards.
    // ---- The address bar of the active link card: Ctrl+L puts the caret in its address field,
    // its whole address selected, wherever the focus is in the window.
    {
        auto* editAddress = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), m_window.get());
        editAddress->setObjectName(QStringLiteral("editAddressShortcut"));
        editAddress->setContext(Qt::WindowShortcut);
        const QPointer<NativeCanvas> canvas(m_canvas);
        QObject::connect(editAddress, &QShortcut::activated, editAddress, [canvas] {
            if (!canvas)
                return;
            NativeCanvasDocument* document = canvas->document();
            if (const std::optional<QUuid> active = document->activeCardID())
                if (NativeCardView* view = document->cardViews().value(*active))
                    view->beginEditingAddress();
        });
    }
    // ---- End of the address bar's key.
    MainMenu::install(*m_window, menus);
    // The menu bar's titles change with the interface language at once, not at the next opening.
    QObject::connect(&m_store->preferences(), &Preferences::languageChanged, m_window.get(),
                     [window = m_window.get(), menus] { MainMenu::retitle(*window, menus); });

    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, delegate,
                     [delegate, weakStore](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             delegate->applicationDidResignActive();
                         else if (weakStore)
                             weakStore->activeCanvas().revealQuietCaptures();
                     });
    // Each time the window comes on screen, at launch and after it was closed and brought
    // back: the hand-over, the appearance and an update check that keeps its own spacing.
    // The store is handed over once the window is up: what waited is opened then, in order.
    QObject::connect(m_window.get(), &MainWindow::shown, delegate, [delegate, weakStore] {
        if (!delegate->handleURLs)
            delegate->handleURLs = [weakStore](const QList<QUrl>& urls) {
                if (weakStore)
                    openHandedURLs(*weakStore, urls);
            };
        delegate->storeArrived();
        if (!weakStore)
            return;
        Appearance::apply(weakStore->preferences().appearance());
        weakStore->updateCheck().checkForUpdates(false);
    });

    // Link previews wait until the window is up: queued behind the show, so the first paint
    // of a large library never waits for the previews it missed.
    QObject::connect(m_window.get(), &MainWindow::shown, m_store.get(), [weakStore] {
        QTimer::singleShot(0, weakStore.data(), [weakStore] {
            if (weakStore)
                weakStore->linkPreviews().windowWasShown();
        });
    });
}

// ---- Capture and intake.
void AppComposition::composeCapture()
{
    VelmStore& store = *m_store;
    store.capture().isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };

    // An export poured into a canvas reads and writes in the background; a busy bar says so
    // until its canvas opens.
    auto* progress = new QProgressDialog(L("正在倒进来…"), QString(), 0, 0, m_window.get());
    progress->setObjectName(QStringLiteral("pourProgress"));
    progress->setWindowModality(Qt::NonModal);
    progress->setCancelButton(nullptr);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Shown only while a pour runs, never by the dialog's own timer.
    progress->reset();
    progress->hide();
    QObject::connect(&store.pouring(), &VelmStore_PourIn::pouringChanged, progress, [progress](bool pouring) {
        progress->setVisible(pouring);
    });

    // Quick capture: its panel, opened and closed by Ctrl+Alt+P from any program where the
    // desktop lets the app hold that key (on X11 by a grab, on Wayland through the desktop
    // portal once the person agrees), and from the File menu always.
    m_quickCapture = std::make_unique<QuickCapturePanel>(store);
    m_hotKey = std::make_unique<GlobalHotKey>();
    QuickCapturePanel* panel = m_quickCapture.get();
    // Where the desktop asks the person about the key (a Wayland portal), it names it so.
    const GlobalHotKey::Status status =
        m_hotKey->registerKey(quickCaptureKeys(), [panel] { panel->toggle(); }, L("快速收集"));
    if (status != GlobalHotKey::Status::registered)
        qInfo("QuickCapture hotkey not registered: %s", qPrintable(GlobalHotKey::describe(status)));
}

MenuEntry AppComposition::quickCaptureEntry()
{
    // The key in the title works anywhere on the desktop, so it is no shortcut of the menu.
    return {.objectName = QStringLiteral("quickCapture"),
            .title = [] { return L(QStringLiteral("快速收集…  %@"), shownKeys(quickCaptureKeys())); },
            .action = [this] {
                m_quickCapture->showPanel();
                // Once, where the key cannot be had, the person learns that the menu is the way in.
                if (m_hotKey->status() != GlobalHotKey::Status::registered && !m_toldHotKeyUnavailable) {
                    m_toldHotKeyUnavailable = true;
                    m_store->setNotice(AppNotice::make(
                        L("快速收集"), L("这个桌面不让 Tivorel 使用 %@；快速收集请从“文件”菜单打开。",
                                          shownKeys(quickCaptureKeys()))));
                }
            }};
}
// ---- End of capture and intake.

}  // namespace tivorel
