#include "canvas/cardview/faces/WebCardFace.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardEdgePictures.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/faces/RoundedRectPictures.h"
#include "canvas/cardview/logic/ConflictMark.h"

#include <QCache>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace tivorel {

namespace {

QFont webFacePixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

struct WrappedLinesKey
{
    QString text;
    QFont font;
    double width;
    bool operator==(const WrappedLinesKey&) const = default;
    friend size_t qHash(const WrappedLinesKey& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.font, key.width);
    }
};

// The lines of a text wrapped at a width, each as the range of characters it holds. A face
// is measured and drawn for every card on screen whenever it is redrawn, while its title and
// width rarely change; so the lines are kept once wrapped.
QList<std::pair<int, int>> wrappedLines(const QString& text, const QFont& font, double width)
{
    QList<std::pair<int, int>> lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    static QCache<WrappedLinesKey, QList<std::pair<int, int>>> known(2048);
    WrappedLinesKey key{text, font, width};
    if (const QList<std::pair<int, int>>* wrapped = known.object(key))
        return *wrapped;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    known.insert(std::move(key), new QList<std::pair<int, int>>(lines));
    return lines;
}

// A line cut to a width with an ellipsis, kept once cut like the wrapped lines above.
QString elidedLine(const QString& text, const QFont& font, double width)
{
    static QCache<WrappedLinesKey, QString> known(2048);
    WrappedLinesKey key{text, font, width};
    if (const QString* cut = known.object(key))
        return *cut;
    const QString cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    known.insert(std::move(key), new QString(cut));
    return cut;
}

