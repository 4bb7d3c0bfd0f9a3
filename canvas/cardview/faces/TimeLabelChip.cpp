#include "canvas/cardview/faces/TimeLabelChip.h"

#include "canvas/cardview/faces/CardSymbolImages.h"
#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/faces/TextCardFaceStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tivorel::TimeLabelChip {

namespace {

constexpr double kSymbolLeft = 7;
constexpr double kSymbolSide = 10;
constexpr double kTextLeft = kSymbolLeft + kSymbolSide + 4;
constexpr double kTextRight = 7;

}  // namespace

QFont font()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

double width(const TimeLabel& label, bool iconOnly)
{
    if (iconOnly)
        return iconOnlyWidth;
    return std::ceil(TextCardFaceStyle::textWidth(font(), label.text)) + kTextLeft + kTextRight;
}

void draw(QPainter& painter, const TimeLabel& label, QPointF at, bool dark, bool iconOnly)
{
    const TimeLabel::Colors colors = label.colors(dark);
    const QRectF chip(at, QSizeF(width(label, iconOnly), TimeLabel::height));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.fill);
    painter.drawRoundedRect(chip, TimeLabel::height / 2, TimeLabel::height / 2);
    const QRectF symbol(chip.left() + kSymbolLeft, chip.center().y() - kSymbolSide / 2, kSymbolSide, kSymbolSide);
    if (const std::optional<QImage> clock = CardSymbolImages::tool(QStringLiteral("clock"), kSymbolSide)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(symbol, CardSymbolImages::tinted(*clock, colors.ink));
    }
    if (!iconOnly) {
        painter.setFont(font());
        painter.setPen(colors.ink);
        FaceTextLine::draw(painter, QRectF(chip.left() + kTextLeft, chip.top(), chip.width() - kTextLeft, chip.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    painter.restore();
}

}  // namespace tivorel::TimeLabelChip
