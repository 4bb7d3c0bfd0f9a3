#include "canvas/cardview/faces/CoverCodePreview.h"

#include "app/Localization.h"
#include "writing/document/WritingText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace tivorel::CoverCodePreview {

namespace {

QString trimmedSpacesAndTabs(const QString& text)
{
    return WritingText::trimmedSpacesAndTabs(text).toString();
}

}  // namespace

QString source(const std::optional<QString>& language)
{
    const QString trimmed = trimmedSpacesAndTabs(language.value_or(QString()));
    if (trimmed.isEmpty())
        return L(QStringLiteral("代码"));
    return L(QStringLiteral("代码")) + QStringLiteral(" · ") + trimmed;
}

double boxHeight(int lines)
{
    return 2 * padding + lines * line;
}

void draw(QPainter& p, const QStringList& lines, QPointF at, double width, const QColor& ink)
{
    if (lines.isEmpty() || width <= 2 * padding)
        return;
    const QRectF box(at, QSizeF(width, boxHeight(int(lines.size()))));
    QColor tint = ink;
    tint.setAlphaF(0.04);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(box, radius, radius);

    const QRectF text = box.adjusted(padding, padding, -padding, -padding);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(fontSize);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    // The pen fades over the last points of the text area, so a long line thins out rather
    // than stopping at a hard edge; the box's tint stays whole beneath it.
    QColor strong = ink;
    strong.setAlphaF(0.78);
    QColor gone = ink;
    gone.setAlphaF(0);
    QLinearGradient fading(QPointF(text.right() - fade, 0), QPointF(text.right(), 0));
    fading.setColorAt(0, strong);
    fading.setColorAt(1, gone);
    p.setPen(QPen(QBrush(fading), 0));
    p.setClipRect(text);
    const double top = (line - 1.2 * fontSize) / 2;
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double y = text.top() + double(i) * line + top;
        p.drawText(QPointF(text.left(), y + metrics.ascent()), lines.at(i));
    }
    p.restore();
}

}  // namespace tivorel::CoverCodePreview
