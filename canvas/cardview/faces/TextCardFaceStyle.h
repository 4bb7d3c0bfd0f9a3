#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tivorel::TextCardFaceStyle {

// A tag drawn as a small capsule, or the count of the tags left out ("+3").
struct Chip
{
    QString text;
    QColor fill;
    QColor ink;
    double width = 0;
    bool operator==(const Chip&) const = default;
};

inline constexpr double chipHeight = 16;
inline constexpr double chipGap = 6;
QFont chipFont();
// The width of a text in a font, as QFontMetricsF measures it. Feet and chips are drawn for
// every face on screen while their words rarely change, so widths are kept once measured.
double textWidth(const QFont& font, const QString& text);

// The palette entry of a tag: the same tag has the same colour on every card and in every run.
int hueIndex(const QString& tag);

// The chips for a card's tags (without "#") that fit a width: at most two tags, then a count of
// the rest when it fits too. A first tag wider than the whole room gives no chips at all.
QList<Chip> chips(const QStringList& tags, double width);

// A date as short text: month and day in the current year, with the year otherwise.
QString dateText(const QDate& date, const QDate& today, const QLocale& locale);

}  // namespace tivorel::TextCardFaceStyle
