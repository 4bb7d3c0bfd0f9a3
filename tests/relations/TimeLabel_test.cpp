#include "relations/TimeLabel.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

using TimeRecognizer::RecognizedTime;

const QTimeZone kLabelZone("Asia/Shanghai");
// Wednesday 10 March 2027, ten in the morning.
const QDateTime kLabelNow(QDate(2027, 3, 10), QTime(10, 0), kLabelZone);

RecognizedTime dayAt(const QString& words, QDate date)
{
    return RecognizedTime{words, {0, words.size()}, date.startOfDay(kLabelZone), false};
}

RecognizedTime clockAt(const QString& words, QDateTime moment)
{
    return RecognizedTime{words, {0, words.size()}, moment, true};
}

QString weekdayOf(QDate date)
{
    return Localized::locale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

TEST(TimeLabel, ShowsTheNextTimeWordedByHowFarItIs)
{
    const QDate today(2027, 3, 10);
    const struct {
        const char* name;
        QList<RecognizedTime> times;
        std::optional<TimeLabel> expected;
    } cases[] = {
        {"no time", {}, std::nullopt},
        {"a day lasts all day", {dayAt(u"今天"_qs, today)}, TimeLabel{L(u"今天"_qs), TimeLabel::Level::soon, u"今天"_qs}},
        {"a clock time this morning has passed",
         {clockAt(u"9点"_qs, QDateTime(today, QTime(9, 0), kLabelZone))},
         TimeLabel{L(u"今天"_qs) + u" 9:00"_qs + L(u" · 已过"_qs), TimeLabel::Level::passed, u"9点"_qs}},
        {"exactly three days ahead is soon",
         {clockAt(u"a"_qs, kLabelNow.addSecs(72 * 3600))},
         TimeLabel{weekdayOf(today.addDays(3)) + u" 10:00"_qs, TimeLabel::Level::soon, u"a"_qs}},
        {"a second later is not",
         {clockAt(u"a"_qs, kLabelNow.addSecs(72 * 3600 + 60))},
         TimeLabel{weekdayOf(today.addDays(3)) + u" 10:01"_qs, TimeLabel::Level::normal, u"a"_qs}},
        {"tomorrow", {dayAt(u"明天"_qs, today.addDays(1))}, TimeLabel{L(u"明天"_qs), TimeLabel::Level::soon, u"明天"_qs}},
        {"a weekday of next week",
         {dayAt(u"下周一"_qs, QDate(2027, 3, 15))},
         TimeLabel{L(u"下%@"_qs, weekdayOf(QDate(2027, 3, 15))), TimeLabel::Level::normal, u"下周一"_qs}},
        {"yesterday is a date",
         {dayAt(u"3月9日"_qs, QDate(2027, 3, 9))},
         TimeLabel{Localized::locale().toString(QDate(2027, 3, 9), QLocale::ShortFormat) + L(u" · 已过"_qs),
                   TimeLabel::Level::passed, u"3月9日"_qs}},
        {"the earliest time not passed wins, in the given order on a tie",
         {dayAt(u"后天"_qs, QDate(2027, 3, 12)), dayAt(u"周五"_qs, QDate(2027, 3, 12)), dayAt(u"3月9日"_qs, QDate(2027, 3, 9))},
         TimeLabel{weekdayOf(QDate(2027, 3, 12)), TimeLabel::Level::soon, u"后天"_qs}},
        {"all passed: the latest shows",
         {dayAt(u"3月8日"_qs, QDate(2027, 3, 8)), dayAt(u"3月9日"_qs, QDate(2027, 3, 9))},
         TimeLabel{Localized::locale().toString(QDate(2027, 3, 9), QLocale::ShortFormat) + L(u" · 已过"_qs),
                   TimeLabel::Level::passed, u"3月9日"_qs}},
    };
    for (const auto& c : cases) {
        const std::optional<TimeLabel> label = TimeLabel::make(c.times, kLabelNow, kLabelZone);
        EXPECT_EQ(label.has_value(), c.expected.has_value()) << c.name;
        if (label && c.expected) {
            EXPECT_EQ(label->text, c.expected->text) << c.name;
            EXPECT_EQ(label->level, c.expected->level) << c.name;
            EXPECT_EQ(label->source, c.expected->source) << c.name;
        }
    }
}

}  // namespace
}  // namespace tivorel::test
