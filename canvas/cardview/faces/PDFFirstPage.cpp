#include "canvas/cardview/faces/PDFFirstPage.h"

#include "platform/modules/PDFServices.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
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
    // The PDF library is loaded with the first page asked for; without it there is no picture
    // (the loader has said why).
    PDFServices* pdf = pdfServices();
    if (!pdf)
        return {};
    const PDFServices::FirstPage page = pdf->firstPage(path, longerEdge);
    return {page.image, page.pageCount};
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
