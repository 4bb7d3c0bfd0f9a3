#include "canvas/cardview/logic/CompactWebPictures.h"

#include "canvas/cardview/faces/CardPictureCache.h"
#include "store/net/CappedDownload.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace tivorel {

CompactWebPictures& CompactWebPictures::shared()
{
    // Owned by the application object, so its decoders are stopped before the application goes.
    static QPointer<CompactWebPictures> pictures;
    if (!pictures)
        pictures = new CompactWebPictures(QCoreApplication::instance());
    return *pictures;
}

CompactWebPictures::CompactWebPictures(QObject* parent)
    : QObject(parent)
    , m_pictures(byteBudget)
{
    m_decoders.setMaxThreadCount(2);
}

CompactWebPictures::~CompactWebPictures()
{
    for (const QPointer<CappedDownload>& download : std::as_const(m_loading))
        if (download)
            download->cancel();
    m_decoders.clear();
    m_decoders.waitForDone();
}

std::optional<QUrl> CompactWebPictures::webAddress(const QString& path)
{
    const QString trimmed = path.trimmed();
    const QString lower = trimmed.toLower();
    if (!lower.startsWith(u"http://") && !lower.startsWith(u"https://"))
        return std::nullopt;
    const QUrl url(trimmed);
    return CappedDownload::isWeb(url) ? std::optional(url) : std::nullopt;
}

std::optional<CompactWebPictures::Picture> CompactWebPictures::picture(const QUrl& address)
{
    if (const Picture* held = m_pictures.object(address))
        return *held;
    if (m_failed.contains(address) || m_loading.contains(address))
        return std::nullopt;
    // Marked as loading before it starts: a refused address answers on the next turn of the loop.
    m_loading.insert(address, nullptr);
    QPointer<CappedDownload> download = CappedDownload::start(
        CappedDownload::sharedNetwork(), {.url = address, .byteLimit = CappedDownload::pictureByteLimit},
        [this, address](const CappedDownload::Result& result) {
            if (result.ok())
                decode(address, result.bytes);
            else
                finish(address, std::nullopt);
        });
    if (m_loading.contains(address))
        m_loading[address] = download;
    return std::nullopt;
}

void CompactWebPictures::decode(const QUrl& address, const QByteArray& bytes)
{
    m_decoders.start([this, address, bytes] {
        std::optional<Picture> picture;
        if (std::optional<QImage> image = CardPictureCache::decode(bytes, decodeBox); image && !image->isNull()) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QSize natural = CardPictureCache::uprightSize(reader, image->size());
            picture = Picture{std::move(*image), natural};
        }
        // This object outlives every decoding: its destructor waits for them.
        QMetaObject::invokeMethod(
            this, [this, address, picture = std::move(picture)] { finish(address, picture); }, Qt::QueuedConnection);
    });
}

void CompactWebPictures::finish(const QUrl& address, const std::optional<Picture>& picture)
{
    m_loading.remove(address);
    if (!picture) {
        m_failed.insert(address);
        return;
    }
    m_pictures.insert(address, new Picture(*picture), qMax<qsizetype>(1, picture->image.sizeInBytes()));
    emit arrived(address);
}

}  // namespace tivorel
