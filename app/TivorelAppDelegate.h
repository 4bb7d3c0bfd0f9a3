#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tivorel {

// Answers launch, activation, quitting and the files and links handed to the app.
// It never owns the store: the main window hands it over once it is shown.
class TivorelAppDelegate final : public QObject
{
    Q_OBJECT
public:
    explicit TivorelAppDelegate(QObject* parent = nullptr);

    // The developer switch read at launch: TIVOREL_WINDOW_DEBUG reports the first window's
    // chrome after 2 s.
    void applicationDidFinishLaunching();

    // Files and links handed to the app. Before the store arrives they wait, in order.
    void openURLs(const QList<QUrl>& urls);
    const QList<QUrl>& pendingDroppedURLs() const { return m_pendingDroppedURLs; }
    // The store hand-over: once handleURLs is set, what waited is handled, once, in order.
    void storeArrived();

    // The one quit path for the Quit command, the tray, and SIGTERM/SIGINT/SIGHUP:
    // pending edits are published, saves flushed, then the event loop ends with status 0.
    void requestQuit();
    bool isWaitingToTerminate() const { return m_isWaitingToTerminate; }

    // Last words before the process ends: flush once more.
    void applicationWillTerminate();

    // Wired by the store hand-over; empty until then.
    std::function<void()> flushPersistence;
    std::function<void(const QList<QUrl>&)> handleURLs;
    // Winds down live web sessions; calls its completion once, at most about 2 s later.
    std::function<void(std::function<void()>)> windDownWebSessions;

    void applicationDidResignActive();

    // Every window about to close reports here; closing the main window ("Tivorel", or a
    // canvas's name before " — Tivorel") is noted.
    void windowWillClose(const QString& title);
    std::function<void()> rememberWindowClosedOnce;

    // The window report of TIVOREL_WINDOW_DEBUG for the first visible window, one line each.
    static QStringList windowChromeReport();

signals:
    void panelSaveBeforeQuit();
    void quitFinished();

private:
    void finishQuit();

    bool m_isWaitingToTerminate = false;
    QList<QUrl> m_pendingDroppedURLs;
};

}  // namespace tivorel
