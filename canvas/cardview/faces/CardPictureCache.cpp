#include "canvas/cardview/faces/CardPictureCache.h"

#include "store/library/FileWorkspaceSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

// Each step is about half again the one before, so a picture is at most half as large again
// (on each side) as the card it covers.
constexpr int kBoxes[] = {64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, CardPictureCache::largestBox};

// Enough for the largest source the cache decodes, at four bytes a pixel, for formats that are
// decoded whole before they are made smaller.
constexpr int kDecodingMegabytes = int(CardPictureCache::largestSourcePixels * 4 / (1024 * 1024)) + 1;

// A failed file is remembered so a face drawn again does not read it again; the list is
// emptied when it grows past this, which costs at most one more attempt per file.
constexpr qsizetype kUnreadableRemembered = 4096;

// Drawn many times a second while the canvas moves: kept in the formats the painter draws
// without converting.
QImage drawable(QImage picture)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

// The factor that makes a picture of this size cover the box, without enlarging it and within
// the pixel limit.
double coverFactor(QSize size, int box)
{
    const double shorter = std::min(size.width(), size.height());
    const double pixels = double(size.width()) * double(size.height());
    return std::min({1.0, box / shorter, std::sqrt(double(CardPictureCache::largestPicturePixels) / pixels)});
}

}  // namespace

CardPictureCache& CardPictureCache::shared()
{
    // Owned by the application object, so its decoders are stopped before the application goes.
    static QPointer<CardPictureCache> cache;
    if (!cache)
        cache = new CardPictureCache(QCoreApplication::instance());
    return *cache;
}

CardPictureCache::CardPictureCache(QObject* parent)
    : QObject(parent)
{
    m_pictures.setMaxCost(byteBudget);
    // A few decoders: enough to fill a screen of pictures quickly, few enough that the largest
    // sources decoded at once stay within reason.
    m_decoders.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

CardPictureCache::~CardPictureCache()
{
    m_decoders.clear();
    m_decoders.waitForDone();
}

int CardPictureCache::boxFor(QSizeF deviceSize)
{
    const double longer = std::max(deviceSize.width(), deviceSize.height());
    if (!(longer > 0))
        return 0;
    for (const int box : kBoxes) {
        if (box >= longer)
            return box;
    }
    return largestBox;
}

CardPictureCache::Answer CardPictureCache::request(const QString& path, int box, QObject* receiver,
                                                   std::function<void(const QImage&)> arrived)
{
    // The file's time and size are part of the key, so a picture changed on disk is read again.
    const QFileInfo file(path);
    if (path.isEmpty() || box <= 0 || !file.exists())
        return {};
    Key key{path, file.lastModified().toMSecsSinceEpoch(), file.size(), 0};
    if (m_unreadable.contains(key))
        return {};
    key.box = box;
    if (const QImage* picture = m_pictures.object(key))
        return {Status::ready, *picture, box};

    Answer answer{Status::waiting, {}, 0};
    // Meanwhile, the same picture at the nearest box the cache holds.
    int nearest = 0;
    for (const int other : kBoxes) {
        Key otherKey = key;
        otherKey.box = other;
        if (const QImage* picture = m_pictures.object(otherKey);
            picture && (!nearest || std::abs(other - box) < std::abs(nearest - box))) {
            nearest = other;
            answer.picture = *picture;
            answer.box = other;
        }
    }

    auto waiting = m_waiters.find(key);
    const bool underWay = waiting != m_waiters.end();
    if (!underWay)
        waiting = m_waiters.insert(key, {});
    waiting->append({receiver, std::move(arrived)});
    if (!underWay) {
        ++m_decodingsStarted;
        m_decoders.start([this, key] {
            std::optional<QImage> picture = decode(key.path, key.box);
            // The cache outlives every decoding: its destructor waits for them.
            QMetaObject::invokeMethod(
                this, [this, key, picture = std::move(picture)] { finish(key, picture); }, Qt::QueuedConnection);
        });
    }
    return answer;
}

void CardPictureCache::finish(const Key& key, const std::optional<QImage>& picture)
{
    if (picture) {
        m_pictures.insert(key, new QImage(*picture), picture->sizeInBytes());
    } else {
        if (m_unreadable.size() >= kUnreadableRemembered)
            m_unreadable.clear();
        Key file = key;
        file.box = 0;
        m_unreadable.insert(file, true);
    }
    const QList<Waiter> waiters = m_waiters.take(key);
    const QImage result = picture.value_or(QImage());
    for (const Waiter& waiter : waiters) {
        if (waiter.receiver && waiter.arrived)
            waiter.arrived(result);
    }
}

std::optional<QImage> CardPictureCache::decode(const QString& path, int box)
{
    // Judged by its type before it is opened: a FIFO would block the decoder until written to.
    if (box <= 0 || !FileWorkspaceSupport::isRegularFile(path))
        return std::nullopt;
    QImageReader reader(path);
    return decodeWith(reader, box);
}

std::optional<QImage> CardPictureCache::decode(const QByteArray& bytes, int box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return decodeWith(reader, box);
}

std::optional<QImage> CardPictureCache::decodeWith(QImageReader& reader, int box)
{
    if (box <= 0)
        return std::nullopt;
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodingMegabytes);
    // The size is read from the header, before anything is decoded.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.isEmpty() || qint64(size.width()) * size.height() > largestSourcePixels)
            return std::nullopt;
        // Applied before the orientation turns the picture; covering a square does not mind.
        if (const double factor = coverFactor(size, box); factor < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * factor))),
                                       std::max(1, int(std::lround(size.height() * factor)))));
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    // A format that could not tell its size is made smaller after decoding.
    if (!size.isValid()) {
        if (qint64(picture.width()) * picture.height() > largestSourcePixels)
            return std::nullopt;
        if (const double factor = coverFactor(picture.size(), box); factor < 1)
            picture = picture.scaled(std::max(1, int(std::lround(picture.width() * factor))),
                                     std::max(1, int(std::lround(picture.height() * factor))),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return drawable(std::move(picture));
}

QSize CardPictureCache::uprightSize(QImageReader& reader, QSize decoded)
{
    reader.setAutoTransform(true);
    QSize natural = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        natural.transpose();
    return natural.isValid() && !natural.isEmpty() ? natural : decoded;
}

}  // namespace tivorel
