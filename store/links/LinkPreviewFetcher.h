#pragma once

#include "store/links/LinkPreviewStore.h"

#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

// Fetches a page and reads its preview: the title, summary and site name from the page's
// meta tags, and its picture, saved into the image folder. Each fetch has its own network
// session without cookies, a 10 s transfer time-out and a 20 s limit for the whole fetch.
namespace LinkPreviewFetcher {

using Done = std::function<void(const std::optional<LinkPreview>& preview)>;

// Calls done on the calling thread's event loop, with nothing when the page could not be
// fetched or read.
void fetch(const QString& address, const std::optional<QString>& imageDirectory, Done done);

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
