// The tag chips and the short date of a note's face.
#include "canvas/cardview/faces/TextCardFaceStyle.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

namespace Style = TextCardFaceStyle;

QStringList texts(const QList<Style::Chip>& chips)
{
    QStringList out;
    for (const Style::Chip& chip : chips)
        out.append(chip.text);
    return out;
}

TEST(TextCardFaceStyle, TagsKeepTheirColourEverywhere)
{
    EXPECT_EQ(Style::hueIndex(u"a"_qs), 0);
    EXPECT_EQ(Style::hueIndex(u"work"_qs), 1);
    EXPECT_EQ(Style::hueIndex(u"abc"_qs), 3);
    const QList<Style::Chip> once = Style::chips({u"work"_qs}, 500);
    const QList<Style::Chip> again = Style::chips({u"home"_qs, u"work"_qs}, 500);
    ASSERT_EQ(once.size(), 1);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(once[0].fill, again[1].fill);
    EXPECT_EQ(once[0].ink, again[1].ink);
}

TEST(TextCardFaceStyle, ChipsFitTheirRoom)
{
    const double one = Style::chips({u"alpha"_qs}, 500)[0].width;
    const double two = Style::chips({u"beta"_qs}, 500)[0].width;
    struct Case
    {
        const char* what;
        QStringList tags;
        double width;
        QStringList chips;
    };
    const Case cases[] = {
        {"two chips and a count of the rest", {u"alpha"_qs, u"beta"_qs, u"c"_qs, u"d"_qs, u"e"_qs}, 500,
         {u"#alpha"_qs, u"#beta"_qs, u"+3"_qs}},
        {"both fit, the last needs no reserve", {u"alpha"_qs, u"beta"_qs}, one + Style::chipGap + two,
         {u"#alpha"_qs, u"#beta"_qs}},
        {"a first tag that fits only without the reserve", {u"alpha"_qs, u"beta"_qs}, one, {u"#alpha"_qs}},
        {"a first tag wider than the room", {u"alpha"_qs, u"beta"_qs}, one - 1, {}},
        {"no tags", {}, 500, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(Style::chips(c.tags, c.width)), c.chips) << c.what;
}

// Widths are kept once measured; a text measured in one font is measured anew in another.
TEST(TextCardFaceStyle, WidthsFollowTheFontTheyAreMeasuredIn)
{
    QFont small = Style::chipFont();
    QFont large = small;
    large.setPixelSize(small.pixelSize() * 2);
    QFont bold = small;
    bold.setWeight(QFont::Black);
    const QString text = u"#travel plans"_qs;
    for (int round = 0; round < 2; ++round)
        for (const QFont& font : {small, large, bold})
            EXPECT_DOUBLE_EQ(Style::textWidth(font, text), QFontMetricsF(font).horizontalAdvance(text))
                << font.toString().toStdString() << " round " << round;
    EXPECT_GT(Style::textWidth(large, text), Style::textWidth(small, text));
    EXPECT_LT(Style::textWidth(small, u"#travel"_qs), Style::textWidth(small, text));
}

TEST(TextCardFaceStyle, DatesShowTheYearOnlyWhenItIsNotThisOne)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDate today(2026, 12, 17);
    EXPECT_EQ(Style::dateText(QDate(2026, 3, 5), today, english), u"Mar 5"_qs);
    EXPECT_EQ(Style::dateText(QDate(2025, 3, 5), today, english), u"Mar 5, 2025"_qs);
    EXPECT_EQ(Style::dateText(QDate(2026, 3, 5), today, chinese), u"3月5日"_qs);
    EXPECT_EQ(Style::dateText(QDate(2025, 3, 5), today, chinese), u"2025年3月5日"_qs);
}

}  // namespace
}  // namespace tivorel
