#pragma once

#include "platform/Timestamp.h"
#include "store/core/AppNotice.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace tivorel {

class VelmStore;

// What the update feed says about the newest version.
struct UpdateManifest
{
    QString version;
    qint64 build = 0;
    QString url;
    std::optional<QString> notes;

    bool operator==(const UpdateManifest&) const = default;
    // A JSON object with `version`, `build` and `url`, and optionally `notes`; none otherwise.
    static std::optional<UpdateManifest> fromJson(const QByteArray& bytes);
};

// Looks for a newer version in a small JSON feed, at most once a day unless the person asks,
// and tells the outcome through the store's notice. Installing is left to the package manager.
class UpdateCheck final : public QObject
{
    Q_OBJECT

public:
    static constexpr Timestamp checkSpacing = 86400;
    static constexpr int transferTimeoutMs = 12000;
    static constexpr qint64 maxFeedBytes = 256 * 1024;
    // The settings key naming the feed address; the build's own feed is used without it.
    static inline const QString feedSettingKey = QStringLiteral("updateFeedURL");

    explicit UpdateCheck(VelmStore& store, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Returns at once; the feed is read in the background and answered on the main thread.
    // A forced check always goes out and always says how it ended.
    void checkForUpdates(bool force);

    QString runningVersion() const;
    qint64 runningBuild() const;

    // Only https addresses are feeds.
    static std::optional<QUrl> feedURL(const QString& setting);
    static bool shouldCheck(Timestamp now, std::optional<Timestamp> lastCheck, bool enabled, bool force);
    // Version strings compared number by number, a missing number counting as 0: -1, 0 or 1.
    static int compare(const QString& a, const QString& b);
    // A build number written in decimal (an optional sign allowed); 0 for anything else.
    static qint64 parseBuild(const QString& text);
    static bool isNewer(const UpdateManifest& manifest, qint64 runningBuild, const QString& runningVersion);
    static AppNotice notice(const UpdateManifest& manifest, const QString& currentVersion);

    // Tests point the check at a fake feed on this computer; only a loopback address is taken.
    bool useLoopbackFeedForTesting(const QUrl& url);
    void setRunningForTesting(const QString& version, qint64 build);

signals:
    // A check that went out has ended (whatever it found).
    void checkFinished();

private:
    std::optional<QUrl> configuredFeed() const;
    void finish(const std::optional<UpdateManifest>& manifest, bool force, qint64 runningBuild,
                const QString& runningVersion);

    VelmStore& m_store;
    QNetworkAccessManager* m_network;
    std::optional<QUrl> m_testFeed;
    std::optional<QString> m_testVersion;
    std::optional<qint64> m_testBuild;
};

}  // namespace tivorel
