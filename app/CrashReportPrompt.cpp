#include "app/CrashReportPrompt.h"

#include "platform/CrashReportWriter.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/services/Feedback.h"
#include "store/services/UpdateCheck.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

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

void installCrashReports(VelmStore& store, QWidget& window)
{
    CrashReportWriter::install(CrashReportFinder::defaultDirectory());
    QPointer<VelmStore> weakStore(&store);
    QPointer<QWidget> parent(&window);
    QTimer::singleShot(1500, &window, [weakStore, parent] {
        if (!weakStore || !parent)
            return;
        CrashReportFinder finder(CrashReportFinder::defaultDirectory(), weakStore->preferences().settings());
        CrashReportOffer::offerToSendLastCrashReport(
            finder, QDateTime::currentDateTime(), [parent] { return personAgreesToSend(parent); },
            [weakStore](const QString& report) {
                if (!weakStore)
                    return;
                Feedback::compose(weakStore->updateCheck().runningVersion(),
                                  int(weakStore->updateCheck().runningBuild()), report,
                                  [](const QUrl& url) { QDesktopServices::openUrl(url); });
            });
    });
}

}  // namespace tivorel
