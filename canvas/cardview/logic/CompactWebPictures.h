#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace tivorel {

class CappedDownload;

// Web pictures of notes' picture lines: fetched through the capped download, decoded away from
// the main thread and kept for the session by address, so a note typed into again shows them
// at once and asks the web only once. A picture that could not be fetched or read is not asked
// for again this session. Everything here runs on the main thread except the decoding.
class CompactWebPictures final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype byteBudget = 64 * 1024 * 1024;
    // Decoded for the same box as a note's pictures from the library.
    static constexpr int decodeBox = 1024;

    struct Picture
    {
        QImage image;
        QSize natural;  // the picture's own size, turned as its orientation says
    };

    // The one set of web pictures, made on first use and gone with the application object.
    static CompactWebPictures& shared();

    // The picture at a web address (http or https, nothing else) once it has arrived. The first
    // ask starts the download; `arrived` says when it is there.
    std::optional<Picture> picture(const QUrl& address);

    // The web address a picture line names, or none when it names no http or https address.
    static std::optional<QUrl> webAddress(const QString& path);

    bool isLoading(const QUrl& address) const { return m_loading.contains(address); }

signals:
    // A picture has arrived and can be shown (not sent for one that failed).
    void arrived(const QUrl& address);

private:
    explicit CompactWebPictures(QObject* parent);
    ~CompactWebPictures() override;

    void decode(const QUrl& address, const QByteArray& bytes);
    void finish(const QUrl& address, const std::optional<Picture>& picture);

    QThreadPool m_decoders;
    QCache<QUrl, Picture> m_pictures;
    QHash<QUrl, QPointer<CappedDownload>> m_loading;
    QSet<QUrl> m_failed;
};

}  // namespace tivorel
