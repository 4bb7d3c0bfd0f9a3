#include "app/BuildIdentity.h"

#include <QDir>

#ifndef TIVOREL_BUILD_CHANNEL
#define TIVOREL_BUILD_CHANNEL ""
#endif
#ifndef TIVOREL_BUNDLE_ID
#define TIVOREL_BUNDLE_ID "kestrune.app"
#endif

namespace tivorel {

std::optional<QString> BuildIdentity::channel()
{
    const QString value = QStringLiteral(TIVOREL_BUILD_CHANNEL);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString BuildIdentity::bundleID()
{
    return QStringLiteral(TIVOREL_BUNDLE_ID);
}

std::optional<QString> BuildIdentity::ownStorage(const std::optional<QString>& channel,
                                                 const std::optional<QString>& bundleID,
                                                 const QProcessEnvironment& environment,
                                                 const std::optional<QString>& applicationSupport)
{
    if (!channel || *channel != QLatin1String("test"))
        return std::nullopt;
    if (!environment.value(QStringLiteral("TIVOREL_STORAGE_DIR")).isEmpty())
        return std::nullopt;
    if (!bundleID || bundleID->isEmpty() || *bundleID == QLatin1String(releaseBundleID))
        return std::nullopt;
    if (!applicationSupport || applicationSupport->isEmpty())
        return std::nullopt;
    return QDir(*applicationSupport).filePath(*bundleID + QStringLiteral("/storage"));
}

bool BuildIdentity::isWearingTheOfficialName(const std::optional<QString>& channel, const QString& bundleID)
{
    return channel && *channel == QLatin1String("test") && bundleID == QLatin1String(releaseBundleID);
}

}  // namespace tivorel
