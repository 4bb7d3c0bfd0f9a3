#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class QImageReader;

namespace tivorel {

// Pictures of files for card faces, decoded away from the main thread at the size they are
// drawn and kept in one cache that every card view shares.
//
// A picture is decoded to cover a square "box" of device pixels: its shorter side is the box
// (never more than the file's own size, never more pixels than `largestPicturePixels`), so it
// covers a card of that size whatever the picture's proportions. Boxes come from a short
// ladder: cards of similar sizes share one picture, and a card drawn larger after a zoom asks
// for the next box up. The cache is keyed by the file's path, its modification time and size,
// and the box; it holds up to `byteBudget` bytes and drops the least recently used pictures
// beyond that. A file that cannot be read as a picture is remembered as such until it changes.
//
// Everything here runs on the main thread except the decoding itself.
class CardPictureCache final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype byteBudget = 96 * 1024 * 1024;
    static constexpr int largestBox = 2048;
    // A decoded picture has at most this many pixels (16 MiB at four bytes a pixel).
    static constexpr qint64 largestPicturePixels = qint64(largestBox) * largestBox;
    // A file that says it is larger than this is not decoded at all: decoding such a picture
    // (or a file that only claims to be one) could take gigabytes before it is made smaller.
    static constexpr qint64 largestSourcePixels = 100'000'000;

    // The one cache, made on first use and gone with the application object.
    static CardPictureCache& shared();

    // The box for a picture drawn at a size in device pixels: the smallest box on the ladder
    // that covers the longer side, at most `largestBox`; 0 for an empty size.
    static int boxFor(QSizeF deviceSize);

    enum class Status { ready, waiting, failed };
    struct Answer
    {
        Status status = Status::failed;
        // Ready: the picture for the box. Waiting: a picture of the same file for another box
        // already in the cache, to show meanwhile, or none.
        QImage picture;
        int box = 0;  // the box `picture` was decoded for
    };

    // The picture of a file for a box. Ready when the cache holds it. Failed when the file is
    // missing or known to be unreadable. Otherwise decoding starts, or joins a decoding of the
    // same picture already under way, and `arrived` runs later on the main thread with the
    // picture, or a null image when the file could not be read, but only while `receiver`
    // still exists.
    Answer request(const QString& path, int box, QObject* receiver, std::function<void(const QImage&)> arrived);

    // What the worker does: the picture of a file covering a box, turned as its orientation
    // says. None for anything but a regular file, a file that is no picture, or one larger
    // than `largestSourcePixels`.
    static std::optional<QImage> decode(const QString& path, int box);
    // The same for a picture's bytes, such as a download.
    static std::optional<QImage> decode(const QByteArray& bytes, int box);
    // The size the picture stands at once turned upright, from its header; `decoded` when the
    // header does not say.
    static QSize uprightSize(QImageReader& reader, QSize decoded);

    // Counts, for tests and benchmarks.
    qsizetype bytesHeld() const { return m_pictures.totalCost(); }
    int decodingsStarted() const { return m_decodingsStarted; }
    bool isDecoding() const { return !m_waiters.isEmpty(); }

private:
    explicit CardPictureCache(QObject* parent);
    ~CardPictureCache() override;

    struct Key
    {
        QString path;
        qint64 modified = 0;
        qint64 size = 0;
        int box = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.path, key.modified, key.size, key.box);
        }
    };
    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QImage&)> arrived;
    };

    void finish(const Key& key, const std::optional<QImage>& picture);
    static std::optional<QImage> decodeWith(QImageReader& reader, int box);

    QThreadPool m_decoders;
    QCache<Key, QImage> m_pictures;
    QHash<Key, QList<Waiter>> m_waiters;
    // Files that could not be read, keyed with box 0.
    QHash<Key, bool> m_unreadable;
    int m_decodingsStarted = 0;
};

}  // namespace tivorel
