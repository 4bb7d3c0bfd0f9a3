#include "store/services/UpdateCheck.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

#ifndef TIVOREL_VERSION
#define TIVOREL_VERSION "0"
#endif
#ifndef TIVOREL_BUILD_NUMBER
#define TIVOREL_BUILD_NUMBER "0"
#endif
#ifndef TIVOREL_UPDATE_FEED
#define TIVOREL_UPDATE_FEED ""
#endif

namespace tivorel {

std::optional<UpdateManifest> UpdateManifest::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue build = object.value(QStringLiteral("build"));
    const QJsonValue url = object.value(QStringLiteral("url"));
    const QJsonValue notes = object.value(QStringLiteral("notes"));
    if (!version.isString() || !build.isDouble() || !url.isString())
        return std::nullopt;
    const double number = build.toDouble();
    if (number != std::floor(number) || std::abs(number) > 9e15)
        return std::nullopt;
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return std::nullopt;
    UpdateManifest manifest{version.toString(), qint64(number), url.toString(), std::nullopt};
    if (notes.isString())
        manifest.notes = notes.toString();
    return manifest;
}

UpdateCheck::UpdateCheck(VelmStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setTransferTimeout(transferTimeoutMs);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateCheck::~UpdateCheck() = default;

QString UpdateCheck::runningVersion() const
{
    if (m_testVersion)
        return *m_testVersion;
    const QString version = QStringLiteral(TIVOREL_VERSION);
    return version.isEmpty() ? QStringLiteral("0") : version;
}

qint64 UpdateCheck::runningBuild() const
{
    return m_testBuild ? *m_testBuild : parseBuild(QStringLiteral(TIVOREL_BUILD_NUMBER));
}

std::optional<QUrl> UpdateCheck::feedURL(const QString& setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool UpdateCheck::shouldCheck(Timestamp now, std::optional<Timestamp> lastCheck, bool enabled, bool force)
{
    if (force)
        return true;
    return enabled && (!lastCheck || now - *lastCheck >= checkSpacing);
}

int UpdateCheck::compare(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left.at(i).toLongLong() : 0;
        const qint64 y = i < right.size() ? right.at(i).toLongLong() : 0;
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

qint64 UpdateCheck::parseBuild(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

bool UpdateCheck::isNewer(const UpdateManifest& manifest, qint64 runningBuild, const QString& runningVersion)
{
    if (manifest.build != runningBuild)
        return manifest.build > runningBuild;
    return compare(manifest.version, runningVersion) > 0;
}

AppNotice UpdateCheck::notice(const UpdateManifest& manifest, const QString& currentVersion)
{
    QString message = L(QStringLiteral("你在用 %@，最新版是 %@。"), currentVersion, manifest.version);
    const QString notes = manifest.notes.value_or(QString()).trimmed();
    if (!notes.isEmpty())
        message += QStringLiteral("\n\n") + notes;
    // Only a web address is offered to open.
    const QUrl url(manifest.url, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return AppNotice::make(L(QStringLiteral("有新版本")), message, std::nullopt, web ? std::optional(url) : std::nullopt);
}

bool UpdateCheck::useLoopbackFeedForTesting(const QUrl& url)
{
    const QHostAddress host(url.host());
    if (!url.isValid() || url.scheme() != QLatin1String("http") || !host.isLoopback())
        return false;
    m_testFeed = url;
    return true;
}

void UpdateCheck::setRunningForTesting(const QString& version, qint64 build)
{
    m_testVersion = version;
    m_testBuild = build;
}

std::optional<QUrl> UpdateCheck::configuredFeed() const
{
    if (m_testFeed)
        return m_testFeed;
    const QVariant setting = m_store.preferences().settings().value(feedSettingKey);
    const QString address = setting.isValid() ? setting.toString() : QStringLiteral(TIVOREL_UPDATE_FEED);
    return feedURL(address);
}

void UpdateCheck::checkForUpdates(bool force)
{
    Preferences& preferences = m_store.preferences();
    const Timestamp now = Clock::now();
    if (!shouldCheck(now, preferences.lastUpdateCheck(), preferences.checksForUpdates(), force))
        return;
    const std::optional<QUrl> feed = configuredFeed();
    if (!feed) {
        if (force)
            m_store.setNotice(AppNotice::make(L(QStringLiteral("无法检查更新")),
                                              L(QStringLiteral("这个版本要手动下载更新，去官网下载。"))));
        return;
    }
    // Attempts count, successful or not, so a failing feed is not asked again for a day.
    preferences.setLastUpdateCheck(now);
    const qint64 build = runningBuild();
    const QString version = runningVersion();

    QNetworkRequest request(*feed);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = m_network->get(request);
    // A feed that sends more than a manifest could be is not read to the end.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes)
            reply->abort();
    });
    QPointer<UpdateCheck> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, force, build, version] {
        reply->deleteLater();
        if (!self)
            return;
        std::optional<UpdateManifest> manifest;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            manifest = UpdateManifest::fromJson(reply->readAll());
        self->finish(manifest, force, build, version);
    });
}

void UpdateCheck::finish(const std::optional<UpdateManifest>& manifest, bool force, qint64 runningBuild,
                         const QString& runningVersion)
{
    if (manifest) {
        if (isNewer(*manifest, runningBuild, runningVersion))
            m_store.setNotice(notice(*manifest, runningVersion));
        else if (force)
            m_store.setNotice(AppNotice::make(L(QStringLiteral("已是最新版本")),
                                              L(QStringLiteral("你在用 %@，这就是最新的一版。"), runningVersion)));
    } else if (force) {
        m_store.setNotice(AppNotice::make(L(QStringLiteral("无法检查更新")),
                                          L(QStringLiteral("没连上，稍后再看有没有更新。"))));
    }
    emit checkFinished();
}

}  // namespace tivorel
