#include "canvas/cardview/faces/FaceTextLine.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace tivorel {

namespace {

struct FaceLineKey
{
    QString text;
    QFont font;
    int flags = 0;
    double width = 0;
    double height = 0;
    int dpiX = 0;
    int dpiY = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool operator==(const FaceLineKey&) const = default;
    friend size_t qHash(const FaceLineKey& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.font, key.flags, key.width, key.height, key.dpiX, key.dpiY,
                          int(key.direction));
    }
};

struct PreparedLine
{
    QTextLayout layout;
    QPointF offset;      // where the line is drawn from, relative to the box's top left
    bool clips = false;  // whether the line reaches out of its box and is cut at its edges
};

bool drawnTheOrdinaryWay(const QPainter& painter, int flags, const QString& text)
{
    constexpr int kept = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                         Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    if ((flags & ~kept) != 0 || painter.layoutDirection() == Qt::RightToLeft)
        return true;
    const QFont& font = painter.font();
    if (font.underline() || font.overline() || font.strikeOut())
        return true;
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// Lays the line out and places it in its box as QPainter::drawText does: the line's top on
// the leading rounded up to a whole pixel, its height the line's ascent and descent.
PreparedLine* prepare(const FaceLineKey& key, const QPaintDevice* device)
{
    auto* prepared = new PreparedLine;
    QTextLayout& layout = prepared->layout;
    layout.setText(key.text);
    layout.setFont(device ? QFont(key.font, device) : key.font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(key.direction);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const double leading = QFontMetricsF(layout.font()).leading();
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double height = 0;
    double width = 0;
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    if (!line.isValid())
        return prepared;
    double top = 0;
    if (key.flags & Qt::AlignBottom)
        top = key.height - height;
    else if (key.flags & Qt::AlignVCenter)
        top = (key.height - height) / 2;
    const double advance = line.horizontalAdvance();
    double left = 0;
    double boundsLeft = 0;
    if (key.flags & Qt::AlignRight) {
        left = key.width - advance;
        boundsLeft = key.width - width;
    } else if (key.flags & Qt::AlignHCenter) {
        left = (key.width - advance) / 2;
        boundsLeft = (key.width - width) / 2;
    }
    prepared->offset = QPointF(left, top);
    const QRectF bounds(boundsLeft, top, width, height);
    prepared->clips = !(key.flags & Qt::TextDontClip) && !QRectF(0, 0, key.width, key.height).contains(bounds);
    return prepared;
}

}  // namespace

void FaceTextLine::draw(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    if (drawnTheOrdinaryWay(painter, flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    const QPaintDevice* device = painter.device();
    FaceLineKey key{text,
                    painter.font(),
                    flags,
                    rect.width(),
                    rect.height(),
                    device ? device->logicalDpiX() : 0,
                    device ? device->logicalDpiY() : 0,
                    painter.layoutDirection()};
    // Enough for the lines of every face on a full screen, with room to pan.
    static QCache<FaceLineKey, PreparedLine> lines(4096);
    PreparedLine* prepared = lines.object(key);
    if (!prepared) {
        prepared = prepare(key, device);
        if (!lines.insert(key, prepared)) {  // the cache has let it go already
            painter.drawText(rect, flags, text);
            return;
        }
    }
    if (prepared->layout.lineCount() == 0)
        return;
    if (prepared->clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    prepared->layout.lineAt(0).draw(&painter, rect.topLeft() + prepared->offset);
    if (prepared->clips)
        painter.restore();
}

}  // namespace tivorel
