#include "app/TivorelApp.h"

#include "app/Appearance.h"
#include "app/BuildIdentity.h"
#include "app/CrashReportPrompt.h"
#include "app/FocusedTextUndo.h"
#include "app/LaunchArguments.h"
#include "app/LibraryPanels.h"
#include "app/Localization.h"
#include "app/MenuCommands.h"
#include "app/OpenedURLs.h"
#include "app/SingleInstance.h"
#include "app/StorageLocation.h"
#include "app/StoreDialogs.h"
#include "app/TivorelAppDelegate.h"
#include "app/TrashConfirmations.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "platform/DeveloperSwitch.h"
#include "platform/UnixSignalWatcher.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/files/VelmStore_DroppedFiles.h"
#include "store/library/VelmStore_Library.h"
#include "store/services/UpdateCheck.h"
#include "window/MainMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace tivorel {

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void lifecycleLog(const char* line)
{
    if (!developerSwitch("TIVOREL_LIFECYCLE_DEBUG"))
        return;
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

int visibleWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            ++count;
    return count;
}

void showAndRaise(QWidget* window)
{
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

}  // namespace

int TivorelApp::run(int argc, char** argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Tivorel is a desktop app and needs a graphical session, but no display was found "
                     "(DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "Start it from a desktop session, or under a virtual display such as xvfb-run.\n");
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tivorel"));
    QApplication::setOrganizationName(QStringLiteral("Tivorel"));
    QApplication::setDesktopFileName(QStringLiteral("tivorel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tivorel.svg")));
    // Closing the last window never quits by itself; the quit path decides (see below).
    QApplication::setQuitOnLastWindowClosed(false);

    if (BuildIdentity::isWearingTheOfficialName(BuildIdentity::channel(), BuildIdentity::bundleID())) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tivorel"), L("这是测试包，不能直接打开"));
        alert.setInformativeText(
            L("它和正式版用了同一个身份，打开会改到你真实的文件库。请用演示库的脚本打开它。"));
        alert.addButton(L("退出"), QMessageBox::AcceptRole);
        alert.exec();
        return 0;
    }

    const QString storageFolder = StorageLocation::dataFolder();
    QDir().mkpath(storageFolder);

    SingleInstance instance(storageFolder);
    const QStringList handed = absoluteLaunchArguments(application.arguments().mid(1), QDir::currentPath());
    if (!instance.claimOrForward(handed))
        return 0;

    TivorelAppDelegate delegate;
    UnixSignalWatcher quitSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&quitSignals, &UnixSignalWatcher::received, &delegate, [&delegate](int) { delegate.requestQuit(); });

    // The one store, on the folder chosen above; its start-up loads, seeds and migrates.
    const std::optional<QString> storageOverride = StorageLocation::storageOverride();
    VelmStore store(storageOverride,
                    storageOverride ? std::optional<QString>(StorageLocation::libraryRootFor(*storageOverride))
                                    : std::nullopt,
                    true, std::make_unique<Preferences>());
    QPointer<VelmStore> weakStore(&store);
    delegate.flushPersistence = [weakStore] {
        if (weakStore)
            weakStore->flushPersistence();
    };
    TrashConfirmations trashConfirmations;
    store.confirmMovingToTrash = [&trashConfirmations](const QList<VelmCard>& cards) {
        return trashConfirmations.askBeforeTrash(cards);
    };
    store.confirmEmptyingTrash = [&trashConfirmations](int count) {
        return trashConfirmations.askBeforeEmptying(count, L("最近删除"));
    };

    // Undo and Redo reach the text being typed before the store's own steps.
    FocusedTextUndo::install(store.undoManager());
    QObject::connect(&store.preferences(), &Preferences::appearanceChanged, &store,
                     [](AppearanceChoice choice) { Appearance::apply(choice); });

    MainWindow window;
    QObject::connect(&window, &MainWindow::closing, &delegate,
                     [&delegate, &window] { delegate.windowWillClose(window.windowTitle()); });
    delegate.rememberWindowClosedOnce = [weakStore] {
        if (weakStore)
            weakStore->preferences().setWindowClosedOnce(true);
    };
    auto* canvas = new NativeCanvas(&window);
    canvas->setModel(new NativeCanvasStoreModel(&store, canvas));
    window.setCentralWidget(canvas);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, weakStore](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             delegate.applicationDidResignActive();
                         else if (weakStore)
                             weakStore->activeCanvas().revealQuietCaptures();
                     });
    // Files handed over become cards; the library folder is asked for first when there is none,
    // in the library's own panel. A crash leaves a report that the next start offers to mail.
    installLibraryPanels(store, window);
    installCrashReports(store, window);
    store.droppedFiles().isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    store.droppedFiles().bringApplicationForward = [&window] { showAndRaise(&window); };

    // Keep running with no window only where a tray icon can bring the window back.
    QPointer<QSystemTrayIcon> tray;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = new QSystemTrayIcon(QApplication::windowIcon(), &delegate);
        auto* menu = new QMenu(&window);
        QObject::connect(menu->addAction(QStringLiteral("Tivorel")), &QAction::triggered, &window,
                         [&window] { showAndRaise(&window); });
        QObject::connect(menu->addAction(QStringLiteral("Quit")), &QAction::triggered, &delegate,
                         [&delegate] { delegate.requestQuit(); });
        tray->setContextMenu(menu);
        QObject::connect(tray, &QSystemTrayIcon::activated, &window, [&window](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                showAndRaise(&window);
        });
        tray->show();
    } else {
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] { delegate.requestQuit(); });
    }

    installStoreDialogs(store, window, tray);
    MainMenu::install(window, menuCommands(store, [&delegate] { delegate.requestQuit(); }));

    QObject::connect(&instance, &SingleInstance::argumentsReceived, &window,
                     [&window, &delegate](const QStringList& arguments) {
                         if (!arguments.isEmpty())
                             delegate.openURLs(urlsFromLaunchArguments(arguments));
                         showAndRaise(&window);
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, [&delegate] {
        delegate.applicationWillTerminate();
        lifecycleLog("LIFECYCLE quit");
    });

    if (!handed.isEmpty())
        delegate.openURLs(urlsFromLaunchArguments(handed));
    delegate.applicationDidFinishLaunching();
    // The store is handed over once the window is up: what waited is opened now, in order.
    delegate.handleURLs = [weakStore](const QList<QUrl>& urls) {
        if (weakStore)
            openHandedURLs(*weakStore, urls);
    };
    // Each time the window comes on screen, at launch and after it was closed and brought
    // back: the hand-over, the appearance and an update check that keeps its own spacing.
    QObject::connect(&window, &MainWindow::shown, &delegate, [&delegate, weakStore] {
        delegate.storeArrived();
        if (!weakStore)
            return;
        Appearance::apply(weakStore->preferences().appearance());
        weakStore->updateCheck().checkForUpdates(false);
    });
    window.show();
    QTimer::singleShot(0, &window, [] {
        const QByteArray line = "LIFECYCLE ready windows=" + QByteArray::number(visibleWindowCount());
        lifecycleLog(line.constData());
    });

    return application.exec();
}

}  // namespace tivorel
