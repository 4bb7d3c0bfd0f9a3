#include "canvas/cardview/faces/PDFFirstPage.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace tivorel::PDFFirstPage {

namespace {

// Shared by every card and written from the rendering workers. A page of 900 pixels is about
// 2.5 MB, so the cache keeps the pages of a large canvas but not of every PDF ever shown.
struct PageCache
{
    QMutex mutex;
    QCache<QString, Page> pages{64};
};

PageCache& pageCache()
{
    static PageCache* cache = new PageCache;  // never destroyed: workers may still finish at exit
    return *cache;
}

}  // namespace

QString cacheKey(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return path + QLatin1Char('|') + QString::number(seconds, 'f', 3);
}

std::optional<Page> cached(const QString& path)
{
    PageCache& cache = pageCache();
    QMutexLocker lock(&cache.mutex);
    if (const Page* page = cache.pages.object(cacheKey(path)))
        return *page;
    return std::nullopt;
}

Page render(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    const double scale = longerEdge / std::max(1.0, std::max(points.width(), points.height()));
    const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                     std::max(1, int(std::lround(points.height() * scale))));
    QImage image = document.render(0, size);
    if (image.isNull())
        return {};
    // Pages without a painted background are transparent; paper is white.
    QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        p.drawImage(0, 0, image);
    }
    return {paper, document.pageCount()};
}

void load(const QString& path, QObject* context, std::function<void(const Page&)> completion)
{
    if (std::optional<Page> hit = cached(path)) {
        completion(*hit);
        return;
    }
    QPointer<QObject> receiver(context);
    const QString key = cacheKey(path);
    QThreadPool::globalInstance()->start([path, key, receiver, completion = std::move(completion)] {
        Page page = render(path);
        if (!page.image.isNull()) {
            PageCache& cache = pageCache();
            QMutexLocker lock(&cache.mutex);
            cache.pages.insert(key, new Page(page));
        }
        // Handed back through the application object, which outlives every card; the card
        // itself may be gone by the time the page arrives.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [receiver, completion, page] {
            if (receiver)
                completion(page);
        }, Qt::QueuedConnection);
    });
}

}  // namespace tivorel::PDFFirstPage
