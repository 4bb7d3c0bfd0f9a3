#include "canvas/cardview/logic/CardGlancePlate.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tivorel {

namespace {

// On screen: the label's wanted size, and the smallest that still reads.
constexpr double kGlanceLabelPixels = 12;
constexpr double kGlanceSmallestPixels = 7;
// About how many letters a line should hold before the type grows past the smallest size.
constexpr double kGlanceLettersAcross = 4;

QFont glanceFont(double pixelSize)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::ceil(pixelSize - 0.01))));
    font.setWeight(QFont::DemiBold);
    return font;
}

// Wraps the title into the room; the last line that fits takes the rest of the words,
// shortened with an ellipsis.
QStringList wrapped(const QString& title, const QFont& font, QSizeF room)
{
    const QFontMetricsF metrics(font);
    const int fitting = int(std::floor((room.height() + 0.01) / metrics.lineSpacing()));
    if (fitting < 1 || room.width() <= 0)
        return {};
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < fitting) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        const QString words = title.mid(line.textStart(), line.textLength()).trimmed();
        if (lines.size() + 1 == fitting && line.textStart() + line.textLength() < title.size()) {
            lines.append(metrics.elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, room.width()));
            break;
        }
        lines.append(words);
    }
    layout.endLayout();
    return lines;
}

}  // namespace

CardGlancePlate CardGlancePlate::layout(QSizeF plate, double scale, const QString& title)
{
    CardGlancePlate result;
    const double zoom = std::max(scale, 0.01);
    const double unit = 1.0 / zoom;
    const double w = plate.width();
    const double h = plate.height();
    const double shortSide = std::min(w, h);
    const double pad = std::min(shortSide * 0.12, 10 * unit);
    const double markSide = std::min(shortSide * 0.35, 14 * unit);
    const double gap = markSide * 0.3;
    const QRectF mark(pad, pad, markSide, markSide);
    result.mark = mark;
    const QString words = title.simplified();
    if (words.isEmpty() || w <= 0 || h <= 0)
        return result;

    // The title goes below the mark, beside it, or alone on the plate: wherever it reads
    // largest, up to the wanted size; the mark gives way only when it leaves the title too
    // little room.
    struct Choice {
        QRectF mark;
        QRectF room;
        QFont font;
    };
    const Choice choices[] = {
        {mark, QRectF(pad, mark.bottom() + gap, w - 2 * pad, h - mark.bottom() - gap - pad), {}},
        {mark, QRectF(mark.right() + gap, pad, w - mark.right() - gap - pad, h - 2 * pad), {}},
        {QRectF(), QRectF(pad, pad, w - 2 * pad, h - 2 * pad), {}},
    };
    // Line spacing grows with the type's size: measured once, it sizes every choice.
    const QFont reference = glanceFont(100);
    const double lineRatio = QFontMetricsF(reference).lineSpacing() / reference.pixelSize();
    std::optional<Choice> best;
    double bestScore = -1;
    for (Choice choice : choices) {
        if (choice.room.width() <= 0 || choice.room.height() <= 0)
            continue;
        // A narrow room takes a smaller type, so a few letters show rather than one; a low
        // one takes the type its height holds.
        const double narrowPixels = std::max(kGlanceSmallestPixels, choice.room.width() * zoom / kGlanceLettersAcross);
        QFont font = glanceFont(std::min(kGlanceLabelPixels, narrowPixels) * unit);
        if (font.pixelSize() * lineRatio > choice.room.height())
            font.setPixelSize(std::max(1, int(std::floor(choice.room.height() / lineRatio))));
        if (font.pixelSize() * zoom < kGlanceSmallestPixels - 0.05)
            continue;
        while (QFontMetricsF(font).lineSpacing() > choice.room.height() && font.pixelSize() > 1)
            font.setPixelSize(font.pixelSize() - 1);
        const double pixels = font.pixelSize() * zoom;
        if (pixels < kGlanceSmallestPixels - 0.05)
            continue;
        // A larger type wins; at the same size, room for more of the title, up to a few words.
        const double score = std::round(pixels) * 1000 + std::min(choice.room.width() * zoom, 8 * pixels);
        if (score > bestScore) {
            bestScore = score;
            choice.font = font;
            best = choice;
        }
    }
    if (!best)
        return result;
    result.mark = best->mark;
    result.font = best->font;
    result.lineHeight = QFontMetricsF(best->font).lineSpacing();
    result.lines = wrapped(words, best->font, best->room.size());
    result.text = QRectF(best->room.left(), best->room.top(), best->room.width(), result.lineHeight * double(result.lines.size()));
    return result;
}

}  // namespace tivorel
