#include "canvas/cardview/faces/CardPicture.h"

#include "canvas/cardview/faces/CardPictureCache.h"

#include <QObject>

#include <algorithm>

namespace tivorel {

void CardPicture::setPath(const std::optional<QString>& path)
{
    if (path == m_path)
        return;
    m_path = path;
    release();
}

void CardPicture::release()
{
    m_picture = QImage();
    m_box = 0;
    m_wantedBox = 0;
    m_failed = false;
    ++m_generation;
}

void CardPicture::prepareFor(QSizeF deviceSize, QObject* owner, const std::function<void()>& changed)
{
    const int box = CardPictureCache::boxFor(deviceSize);
    if (!m_path || m_failed || box <= 0)
        return;
    // A picture up to two steps larger than needed is kept, so a small zoom back and forth
    // decodes nothing; so is one smaller than its box, which is as large as it gets.
    const bool whole = std::min(m_picture.width(), m_picture.height()) < m_box;
    const bool fits = !m_picture.isNull() && (m_box >= box || whole) && m_box <= 2 * box;
    if (fits || m_wantedBox == box)
        return;
    const quint64 generation = m_generation;
    const CardPictureCache::Answer answer = CardPictureCache::shared().request(
        *m_path, box, owner,
        [this, generation, box, changed](const QImage& picture) { arrived(generation, box, picture, changed); });
    switch (answer.status) {
    case CardPictureCache::Status::ready:
        m_picture = answer.picture;
        m_box = box;
        m_wantedBox = 0;
        break;
    case CardPictureCache::Status::failed:
        m_picture = QImage();
        m_box = 0;
        m_wantedBox = 0;
        m_failed = true;
        break;
    case CardPictureCache::Status::waiting:
        m_wantedBox = box;
        if (m_picture.isNull() && !answer.picture.isNull()) {
            m_picture = answer.picture;
            m_box = answer.box;
        }
        break;
    }
}

void CardPicture::arrived(quint64 generation, int box, const QImage& picture, const std::function<void()>& changed)
{
    if (generation != m_generation)
        return;
    if (picture.isNull()) {
        m_picture = QImage();
        m_box = 0;
        m_wantedBox = 0;
        m_failed = true;
    } else if (box == m_wantedBox || m_picture.isNull()) {
        // An answer to an earlier, smaller request still beats the placeholder.
        m_picture = picture;
        m_box = box;
        if (box == m_wantedBox)
            m_wantedBox = 0;
    } else {
        return;
    }
    if (changed)
        changed();
}

}  // namespace tivorel
