#include "app/TivorelApp.h"

#include "app/AfterFirstPaint.h"
#include "app/AppComposition.h"
#include "app/BuildIdentity.h"
#include "app/FontWarmUp.h"
#include "app/FirstFrameWarmUp.h"
#include "app/LaunchArguments.h"
#include "app/Localization.h"
#include "app/OpenedURLs.h"
#include "app/SingleInstance.h"
#include "app/StorageLocation.h"
#include "app/TivorelAppDelegate.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "platform/DeveloperSwitch.h"
#include "platform/UnixSignalWatcher.h"
#include "platform/modules/WebEngineServices.h"
#include "window/MainWindow.h"
#include "window/shell/TivorelMark.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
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

// The process's peak resident size in KiB (VmHWM), 0 where /proc does not tell.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Start-up timing for the benchmark in bench/startup: says once when the canvas has finished
// the first frame that drew cards. The paint is over only after its event returns, so the
// line goes out on the next turn of the event loop.
class FirstCanvasPaintLog final : public QObject
{
public:
    explicit FirstCanvasPaintLog(NativeCanvas& canvas)
        : QObject(&canvas)
        , m_canvas(canvas)
    {
        m_canvas.scrollView()->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_logged) {
            const qsizetype cards = m_canvas.document()->cardViews().size();
            if (cards > 0) {
                m_logged = true;
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, [cards] {
                    const QByteArray line = "LIFECYCLE first-canvas-painted cards=" + QByteArray::number(cards)
                        + " rss-peak-kb=" + QByteArray::number(peakResidentKiB());
                    lifecycleLog(line.constData());
                });
            }
        }
        return false;
    }

private:
    NativeCanvas& m_canvas;
    bool m_logged = false;
};

int visibleWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            ++count;
    return count;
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

    // The web engine is loaded with the first page, after the application object exists; what
    // it needs settled before that object is set here (its module registers the cards' scheme).
    prepareForWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tivorel"));
    QApplication::setOrganizationName(QStringLiteral("Tivorel"));
    QApplication::setDesktopFileName(QStringLiteral("tivorel"));
    // Closing the last window never quits by itself; the quit path decides (see below).
    QApplication::setQuitOnLastWindowClosed(false);

    if (BuildIdentity::isWearingTheOfficialName(BuildIdentity::channel(), BuildIdentity::bundleID())) {
        QApplication::setWindowIcon(TivorelMark::applicationIcon());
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

    // The fonts are looked up, and what the first frame draws with is prepared, on other
    // threads while the library loads.
    FontWarmUp fontWarmUp;
    FirstFrameWarmUp firstFrameWarmUp;
    // Everything the app is made of; the end-to-end tests build the same.
    AppComposition app(StorageLocation::storageOverride());
    TivorelAppDelegate& delegate = app.delegate();
    UnixSignalWatcher quitSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&quitSignals, &UnixSignalWatcher::received, &delegate, [&delegate](int) { delegate.requestQuit(); });
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &app.window(),
                     [&app](const QStringList& arguments) {
                         if (!arguments.isEmpty())
                             app.delegate().openURLs(urlsFromLaunchArguments(arguments));
                         app.showAndRaise();
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, [&delegate] {
        delegate.applicationWillTerminate();
        lifecycleLog("LIFECYCLE quit");
    });

    if (developerSwitch("TIVOREL_LIFECYCLE_DEBUG"))
        new FirstCanvasPaintLog(app.canvas());
    // The window's icon is painted at seven sizes; the first frame does not need it.
    runAfterFirstPaint(app.window(), *app.canvas().scrollView()->viewport(),
                       [] { QApplication::setWindowIcon(TivorelMark::applicationIcon()); });
    delegate.applicationDidFinishLaunching();
    if (!handed.isEmpty())
        delegate.openURLs(urlsFromLaunchArguments(handed));
    app.window().show();
    QTimer::singleShot(0, &app.window(), [] {
        const QByteArray line = "LIFECYCLE ready windows=" + QByteArray::number(visibleWindowCount());
        lifecycleLog(line.constData());
    });

    return application.exec();
}

}  // namespace tivorel
