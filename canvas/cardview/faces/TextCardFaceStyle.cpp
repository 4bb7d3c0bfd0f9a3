#include "canvas/cardview/faces/TextCardFaceStyle.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QCache>
#include <QFontMetricsF>

#include <cmath>
#include <iterator>

namespace tivorel::TextCardFaceStyle {

namespace {

struct Hue
{
    double red, green, blue;
};
constexpr Hue kHues[] = {
    {0.24, 0.45, 0.90}, {0.16, 0.60, 0.42}, {0.52, 0.36, 0.86}, {0.85, 0.52, 0.12}, {0.86, 0.32, 0.46},
};

// Reserved after a chip when more tags follow, for the count chip.
constexpr double countReserve = 30;

double chipTextWidth(const QString& text)
{
    return std::ceil(textWidth(chipFont(), text));
}

}  // namespace

double textWidth(const QFont& font, const QString& text)
{
    // Keyed by the font as resolved, so a change of the application's font measures anew.
    static QCache<std::pair<QFont, QString>, double> widths(4096);
    const std::pair<QFont, QString> key(font, text);
    if (const double* known = widths.object(key))
        return *known;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(key, new double(width));
    return width;
}

QFont chipFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

int hueIndex(const QString& tag)
{
    quint32 h = 5381;
    for (const char32_t scalar : tag.toUcs4())
        h = (h * 33 + scalar) & 0x7FFFFFFFu;
    return int(h % std::size(kHues));
}

QList<Chip> chips(const QStringList& tags, double width)
{
    QList<Chip> made;
    double used = 0;
    for (qsizetype i = 0; i < tags.size() && made.size() < 2; ++i) {
        const QString& tag = tags[i];
        // The tag of cards waiting for a place reads in the person's language.
        const QString shown = tag == QStringLiteral("待摆放") ? L(tag) : tag;
        const QString text = u'#' + shown;
        const double chipWidth = chipTextWidth(text) + 16;
        const double room = used + chipWidth + (i + 1 < tags.size() ? countReserve : 0);
        if (!(width >= room || (made.isEmpty() && chipWidth <= width)))
            break;
        const Hue& hue = kHues[hueIndex(tag)];
        QColor fill = QColor::fromRgbF(float(hue.red), float(hue.green), float(hue.blue), 0.12f);
        QColor ink = QColor::fromRgbF(float(hue.red * 0.85), float(hue.green * 0.85), float(hue.blue * 0.85));
        made.append({text, fill, ink, chipWidth});
        used += chipWidth + chipGap;
    }
    if (!made.isEmpty() && made.size() < tags.size()) {
        const QString text = u'+' + QString::number(tags.size() - made.size());
        const double countWidth = chipTextWidth(text) + 14;
        if (width >= used + countWidth) {
            QColor fill = CardTheme::ink();
            fill.setAlphaF(0.06f);
            made.append({text, fill, CardTheme::tertiaryInk(), countWidth});
        }
    }
    return made;
}

QString dateText(const QDate& date, const QDate& today, const QLocale& locale)
{
    const bool sameYear = date.year() == today.year();
    if (locale.language() == QLocale::Chinese)
        return locale.toString(date, sameYear ? QStringLiteral("M月d日") : QStringLiteral("yyyy年M月d日"));
    return locale.toString(date, sameYear ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
}

}  // namespace tivorel::TextCardFaceStyle
