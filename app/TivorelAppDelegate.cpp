#include "app/TivorelAppDelegate.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace tivorel {

TivorelAppDelegate::TivorelAppDelegate(QObject* parent)
    : QObject(parent)
{
}

void TivorelAppDelegate::applicationDidFinishLaunching() {}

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
    emit panelSaveBeforeQuit();
    if (!windDownWebSessions) {
        finishQuit();
        return;
    }
    m_isWaitingToTerminate = true;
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
