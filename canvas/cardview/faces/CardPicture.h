#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace tivorel {

// One picture a card face shows from a file: the path it wants, the picture it holds and the
// box that picture was decoded for (see CardPictureCache). It asks the shared cache for the
// size the face is drawn at; until the picture comes the face draws a placeholder, and a face
// that leaves the canvas lets go of its picture.
class CardPicture final
{
public:
    // A new path lets go of the old picture; the same path keeps it.
    void setPath(const std::optional<QString>& path);
    const std::optional<QString>& path() const { return m_path; }

    // Brings the held picture in line with a drawing size in device pixels. Asks the cache
    // when nothing fits: nothing held, a picture too small, or one much larger than needed.
    // `changed` runs on the main thread, only while `owner` exists, when a picture or a
    // failure arrived.
    void prepareFor(QSizeF deviceSize, QObject* owner, const std::function<void()>& changed);

    // The picture to draw: null until one arrives, and for a file that cannot be shown.
    const QImage& picture() const { return m_picture; }
    bool failed() const { return m_failed; }

    // Lets go of the picture and of what it waits for; the path stays.
    void release();

private:
    void arrived(quint64 generation, int box, const QImage& picture, const std::function<void()>& changed);

    std::optional<QString> m_path;
    QImage m_picture;
    int m_box = 0;
    int m_wantedBox = 0;
    bool m_failed = false;
    // Counts path changes and releases, so an answer to an earlier request is recognised.
    quint64 m_generation = 0;
};

}  // namespace tivorel
