#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

// The first page of a PDF as a picture, with the document's page count. Pages are rendered
// away from the main thread, once per file version: the cache key holds the modification
// time, so an edited file is rendered again.
namespace PDFFirstPage {

struct Page
{
    QImage image;       // null when the file could not be opened or has no first page
    int pageCount = 0;  // 0 whenever there is no picture
};

// The longer edge of a rendered page, in pixels.
inline constexpr int longerEdge = 900;

// "path|seconds since 1970"; a file whose time cannot be read is keyed under 0.
QString cacheKey(const QString& path);

// What the cache holds for the file as it is now, if anything.
std::optional<Page> cached(const QString& path);

// Delivers the page on the main thread: during the call on a cache hit, later otherwise. The
// completion is dropped when `context` is gone by then.
void load(const QString& path, QObject* context, std::function<void(const Page&)> completion);

// Renders synchronously; what the loader runs on a worker.
Page render(const QString& path);

}  // namespace PDFFirstPage

}  // namespace tivorel
