#include "app/CrashReportPrompt.h"

#include "platform/Clock.h"
#include "platform/CrashReportWriter.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/services/Feedback.h"
#include "store/services/UpdateCheck.h"
#include "window/MainWindow.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace tivorel {

namespace {

bool personAgreesToSend(QWidget* window)
{
    QMessageBox alert(window);
    alert.setIcon(QMessageBox::Warning);
    alert.setText(CrashReportOffer::title());
    alert.setInformativeText(CrashReportOffer::text());
    QPushButton* send = alert.addButton(CrashReportOffer::sendButton(), QMessageBox::AcceptRole);
    alert.addButton(CrashReportOffer::declineButton(), QMessageBox::RejectRole);
    alert.setDefaultButton(send);
    alert.exec();
    return alert.clickedButton() == send;
}

}  // namespace

void installCrashReports(VelmStore& store, MainWindow& window, std::function<QDateTime()> now)
{
    CrashReportWriter::install(CrashReportFinder::defaultDirectory());
    if (!now)
        now = &Clock::nowDateTime;
    QPointer<VelmStore> weakStore(&store);
    QPointer<MainWindow> parent(&window);
    // Each showing looks again: a window closed and brought back later may find a report that
    // another copy of the app left in between. The look waits until the window is on screen.
    QObject::connect(&window, &MainWindow::shown, &window, [weakStore, parent, now] {
        QTimer::singleShot(1500, parent.data(), [weakStore, parent, now] {
            if (!weakStore || !parent)
                return;
            CrashReportFinder finder(CrashReportFinder::defaultDirectory(), weakStore->preferences().settings());
            CrashReportOffer::offerToSendLastCrashReport(
                finder, now(), [parent] { return personAgreesToSend(parent); },
                [weakStore](const QString& report) {
                    if (!weakStore)
                        return;
                    Feedback::compose(weakStore->updateCheck().runningVersion(),
                                      int(weakStore->updateCheck().runningBuild()), report,
                                      [](const QUrl& url) { QDesktopServices::openUrl(url); });
                });
        });
    });
}

}  // namespace tivorel
