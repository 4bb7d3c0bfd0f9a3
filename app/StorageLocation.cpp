#include "app/StorageLocation.h"

#include "app/BuildIdentity.h"

#include <QDir>
#include <QStandardPaths>

namespace tivorel {

QString StorageLocation::expandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

std::optional<QString> StorageLocation::storageOverride(const QProcessEnvironment& environment)
{
    const QString applicationSupport = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const auto own = BuildIdentity::ownStorage(
        BuildIdentity::channel(), BuildIdentity::bundleID(), environment,
        applicationSupport.isEmpty() ? std::nullopt : std::optional<QString>(applicationSupport));
    if (own) {
        QDir().mkpath(*own);
        return own;
    }
    const QString value = environment.value(QStringLiteral("TIVOREL_STORAGE_DIR"));
    if (value.isEmpty())
        return std::nullopt;
    const QString folder = QDir::cleanPath(QDir(expandTilde(value)).absolutePath());
    QDir().mkpath(folder);
    return folder;
}

QString StorageLocation::defaultDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kestrune"));
}

QString StorageLocation::dataFolder(const QProcessEnvironment& environment)
{
    return storageOverride(environment).value_or(defaultDataFolder());
}

QString StorageLocation::libraryRootFor(const QString& storageOverride)
{
    return QDir(storageOverride).filePath(QStringLiteral("Library"));
}

}  // namespace tivorel