// Draws a text from the top of a box in lines of a fixed height; the last line that fits ends
// in an ellipsis when more text follows. Nothing for a box 4 high or less.
void drawTextBlock(QPainter& p, const QString& text, const QFont& font, const QColor& colour, double lineHeight,
                   const QRectF& box)
{
    if (box.height() <= 4 || text.isEmpty() || box.width() <= 0)
        return;
    const QList<std::pair<int, int>> lines = wrappedLines(text, font, box.width());
    const int fitting = std::max(1, int(std::floor(box.height() / lineHeight + 0.001)));
    p.setFont(font);
    p.setPen(colour);
    for (int i = 0; i < lines.size() && i < fitting; ++i) {
        const bool last = i == fitting - 1 && i + 1 < lines.size();
        QString shown = last ? text.mid(lines[i].first) : text.mid(lines[i].first, lines[i].second);
        shown = shown.trimmed();
        if (last)
            shown = elidedLine(shown.simplified(), font, box.width());
        const double top = box.top() + i * lineHeight;
        FaceTextLine::draw(p, QRectF(box.left(), top, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

QColor webFaceAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

QFont WebCardFace::titleFont() { return webFacePixelFont(13, QFont::DemiBold); }
QFont WebCardFace::bandTitleFont() { return webFacePixelFont(15, QFont::DemiBold); }
QFont WebCardFace::lineFont() { return webFacePixelFont(12, QFont::Normal); }
QFont WebCardFace::sourceFont() { return webFacePixelFont(11, QFont::Normal); }
QColor WebCardFace::accent() { return CardTheme::pick(QColor(76, 123, 217), QColor(138, 169, 232)); }

QString WebCardFace::statusLine(const WebCardContent& content)
{
    if (content.isLoading)
        return L(QStringLiteral("正在获取预览…"));
    if (content.isUnavailable)
        return L(QStringLiteral("预览不可用"));
    return {};
}

int WebCardFace::measuredLines(const QString& text, const QFont& font, double width, double lineHeight)
{
    Q_UNUSED(lineHeight);
    return int(wrappedLines(text, font, width).size());
}

WebCardFace::Layout WebCardFace::layout(QSizeF size, const WebCardContent& content, bool hasPicture)
{
    const double w = size.width();
    const double h = size.height();
    const double textWidth = std::max(0.0, w - 2 * insetX);
    const double ideal = std::round((hasPicture ? 0.52 : 0.3) * w);
    const double reserve = hasPicture ? 2 * insetY + titleLine + 4 + sourceHeight : 40;
    const double coverHeight = std::max(0.0, std::min(ideal, h - reserve));
    Layout layout;
    layout.cover = QRectF(0, 0, w, coverHeight);
    layout.hasPicture = hasPicture;
    double y = coverHeight + insetY;
    const double sourceFloor = std::max(coverHeight, h - insetY - sourceHeight);

    if (hasPicture) {
        const int available = int((sourceFloor - 4 - y) / titleLine);
        const int measured = measuredLines(content.title, titleFont(), textWidth, titleLine);
        const int lines = (measured <= 0 || available < 2) ? 1 : std::min(measured, 2);
        layout.title = QRectF(insetX, y, textWidth, titleLine * lines);
        y += layout.title->height() + 4;
    }

    if (w >= smallBelow) {
        const WebCardContent::Line line = content.line();
        const QString text = line.kind == WebCardContent::LineKind::none ? statusLine(content) : line.text;
        if (!text.isEmpty()) {
            const double width = textWidth - (line.kind == WebCardContent::LineKind::quote ? 10 : 0);
            const int measured = width > 0 ? measuredLines(text, lineFont(), width, lineHeight) : 0;
            const int available = int((h - y - sourceHeight - insetY - 6) / lineHeight);
            if (available > 0) {
                layout.line = QRectF(insetX, y, textWidth, lineHeight * std::min(measured >= 2 ? 2 : 1, available));
                y += layout.line->height() + 6;
            }
        }
    }

    layout.source = QRectF(insetX, std::min(y, sourceFloor), textWidth, sourceHeight);
    if (content.readFraction)
        layout.progress = QRectF(0, coverHeight - 2, w, 2);
    return layout;
}

QColor WebCardFace::siteTint(const QString& host)
{
    // A hue from the host's bytes, so one site keeps its colour on every card.
    const QByteArray digest = QCryptographicHash::hash(host.toLower().toUtf8(), QCryptographicHash::Sha1);
    const int hue = (quint8(digest[0]) << 8 | quint8(digest[1])) % 360;
    return QColor::fromHsl(hue, 150, 110);
}

QString WebCardFace::monogram(const QString& host)
{
    for (const QChar c : host)
        if (c.isLetterOrNumber())
            return QString(c).toUpper();
    return QStringLiteral("•");
}

void WebCardFace::draw(QPainter& p, QSizeF size, const WebCardContent& content, const QImage& picture,
                       const QImage& icon, const Source& source)
{
    const bool hasPicture = !picture.isNull() && picture.width() > 0 && picture.height() > 0;
    const Layout layout = WebCardFace::layout(size, content, hasPicture);
    const bool dark = CardTheme::isDark();
    const QColor ink = CardTheme::ink();

    if (layout.cover.height() > 0) {
        p.save();
        const QRectF cover = layout.cover;
        // The card draws its face within its own rounded shape, whose top corners are the
        // cover's; a rectangle keeps the cover off the words below (a rounded clip of its own
        // would cost as much as the rest of the face).
        p.setClipRect(cover, Qt::IntersectClip);
        if (hasPicture) {
            const double scale = std::max(cover.width() / picture.width(), cover.height() / picture.height());
            const QSizeF drawn(picture.width() * scale, picture.height() * scale);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(cover.center().x() - drawn.width() / 2, cover.top(), drawn.width(), drawn.height()), picture);
            if (dark) {
                p.fillRect(cover, QColor(0, 0, 0, 46));
                // The cover's edge: its rounded top and sides.
                QPainterPath edge;
                const double r = std::min(cornerRadius, cover.height());
                edge.moveTo(cover.left(), cover.bottom());
                edge.lineTo(cover.left(), cover.top() + r);
                edge.quadTo(cover.topLeft(), QPointF(cover.left() + r, cover.top()));
                edge.lineTo(cover.right() - r, cover.top());
                edge.quadTo(cover.topRight(), QPointF(cover.right(), cover.top() + r));
                edge.lineTo(cover.bottomRight());
                edge.closeSubpath();
                p.setPen(QPen(CardTheme::warmWhite(0.1), 0.5));
                p.setBrush(Qt::NoBrush);
                p.drawPath(edge);
            }
        } else {
            // Cut to the rounded top corners here, so a card need not clip the whole face.
            CardEdgePictures::fillGround(p, size, cornerRadius, webFaceAlpha(siteTint(content.host), dark ? 0.16 : 0.08),
                                         cover.bottom());
            const QRectF band(insetX, cover.top() + 8, cover.width() - 24, cover.height() - 8 - 10);
            const int measured = measuredLines(content.title, bandTitleFont(), band.width(), bandTitleLine);
            const int lines = measured < 2 ? 1 : 2;
            const double height = std::min(lines * bandTitleLine, band.height());
            drawTextBlock(p, content.title, bandTitleFont(), ink, bandTitleLine,
                          QRectF(band.left(), band.bottom() - height, band.width(), height));
        }
        p.restore();
    }

    if (layout.title)
        drawTextBlock(p, content.title, titleFont(), ink, titleLine, *layout.title);

    if (layout.line) {
        const WebCardContent::Line line = content.line();
        switch (line.kind) {
        case WebCardContent::LineKind::note:
            drawTextBlock(p, line.text, lineFont(), CardTheme::secondaryInk(), lineHeight, *layout.line);
            break;
        case WebCardContent::LineKind::quote: {
            const QRectF bar(layout.line->left(), layout.line->top() + 1, 2, layout.line->height() - 2);
            p.setPen(Qt::NoPen);
            p.setBrush(accent());
            p.drawRoundedRect(bar, 1, 1);
            drawTextBlock(p, line.text, lineFont(), ink, lineHeight, layout.line->adjusted(10, 0, 0, 0));
            break;
        }
        case WebCardContent::LineKind::summary:
            drawTextBlock(p, line.text, lineFont(), CardTheme::tertiaryInk(), lineHeight, *layout.line);
            break;
        case WebCardContent::LineKind::none:
            drawTextBlock(p, statusLine(content), lineFont(), CardTheme::tertiaryInk(), lineHeight, *layout.line);
            break;
        }
    }

    // The source line: the site's mark, then the host with the notes that go before it.
    const QRectF mark(layout.source.left(), layout.source.center().y() - 7, 14, 14);
    p.save();
    if (!icon.isNull() && icon.width() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(mark, 4, 4);
        p.setClipPath(rounded, Qt::IntersectClip);
        p.fillRect(mark, Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(mark.adjusted(mark.width() * 0.06, mark.height() * 0.06, -mark.width() * 0.06, -mark.height() * 0.06), icon);
        p.setClipping(false);
        p.setPen(QPen(QColor(0, 0, 0, 20), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        RoundedRectPictures::draw(p, mark, 4, Qt::NoPen, siteTint(content.host));
        QFont letter = webFacePixelFont(std::max(1, int(std::lround(mark.height() * 0.58))), QFont::Bold);
        p.setFont(letter);
        p.setPen(Qt::white);
        FaceTextLine::draw(p, mark, Qt::AlignCenter, monogram(content.host));
    }
    p.restore();
    QString text = content.host;
    if (source.agentNote)
        text = *source.agentNote + QStringLiteral(" · ") + text;
    // Read from the left: the clash, the copy, the agent, then the site.
    if (source.conflictMarked)
        text = ConflictMark::note(size.width() < 200) + QStringLiteral(" · ") + text;
    if (source.clashMarked)
        text = ConflictMark::clashNote(size.width() < 200) + QStringLiteral(" · ") + text;
    const QRectF words(layout.source.left() + 20, layout.source.top(), std::max(0.0, layout.source.width() - 20),
                       layout.source.height());
    p.setFont(sourceFont());
    p.setPen(CardTheme::tertiaryInk());
    FaceTextLine::draw(p, words, Qt::AlignLeft | Qt::AlignVCenter, elidedLine(text, sourceFont(), words.width()));

    if (layout.progress && content.readFraction) {
        p.fillRect(*layout.progress, QColor(255, 255, 255, 89));
        p.fillRect(QRectF(layout.progress->topLeft(), QSizeF(layout.progress->width() * *content.readFraction, 2)), accent());
    }
}

}  // namespace tivorel
