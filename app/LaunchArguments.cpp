#include "app/LaunchArguments.h"

#include <QDir>

namespace tivorel {

namespace {
bool looksLikeUrl(const QString& argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !argument.startsWith(QLatin1Char('/'));
}
}  // namespace

QStringList absoluteLaunchArguments(const QStringList& arguments, const QString& workingFolder)
{
    QStringList result;
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (looksLikeUrl(argument))
            result.append(argument);
        else
            result.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument)));
    }
    return result;
}

QList<QUrl> urlsFromLaunchArguments(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        if (looksLikeUrl(argument))
            urls.append(QUrl(argument, QUrl::StrictMode));
        else
            urls.append(QUrl::fromLocalFile(argument));
    }
    return urls;
}

}  // namespace tivorel
