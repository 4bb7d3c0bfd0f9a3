#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tivorel::CardLinks {

// The live page of a card loads only web addresses: http and https with a host.
std::optional<QUrl> livePageURL(const QString& address);

// Whether another application may be asked to open this: a web address, or a local file that
// lies inside the library folder (symbolic links resolved).
bool mayOpenExternally(const QUrl& url, const std::optional<QString>& libraryRoot);

// The site of a host for the per-site switches: lower-cased, a leading "www." and then a
// leading "m." removed, each only when more follows; none for an empty host.
std::optional<QString> siteOfHost(const QString& host);

// Host and path (no path when it is "/"), or the whole address when it has no host; at most
// 42 characters.
QString shortLinkLabel(const QString& address);

// Two addresses are the same page when these are equal: scheme and host lower-cased and a
// path of exactly "/" dropped; an address that does not parse is its own key.
QString comparisonKey(const QString& address);

}  // namespace tivorel::CardLinks
