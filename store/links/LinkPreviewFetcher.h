#pragma once

#include "store/links/LinkPreviewStore.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tivorel {

// Fetches a page and reads its preview: the title, summary and site name from the page's
// meta tags, and its picture, saved into the image folder. Requests send and keep no cookies,
// have a 10 s transfer time-out and a 20 s limit for the whole fetch.
namespace LinkPreviewFetcher {

using Done = std::function<void(const std::optional<LinkPreview>& preview)>;

// Calls done on the calling thread's event loop, with nothing when the page could not be
// fetched or read. The requests go through the network session given, which must outlive
// the fetch (done is not called when it goes first).
void fetch(QNetworkAccessManager& network, const QString& address, const std::optional<QString>& imageDirectory,
           Done done);

// The preview of a page's HTML (address: the page's address, for relative picture links);
// the picture is left for the caller to fetch, named in imageURL.
struct Parsed
{
    LinkPreview preview;
    std::optional<QUrl> imageURL;
};
std::optional<Parsed> parse(const QByteArray& html, const QUrl& address);

}  // namespace LinkPreviewFetcher

}  // namespace tivorel
