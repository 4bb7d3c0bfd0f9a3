#include "canvas/cardview/logic/CardLinks.h"

#include "web/views/WebImageKeepSites.h"

#include <QFileInfo>
#include <QUrl>

namespace tivorel {

namespace CardLinks {

std::optional<QUrl> livePageURL(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

bool mayOpenExternally(const QUrl& url, const std::optional<QString>& libraryRoot)
{
    if (livePageURL(url.toString()))
        return true;
    if (!url.isLocalFile() || !libraryRoot || libraryRoot->isEmpty())
        return false;
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString root = QFileInfo(*libraryRoot).canonicalFilePath();
    if (file.isEmpty() || root.isEmpty())
        return false;
    return file.startsWith(root + QLatin1Char('/'));
}

std::optional<QString> siteOfHost(const QString& host)
{
    // One rule for what a site is, shared with the pages' keep-button switch.
    return WebImageKeepSites::site(host);
}

QString shortLinkLabel(const QString& address)
{
    const QUrl url(address);
    QString label = address;
    if (url.isValid() && !url.host().isEmpty())
        label = url.host() + (url.path() == u"/" ? QString() : url.path());
    return label.left(42);
}

QString comparisonKey(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        return address;
    QUrl key = url;
    key.setScheme(url.scheme().toLower());
    key.setHost(url.host().toLower());
    if (key.path() == u"/")
        key.setPath(QString());
    return key.toString();
}

}  // namespace CardLinks

}  // namespace tivorel
