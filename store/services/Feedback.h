#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tivorel {

// A problem report by e-mail: a subject with the version, a short questionnaire and lines
// describing the environment, with the last crash report when there is one.
namespace Feedback {

// The address reports go to (a setting of the build).
QString address();

std::optional<QUrl> mailtoURL(const QString& subject, const QString& body);
QString subject(const QString& version);
QStringList environmentLines(const QString& version, int build, const QString& system, const QString& processor);
QString body(const QString& version, int build);
// Subject and body of a report, with the crash prefix when a crash report goes with it.
QString composedBody(const QString& version, int build, bool afterCrash);

// Opens a new mail through the mail link and, with a crash report, shows the report in the
// file manager so it can be attached by hand.
void compose(const QString& version, int build, const std::optional<QString>& crashReport,
             const std::function<void(const QUrl&)>& openExternally);

}  // namespace Feedback

// Finds a crash report of this app that appeared since the last look. The look is always
// recorded, so a report is offered at most once, and the very first look offers nothing.
class CrashReportFinder final
{
public:
    static inline const QString lastLookKey = QStringLiteral("crashReportsLastLook");

    CrashReportFinder(QString directory, QSettings& defaults);

    // The folder where this app's crash reports are written.
    static QString defaultDirectory();

    std::optional<QString> takeNewReport(const QDateTime& now);

private:
    QString m_directory;
    QSettings& m_defaults;
};

namespace CrashReportOffer {
QString title();
QString text();
QString sendButton();
QString declineButton();

// Shown once per new report: looks for a report newer than the last look and, when there is
// one and the person agrees (asked with the texts above), hands it to `send`. Returns the
// report that was offered, agreed to or not.
std::optional<QString> offerToSendLastCrashReport(CrashReportFinder& finder, const QDateTime& now,
                                                  const std::function<bool()>& personAgrees,
                                                  const std::function<void(const QString& report)>& send);
}  // namespace CrashReportOffer

}  // namespace tivorel
