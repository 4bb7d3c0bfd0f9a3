#include "store/services/Feedback.h"

#include "app/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrlQuery>

namespace tivorel {

namespace Feedback {

QString address()
{
    return QStringLiteral("feedback@tivorel.app");
}

std::optional<QUrl> mailtoURL(const QString& subject, const QString& body)
{
    // Every character outside the unreserved set is escaped, so line feeds, "&" and
    // non-ASCII text survive any mail client.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address(), "@") + "?subject="
                               + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(body);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString subject(const QString& version)
{
    return L(QStringLiteral("Tivorel %@ 问题反馈"), version);
}

QStringList environmentLines(const QString& version, int build, const QString& system, const QString& processor)
{
    return {QStringLiteral("Tivorel ") + version + QStringLiteral(" (") + QString::number(build) + QLatin1Char(')'),
            system, processor};
}

QString body(const QString& version, int build)
{
    const QString system = QSysInfo::prettyProductName() + QStringLiteral(" · ") + QSysInfo::kernelType()
                           + QLatin1Char(' ') + QSysInfo::kernelVersion();
    return L(QStringLiteral("遇到了什么问题，或者有什么建议：\n\n\n怎样能让它再出现一次（如果知道的话）：\n\n\n——\n"))
           + environmentLines(version, build, system, QSysInfo::buildCpuArchitecture()).join(QLatin1Char('\n'));
}

QString composedBody(const QString& version, int build, bool afterCrash)
{
    const QString text = body(version, build);
    if (!afterCrash)
        return text;
    return L(QStringLiteral("Tivorel 上次意外退出了，崩溃报告在附件里。\n\n")) + text;
}

void compose(const QString& version, int build, const std::optional<QString>& crashReport,
             const std::function<void(const QUrl&)>& openExternally)
{
    if (!openExternally)
        return;
    if (const auto url = mailtoURL(subject(version), composedBody(version, build, crashReport.has_value())))
        openExternally(*url);
    // Mail links cannot carry attachments: show the report so it can be attached by hand.
    if (crashReport)
        openExternally(QUrl::fromLocalFile(QFileInfo(*crashReport).absolutePath()));
}

}  // namespace Feedback

CrashReportFinder::CrashReportFinder(QString directory, QSettings& defaults)
    : m_directory(std::move(directory))
    , m_defaults(defaults)
{
}

QString CrashReportFinder::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("CrashReports"));
}

std::optional<QString> CrashReportFinder::takeNewReport(const QDateTime& now)
{
    std::optional<QString> result;
    const QVariant stored = m_defaults.value(lastLookKey);
    bool ok = false;
    const double lastLook = stored.toDouble(&ok);
    if (stored.isValid() && ok) {
        QDateTime newest;
        const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& entry : entries) {
            const QString suffix = entry.suffix();
            if (!entry.fileName().startsWith(QLatin1String("Tivorel"))
                || (suffix != QLatin1String("ips") && suffix != QLatin1String("crash")))
                continue;
            const QDateTime modified = entry.lastModified();
            if (!modified.isValid() || double(modified.toMSecsSinceEpoch()) / 1000.0 <= lastLook)
                continue;
            if (!newest.isValid() || modified > newest) {
                newest = modified;
                result = entry.absoluteFilePath();
            }
        }
    }
    m_defaults.setValue(lastLookKey, double(now.toMSecsSinceEpoch()) / 1000.0);
    return result;
}

namespace CrashReportOffer {

QString title()
{
    return L(QStringLiteral("Tivorel 上次意外退出了"));
}

QString text()
{
    return L(QStringLiteral("把崩溃报告发给开发者，能帮忙找到原因。报告是出错那一刻程序的技术记录，不含你卡片里的内容，"
                            "但可能带有这台 Mac 的用户名。会先在邮件里给你看，你点发送才会发出。"));
}

QString sendButton()
{
    return L(QStringLiteral("写邮件发送…"));
}

QString declineButton()
{
    return L(QStringLiteral("不用了"));
}

std::optional<QString> offerToSendLastCrashReport(CrashReportFinder& finder, const QDateTime& now,
                                                  const std::function<bool()>& personAgrees,
                                                  const std::function<void(const QString& report)>& send)
{
    const std::optional<QString> report = finder.takeNewReport(now);
    if (report && personAgrees && personAgrees() && send)
        send(*report);
    return report;
}

}  // namespace CrashReportOffer

}  // namespace tivorel
