#include "canvas/cardview/faces/HTMLCardFace.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CoverMetrics.h"
#include "store/files/HTMLText.h"

#include <QCache>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

// Titles and the scripts mark come from the start of the file; a page's head is far shorter.
constexpr qint64 kTitleBytes = 200'000;

// Pictures of file versions, shared by every face. Bounded by memory, counted in kilobytes, so
// a canvas of many pages cannot hold pictures without end; a dropped one is taken again.
QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> cache(256 * 1024);
    return cache;
}

int costOf(const QImage& image)
{
    return std::max(1, int(image.sizeInBytes() / 1024));
}

QString fileNameWithoutExtension(const QString& filePath)
{
    return QFileInfo(filePath).completeBaseName();
}

// Up to `maxLines` lines of `text` wrapped at `width`, the last one cut with an ellipsis when
// more would follow.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

QString HTMLCardFace::versionKey(const QString& filePath)
{
    const QDateTime modified = QFileInfo(filePath).lastModified();
    const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return filePath + QLatin1Char('@') + QString::number(seconds, 'f', 3);
}

QString HTMLCardFace::titleOf(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fileNameWithoutExtension(filePath);
    const QByteArray head = file.read(kTitleBytes);
    if (head.isEmpty())
        return fileNameWithoutExtension(filePath);
    // Invalid sequences become replacement characters; a cut at the end costs one character.
    const QString text = QString::fromUtf8(head);
    static const QRegularExpression title(QStringLiteral(R"(<title[^>]*>([\s\S]*?)</title\s*>)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression heading(QStringLiteral(R"(<h1[^>]*>([\s\S]*?)</h1\s*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral(R"(<[^>]+>)"));
    for (const QRegularExpression* re : {&title, &heading}) {
        const QRegularExpressionMatch match = re->match(text);
        if (!match.hasMatch())
            continue;
        QString found = match.captured(0);
        found.remove(anyTag);
        found = HTMLText::decodeEntities(found).trimmed();
        if (!found.isEmpty())
            return found;
    }
    return fileNameWithoutExtension(filePath);
}

void HTMLCardFace::show(const QString& filePath, const QUuid& cardID, QObject* context,
                        const PictureTaker& takePicture, std::function<void()> changed)
{
    const QString key = versionKey(filePath);
    if (m_shownKey != key) {
        m_shownKey = key;
        const QImage* kept = pictures().object(key);
        m_picture = kept ? *kept : QImage();
        m_failedToPicture = false;
        m_askedForPicture = false;
        m_title = titleOf(filePath);
        m_hasScripts = false;
        if (QFile file(filePath); file.open(QIODevice::ReadOnly)) {
            // Only text that is wholly UTF-8 is looked at for scripts.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(file.read(kTitleBytes));
            if (!decoder.hasError())
                m_hasScripts = HTMLText::holdsScripts(text);
        }
        if (changed)
            changed();
    }
    // Asked once per version, as soon as there is someone to take the picture: a face may be
    // shown before its card is connected to the host.
    if (!m_picture.isNull() || m_askedForPicture || !takePicture)
        return;
    m_askedForPicture = true;
    QPointer<QObject> owner(context);
    // The face lives as long as its owner, so the owner's pointer guards this one.
    takePicture(cardID, filePath, context, [this, owner, key, changed](const QImage& image) {
        if (!owner || m_shownKey != key)
            return;
        if (image.isNull()) {
            m_failedToPicture = true;
        } else {
            m_picture = image;
            pictures().insert(key, new QImage(image), costOf(image));
        }
        if (changed)
            changed();
    });
}

std::optional<HTMLCardFace::Layout> HTMLCardFace::layout(QSizeF size, double titleHeight, QSizeF picture)
{
    using namespace CoverMetrics;
    const double width = size.width() - 2 * padding;
    if (width <= 40 || size.height() <= 60)
        return std::nullopt;
    Layout result;
    result.kicker = QRectF(padding, padding, width, metaLine);
    result.titleLines = size.height() < compactBelow ? 1 : 2;
    const double titleTop = padding + metaLine + gap;
    const double titleHigh = std::min(result.titleLines * titleLine, std::ceil(titleHeight));
    result.title = QRectF(padding, titleTop, width, titleHigh);
    const double top = titleTop + titleHigh + gap;
    QRectF area(padding, top, width, size.height() - top - padding);
    if (area.height() <= 30)
        return result;
    if (picture.width() > 0 && picture.height() > 0) {
        const double scale = width / picture.width();
        const double drawn = std::min(picture.height() * scale, area.height());
        area.setHeight(drawn);
        result.pictureSource = QRectF(0, 0, picture.width(), drawn / scale);
    }
    result.pictureArea = area;
    return result;
}

void HTMLCardFace::paint(QPainter& p, const QRectF& area, const Style& style) const
{
    using namespace CoverMetrics;
    const double width = area.width() - 2 * padding;
    const QStringList titleLines = wrappedLines(m_title, style.titleFont, std::max(1.0, width),
                                                area.height() < compactBelow ? 1 : 2);
    const std::optional<Layout> plan =
        layout(area.size(), double(titleLines.size()) * titleLine, QSizeF(m_picture.size()));
    if (!plan)
        return;
    p.save();
    p.translate(area.topLeft());

    const QString kicker = m_hasScripts ? L(QStringLiteral("网页卡片 · 可以点")) : QStringLiteral("HTML");
    p.setFont(style.kickerFont);
    p.setPen(style.tertiaryInk);
    p.drawText(plan->kicker, Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(style.kickerFont).elidedText(kicker, Qt::ElideRight, plan->kicker.width()));

    p.setFont(style.titleFont);
    p.setPen(style.ink);
    for (int i = 0; i < std::min<qsizetype>(plan->titleLines, titleLines.size()); ++i) {
        const QRectF line(plan->title.left(), plan->title.top() + i * titleLine, plan->title.width(), titleLine);
        if (line.bottom() > plan->title.bottom() + 0.5)
            break;
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, titleLines.at(i));
    }

    if (plan->pictureArea) {
        const QRectF media = *plan->pictureArea;
        QPainterPath rounded;
        rounded.addRoundedRect(media, mediaRadius, mediaRadius);
        p.save();
        p.setClipPath(rounded);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(media, m_picture, plan->pictureSource);
        } else {
            QColor plate = style.label;
            plate.setAlphaF(0.04f);
            p.fillRect(media, plate);
            // While the picture is on its way the plate stays empty.
            if (m_failedToPicture) {
                p.setFont(style.metaFont);
                p.setPen(style.tertiaryInk);
                p.drawText(QRectF(media.left() + 12, media.top() + 10, media.width() - 24, metaLine),
                           Qt::AlignLeft | Qt::AlignTop, L(QStringLiteral("未能预览")));
            }
        }
        p.restore();
        QColor outline = style.label;
        outline.setAlphaF(0.08f);
        p.setPen(QPen(outline, 0.5));
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(media.adjusted(0.25, 0.25, -0.25, -0.25), mediaRadius, mediaRadius);
    }
    p.restore();
}

}  // namespace tivorel
