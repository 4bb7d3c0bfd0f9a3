#include "app/TivorelAppDelegate.h"

#include "app/WindowTitle.h"
#include "platform/DeveloperSwitch.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace tivorel {

TivorelAppDelegate::TivorelAppDelegate(QObject* parent)
    : QObject(parent)
{
}

namespace {

constexpr int kWindowReportDelayMs = 2000;

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->isVisible())
            windows.append(widget);
    return windows;
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString typeName(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("nil");
}

void printLines(const QStringList& lines)
{
    for (const QString& line : lines)
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

void TivorelAppDelegate::applicationDidFinishLaunching()
{
    if (developerSwitch("TIVOREL_WINDOW_DEBUG"))
        QTimer::singleShot(kWindowReportDelayMs, this, [] { printLines(windowChromeReport()); });
}

QStringList TivorelAppDelegate::windowChromeReport()
{
    const QList<QWidget*> windows = visibleWindows();
    if (windows.isEmpty())
        return {QStringLiteral("WINDOW-DEBUG no visible window")};
    QWidget* window = windows.first();
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    QWidget* contentView = mainWindow ? mainWindow->centralWidget() : nullptr;
    QStringList lines;
    lines << QStringLiteral("WINDOW-DEBUG frame=") + rectText(frame);
    lines << QStringLiteral("WINDOW-DEBUG contentLayoutRect=%1 titlebarHeight=%2")
                 .arg(rectText(content))
                 .arg(frame.height() - content.height());
    lines << QStringLiteral("WINDOW-DEBUG styleMask=%1 delegate=%2")
                 .arg(uint(window->windowFlags().toInt()))
                 .arg(typeName(window));
    lines << QStringLiteral("WINDOW-DEBUG contentView=%1 frame=%2")
                 .arg(typeName(contentView), rectText(contentView ? contentView->geometry() : QRect()));
    // What a click just below the top edge would reach, across the width of the window.
    for (const double x : {20.0, 52.0, 80.0, 300.0, 0.6 * window->width()}) {
        QWidget* hit = window->childAt(QPoint(int(x), 14));
        lines << QStringLiteral("WINDOW-DEBUG probe x=%1 hit=%2").arg(x).arg(typeName(hit));
    }
    return lines;
}

void TivorelAppDelegate::windowWillClose(const QString& title)
{
    if (isMainWindowTitle(title) && rememberWindowClosedOnce)
        rememberWindowClosedOnce();
}

void TivorelAppDelegate::openURLs(const QList<QUrl>& urls)
{
    if (!handleURLs) {
        m_pendingDroppedURLs.append(urls);
        return;
    }
    handleURLs(urls);
}

void TivorelAppDelegate::storeArrived()
{
    if (!handleURLs || m_pendingDroppedURLs.isEmpty())
        return;
    const QList<QUrl> waiting = std::exchange(m_pendingDroppedURLs, {});
    handleURLs(waiting);
}

void TivorelAppDelegate::applicationDidResignActive()
{
    if (flushPersistence)
        flushPersistence();
}

void TivorelAppDelegate::requestQuit()
{
    if (m_isWaitingToTerminate)
        return;  // a repeated quit while winding down is absorbed
    // Set before anything runs: closing the last window while quitting asks again, and that
    // request must not flush and end the loop a second time.
    m_isWaitingToTerminate = true;
    emit panelSaveBeforeQuit();
    if (!windDownWebSessions) {
        finishQuit();
        return;
    }
    QPointer<TivorelAppDelegate> self(this);
    windDownWebSessions([self] {
        if (self)
            self->finishQuit();
    });
}

void TivorelAppDelegate::finishQuit()
{
    if (flushPersistence)
        flushPersistence();
    // Deliver the quit on the next turn, so a completion called from inside requestQuit()
    // still ends the loop that is about to run.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    emit quitFinished();
}

void TivorelAppDelegate::applicationWillTerminate()
{
    if (flushPersistence)
        flushPersistence();
}

}  // namespace tivorel
