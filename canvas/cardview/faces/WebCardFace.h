#pragma once

#include "canvas/cardview/logic/WebCardContent.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace tivorel {

// The drawn face of a link card: the page's picture, or a tinted cover carrying the title;
// the title; one line (note, quote, summary or status); the site's mark and host; and how far
// the page was read. Sizes are in card units.
class WebCardFace final
{
public:
    struct Layout
    {
        QRectF cover;
        bool hasPicture = false;
        std::optional<QRectF> title;  // only with a picture: without one the cover carries it
        std::optional<QRectF> line;
        QRectF source;
        std::optional<QRectF> progress;
        bool operator==(const Layout&) const = default;
    };

    // What the source line says besides the host.
    struct Source
    {
        std::optional<QString> agentNote;
        bool conflictMarked = false;
        bool clashMarked = false;
        bool operator==(const Source&) const = default;
    };

    static constexpr double titleLine = 18;
    static constexpr double bandTitleLine = 20;
    static constexpr double lineHeight = 16;
    static constexpr double sourceHeight = 16;
    // Narrower faces show no note, quote, summary or status line.
    static constexpr double smallBelow = 220;
    static constexpr double insetX = 12;
    static constexpr double insetY = 10;
    static constexpr double cornerRadius = 12;

    static QFont titleFont();
    static QFont bandTitleFont();
    static QFont lineFont();
    static QFont sourceFont();
    static QColor accent();

    // "Getting a preview…" while loading, "Preview unavailable" once given up, else empty.
    static QString statusLine(const WebCardContent& content);
    // Lines a text takes wrapped at a width in a font (0 for an empty text or no width).
    static int measuredLines(const QString& text, const QFont& font, double width, double lineHeight);

    static Layout layout(QSizeF size, const WebCardContent& content, bool hasPicture);
    // `picture` and `icon` may be null: the tinted cover and the host's monogram stand in.
    static void draw(QPainter& painter, QSizeF size, const WebCardContent& content, const QImage& picture,
                     const QImage& icon, const Source& source);

    // A steady colour for a host, and the letter that marks it without an icon.
    static QColor siteTint(const QString& host);
    static QString monogram(const QString& host);
};

}  // namespace tivorel
