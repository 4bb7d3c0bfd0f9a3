#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;
class QPainter;

namespace tivorel {

// The still face of an HTML card: a kicker that says whether the page holds scripts, the
// page's title, and a picture of the page taken once off screen. The page never runs on the
// canvas. Pictures are shared by every face under the file's path and modification time, so
// each version of a file is pictured once; a failure is not kept, so a later showing tries again.
class HTMLCardFace final
{
public:
    // Asks for a picture of the card's page; the answer comes on the main thread, a null
    // picture when there is none, and never once `context` is gone.
    using PictureTaker = std::function<void(const QUuid& cardID, const QString& filePath, QObject* context,
                                            std::function<void(const QImage&)> done)>;

    // Shows the file for the card. Cheap when the file's version is the one shown. A version
    // without a kept picture asks `takePicture` once; `changed` runs when the answer arrives.
    void show(const QString& filePath, const QUuid& cardID, QObject* context, const PictureTaker& takePicture,
              std::function<void()> changed);

    const QString& title() const { return m_title; }
    bool hasScripts() const { return m_hasScripts; }
    const QImage& picture() const { return m_picture; }
    bool failedToPicture() const { return m_failedToPicture; }

    // "path@seconds since 1970"; a file whose time cannot be read is keyed under 0.
    static QString versionKey(const QString& filePath);
    // The page's title, else its first heading, else the file name without its extension.
    static QString titleOf(const QString& filePath);

    struct Layout
    {
        QRectF kicker;
        QRectF title;
        int titleLines = 0;
        std::optional<QRectF> pictureArea;  // none when too low for a picture
        QRectF pictureSource;               // the part of the picture drawn, in its pixels
        bool operator==(const Layout&) const = default;
    };
    // Where things go in a face of `size` with a title `titleHeight` high at the inner width
    // and a picture of `picture` pixels (empty when there is none); none when the face is too
    // small to draw anything.
    static std::optional<Layout> layout(QSizeF size, double titleHeight, QSizeF picture);

    struct Style
    {
        QFont kickerFont;
        QFont titleFont;
        QFont metaFont;
        QColor ink;
        QColor tertiaryInk;
        QColor label;
    };
    // Draws the face into `area`.
    void paint(QPainter& p, const QRectF& area, const Style& style) const;

private:
    std::optional<QString> m_shownKey;
    QString m_title;
    bool m_hasScripts = false;
    QImage m_picture;
    bool m_failedToPicture = false;
    bool m_askedForPicture = false;
};

}  // namespace tivorel
