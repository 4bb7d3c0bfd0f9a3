#include "store/links/LinkAddressSupport.h"

#include "store/library/FileWorkspaceSupport.h"

#include <QUrl>
#include <QUrlQuery>

namespace tivorel {

namespace LinkAddressSupport {

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool holdsWhiteSpace(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

}  // namespace

std::optional<QString> normalizedAddress(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    // Strict parsing keeps the text as typed (QUrl would lower-case the host when printing).
    const QUrl strict(text, QUrl::StrictMode);
    if (strict.isValid() && isWebScheme(strict) && !strict.host().isEmpty())
        return text;
    const QUrl tolerant(text, QUrl::TolerantMode);
    if (tolerant.isValid() && isWebScheme(tolerant) && !tolerant.host().isEmpty() && !holdsWhiteSpace(text))
        return tolerant.toString(QUrl::FullyEncoded);

    if (!holdsWhiteSpace(text) && text.contains(u'.')) {
        const QUrl completed(QStringLiteral("https://") + text, QUrl::TolerantMode);
        if (completed.isValid() && !completed.host().isEmpty())
            return completed.toString(QUrl::FullyEncoded);
    }

    QUrl search(QString::fromLatin1(searchEndpoint));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QString::fromUtf8(QUrl::toPercentEncoding(text)));
    search.setQuery(query);
    if (!search.isValid())
        return std::nullopt;
    return search.toString(QUrl::FullyEncoded);
}

QString comparisonKey(const QString& address)
{
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || address.isEmpty())
        return address;
    // QUrl already keeps scheme and host in lower case.
    if (url.path() == QLatin1String("/"))
        url.setPath(QString());
    const QString key = url.toString(QUrl::FullyEncoded);
    return key.isEmpty() ? address : key;
}

}  // namespace LinkAddressSupport

bool VelmStore_LinkAddresses::linkStaysInside(const QString& item, const std::optional<QString>& libraryRoot)
{
    return FileWorkspaceSupport::linkStaysInside(item, libraryRoot);
}

}  // namespace tivorel
