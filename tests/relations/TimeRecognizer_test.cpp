#include "relations/CardProperties.h"
#include "relations/TimeRecognizer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

using namespace TimeRecognizer;

// Readings are made on Wednesday 10 March 2027 in a zone without clock changes.
const QTimeZone kZone("Asia/Shanghai");

QDateTime at(int hour, int minute = 0, QDate day = QDate(2027, 3, 10))
{
    return QDateTime(day, QTime(hour, minute), kZone);
}

// Each time as "words@yyyy-MM-dd" or "words@yyyy-MM-dd hh:mm", joined by " | ".
QString described(const QList<RecognizedTime>& found, const QTimeZone& zone = kZone)
{
    QStringList parts;
    for (const RecognizedTime& time : found) {
        const QDateTime local = time.date.toTimeZone(zone);
        QString part = time.text + u'@' + local.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (time.hasClock)
            part += u' ' + local.time().toString(QStringLiteral("HH:mm"));
        parts << part;
    }
    return parts.join(QStringLiteral(" | "));
}

struct Case
{
    QString text;
    QString expected;
    int hour = 12;  // the reading's hour on 10 March
};

void expectReadings(const QList<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(described(times(c.text, at(c.hour), kZone)), c.expected) << c.text.toStdString();
}

TEST(TimeRecognizer, ReadsDatesInChineseAndEnglish)
{
    expectReadings({
        {u"2027-03-04"_qs, u"2027-03-04@2027-03-04"_qs},
        {u"2027/3/4"_qs, u"2027/3/4@2027-03-04"_qs},
        {u"2027年3月4日"_qs, u"2027年3月4日@2027-03-04"_qs},
        // Up to a week past stays this year (and reads as overdue); longer ago is next year's.
        {u"3月4日"_qs, u"3月4日@2027-03-04"_qs},
        {u"三月四号"_qs, u"三月四号@2027-03-04"_qs},
        {u"3月3日"_qs, u"3月3日@2027-03-03"_qs},
        {u"3月2日"_qs, u"3月2日@2028-03-02"_qs},
        {u"十二月三十一日"_qs, u"十二月三十一日@2027-12-31"_qs},
        {u"2月30日"_qs, u""_qs},
        {u"2027-02-30"_qs, u""_qs},
        {u"March 4th"_qs, u"March 4th@2027-03-04"_qs},
        {u"Mar. 4, 2028"_qs, u"Mar. 4, 2028@2028-03-04"_qs},
        {u"4 March 2028"_qs, u"4 March 2028@2028-03-04"_qs},
        {u"march 4"_qs, u""_qs},
        {u"12/25"_qs, u"12/25@2027-12-25"_qs},
        {u"3/25"_qs, u"3/25@2027-03-25"_qs},
        // A month/day that could be day/month needs a clock or a deadline word.
        {u"3/4"_qs, u""_qs},
        {u"3/4 10:00"_qs, u"3/4 10:00@2027-03-04 10:00"_qs},
        {u"截止3/4"_qs, u"3/4@2027-03-04"_qs},
        {u"3/4之前"_qs, u"3/4@2027-03-04"_qs},
        {u"13/5"_qs, u""_qs},
        {u"3/32"_qs, u""_qs},
        {u"3/4.5"_qs, u""_qs},
    });
}

TEST(TimeRecognizer, ReadsRelativeDaysAndWeekdays)
{
    expectReadings({
        {u"后天"_qs, u"后天@2027-03-12"_qs},
        {u"大后天"_qs, u"大后天@2027-03-13"_qs},
        {u"今晚"_qs, u"今晚@2027-03-10"_qs},
        {u"明早"_qs, u"明早@2027-03-11"_qs},
        {u"tonight"_qs, u"tonight@2027-03-10"_qs},
        {u"Tomorrow"_qs, u"Tomorrow@2027-03-11"_qs},
        {u"3天后"_qs, u"3天后@2027-03-13"_qs},
        {u"两周后"_qs, u"两周后@2027-03-24"_qs},
        {u"十天以后"_qs, u"十天以后@2027-03-20"_qs},
        {u"in 2 weeks"_qs, u"in 2 weeks@2027-03-24"_qs},
        {u"in a day"_qs, u"in a day@2027-03-11"_qs},
        {u"周三"_qs, u"周三@2027-03-10"_qs},
        {u"周二"_qs, u"周二@2027-03-16"_qs},
        {u"下周二"_qs, u"下周二@2027-03-16"_qs},
        {u"这周一"_qs, u"这周一@2027-03-08"_qs},
        {u"下下周一"_qs, u"下下周一@2027-03-22"_qs},
        {u"星期天"_qs, u"星期天@2027-03-14"_qs},
        // The bare "周一" is too common to stand alone.
        {u"周一"_qs, u""_qs},
        {u"一周一次"_qs, u""_qs},
        {u"周一样"_qs, u""_qs},
        {u"周一直"_qs, u""_qs},
        {u"周一 9:00"_qs, u"周一 9:00@2027-03-15 09:00"_qs},
        {u"截止周一"_qs, u"周一@2027-03-15"_qs},
        {u"下周一"_qs, u"下周一@2027-03-15"_qs},
        {u"Wednesday"_qs, u"Wednesday@2027-03-10"_qs},
        {u"this Wednesday"_qs, u"this Wednesday@2027-03-10"_qs},
        {u"next Wednesday"_qs, u"next Wednesday@2027-03-17"_qs},
        {u"Friday"_qs, u"Friday@2027-03-12"_qs},
        {u"next Friday"_qs, u"next Friday@2027-03-19"_qs},
        {u"Next Friday"_qs, u"Friday@2027-03-12"_qs},
        // A short weekday needs a word before it or a clock after it.
        {u"Fri"_qs, u""_qs},
        {u"due Fri"_qs, u"Fri@2027-03-12"_qs},
        {u"by Fri"_qs, u"Fri@2027-03-12"_qs},
        {u"Fri 3pm"_qs, u"Fri 3pm@2027-03-12 15:00"_qs},
        {u"Fri, 10:30"_qs, u"Fri, 10:30@2027-03-12 10:30"_qs},
        {u"next Fri"_qs, u"next Fri@2027-03-19"_qs},
        {u"Sunday-school"_qs, u""_qs},
        {u"Monday's"_qs, u""_qs},
    });
}

TEST(TimeRecognizer, ReadsClockTimes)
{
    expectReadings({
        // A Chinese hour from 1 to 7 with "点" and no period word is in the afternoon.
        {u"3点"_qs, u"3点@2027-03-10 15:00"_qs},
        {u"下午3点半"_qs, u"下午3点半@2027-03-10 15:30"_qs},
        {u"早上8点一刻"_qs, u"早上8点一刻@2027-03-11 08:15"_qs},
        {u"今天三点三刻"_qs, u"今天三点三刻@2027-03-10 15:45"_qs},
        {u"中午十二点"_qs, u"中午十二点@2027-03-10 12:00"_qs},
        {u"中午1点"_qs, u"中午1点@2027-03-10 13:00"_qs},
        {u"8点59分"_qs, u"8点59分@2027-03-11 08:59"_qs},
        {u"24点"_qs, u"24点@2027-03-11 00:00"_qs},
        {u"25点"_qs, u""_qs},
        {u"8点60分"_qs, u""_qs},
        {u"凌晨12点"_qs, u"凌晨12点@2027-03-11 00:00"_qs},
        {u"晚上12点"_qs, u"晚上12点@2027-03-10 12:00"_qs},
        {u"明早8点"_qs, u"明早8点@2027-03-11 08:00"_qs},
        {u"今晚8点"_qs, u"今晚8点@2027-03-10 20:00"_qs},
        {u"今晚9:30"_qs, u"今晚9:30@2027-03-10 21:30"_qs},
        {u"明天三点"_qs, u"明天三点@2027-03-11 15:00"_qs},
        {u"今晚八点"_qs, u"今晚八点@2027-03-10 20:00"_qs},
        // Chinese numerals with "点" that are no time.
        {u"一点点"_qs, u""_qs},
        {u"有三点建议"_qs, u""_qs},
        {u"三点"_qs, u""_qs},
        {u"10点赞"_qs, u""_qs},
        {u"3点击"_qs, u""_qs},
        {u"3.5点"_qs, u""_qs},
        {u"9:30"_qs, u"9:30@2027-03-11 09:30"_qs},
        {u"9:30pm"_qs, u"9:30pm@2027-03-10 21:30"_qs},
        {u"9:30 P.M. "_qs, u"9:30 P.M@2027-03-10 21:30"_qs},
        {u"13:30pm"_qs, u""_qs},
        {u"0:30am"_qs, u""_qs},
        {u"24:00"_qs, u""_qs},
        {u"9:5"_qs, u""_qs},
        {u"7 p.m."_qs, u"7 p.m.@2027-03-10 19:00"_qs},
        {u"12am"_qs, u"12am@2027-03-11 00:00"_qs},
        {u"12pm"_qs, u"12pm@2027-03-10 12:00"_qs},
        {u"13pm"_qs, u""_qs},
        {u"3:30pm"_qs, u"3:30pm@2027-03-10 15:30"_qs},
        {u"noon"_qs, u"noon@2027-03-10 12:00"_qs},
        {u"Midday"_qs, u"Midday@2027-03-10 12:00"_qs},
        {u"midnight"_qs, u"midnight@2027-03-11 00:00"_qs},
        // The clock overlaps the day: the day stands without it and the clock alone.
        {u"明早上8点"_qs, u"明早@2027-03-11 | 早上8点@2027-03-11 08:00"_qs},
    });
}

TEST(TimeRecognizer, JoinsDaysWithClocksAndDropsTheEndsOfRanges)
{
    expectReadings({
        {u"明天 3点"_qs, u"明天 3点@2027-03-11 15:00"_qs},
        {u"明天，3点"_qs, u"明天，3点@2027-03-11 15:00"_qs},
        {u"tomorrow at 3pm"_qs, u"tomorrow at 3pm@2027-03-11 15:00"_qs},
        {u"明天\n3点"_qs, u"明天@2027-03-11 | 3点@2027-03-10 15:00"_qs},
        // A clock alone that has passed means tomorrow; a day with a clock never moves.
        {u"3点"_qs, u"3点@2027-03-11 15:00"_qs, 16},
        {u"3点"_qs, u"3点@2027-03-10 15:00"_qs, 14},
        {u"今天8:00"_qs, u"今天8:00@2027-03-10 08:00"_qs, 10},
        {u"3点-5点"_qs, u"3点@2027-03-10 15:00"_qs},
        {u"3点到5点"_qs, u"3点@2027-03-10 15:00"_qs},
        {u"3点 - 4点 - 5点"_qs, u"3点@2027-03-10 15:00 | 5点@2027-03-10 17:00"_qs},
        {u"3月4日至3月6日"_qs, u"3月4日@2027-03-04"_qs},
        // A day that does not exist uses up its clock.
        {u"2月30日 3点"_qs, u""_qs},
    });
}

TEST(TimeRecognizer, IgnoresTimesInCodeQuotesLinksAndAddresses)
{
    expectReadings({
        {u"`明天`"_qs, u""_qs},
        {u"\"明天\""_qs, u""_qs},
        {u"「明天」"_qs, u""_qs},
        {u"“明天”"_qs, u""_qs},
        {u"[明天](note.md)"_qs, u""_qs},
        {u"<明天>"_qs, u""_qs},
        {u"https://example.com/2027-03-04"_qs, u""_qs},
        {u"www.example.com/3点"_qs, u""_qs},
        {u"2027-03-04@example.com"_qs, u""_qs},
        {u"```\n明天\n```\n"_qs, u""_qs},
        {u"~~~\n明天"_qs, u""_qs},
        {u"| 明天 | 3点 |"_qs, u""_qs},
        {u"- [x] 明天交"_qs, u""_qs},
        {u"---\ndue: 明天\n---\n"_qs, u""_qs},
        // An unticked check-box line is a to-do whose time counts.
        {u"- [ ] 明天交"_qs, u"明天@2027-03-11"_qs},
        {u"```\n代码\n```\n后天"_qs, u"后天@2027-03-12"_qs},
    });
}

TEST(TimeRecognizer, RecordedTimesOverrideRemoveAndAdd)
{
    const QString text = u"明天交"_qs;
    struct RecordedCase {
        const char* name;
        QMap<QString, QString> recorded;
        QString expected;
    };
    const QList<RecordedCase> cases = {
        {"not a time removes it", {{u"明天"_qs, u"not a time"_qs}}, u""_qs},
        {"a stored moment moves it", {{u"明天"_qs, u"2025-03-04 09:30"_qs}}, u"明天@2025-03-04 09:30"_qs},
        {"an unreadable value leaves it", {{u"明天"_qs, u"soon"_qs}}, u"明天@2027-03-11"_qs},
        {"set by hand comes last",
         {{u"(set by hand)"_qs, u"2025-03-04"_qs}},
         u"明天@2027-03-11 | (set by hand)@2025-03-04"_qs},
    };
    for (const RecordedCase& c : cases)
        EXPECT_EQ(described(times(text, c.recorded, at(12), kZone)), c.expected) << c.name;

    const QList<RecognizedTime> byHandOnly = times(u"no time here"_qs, {{u"(set by hand)"_qs, u"2025-03-04"_qs}},
                                                   at(12), kZone);
    ASSERT_EQ(byHandOnly.size(), 1);
    EXPECT_EQ(byHandOnly.first().range.location, notFound);
    EXPECT_FALSE(byHandOnly.first().hasClock);
}

TEST(TimeRecognizer, ReadsStoredValues)
{
    const auto plain = recordedDate(u"2025-03-04"_qs, kZone);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->first, QDateTime(QDate(2025, 3, 4), QTime(0, 0), kZone));
    EXPECT_FALSE(plain->second);
    const auto clock = recordedDate(u"2025-03-04 09:30"_qs, kZone);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->first, QDateTime(QDate(2025, 3, 4), QTime(9, 30), kZone));
    EXPECT_TRUE(clock->second);
    for (const QString& unreadable : {u"2025-03-04 9"_qs, u"2025-03"_qs, u""_qs, u"2025-02-30"_qs})
        EXPECT_FALSE(recordedDate(unreadable, kZone)) << unreadable.toStdString();
}

TEST(TimeRecognizer, ATimeSkippedByAClockChangeBecomesTheNextThatExists)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2027, 3, 20), QTime(12, 0), berlin);
    // Clocks in Berlin go from 02:00 to 03:00 on 28 March 2027.
    EXPECT_EQ(described(times(u"2027-03-28 2:30"_qs, now, berlin), berlin), u"2027-03-28 2:30@2027-03-28 03:00"_qs);
}

TEST(TimeRecognizer, ReadsChineseNumerals)
{
    const QList<std::pair<QString, std::optional<int>>> cases = {
        {u"七"_qs, 7}, {u"两"_qs, 2}, {u"十"_qs, 10}, {u"十二"_qs, 12}, {u"二十"_qs, 20}, {u"三十一"_qs, 31},
        {u"12"_qs, 12}, {u"十十"_qs, std::nullopt}, {u"一二"_qs, std::nullopt}, {u""_qs, std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(number(text), value) << text.toStdString();
}

TEST(CardPropertiesRelativePins, FixesRelativeExpressionsToTheDayTheyMeant)
{
    const QDateTime now = at(12);
    EXPECT_EQ(CardProperties::relativePins(u"明天交稿"_qs, now, kZone),
              (CardProperties::Times{{u"明天"_qs, u"2027-03-11"_qs}}));
    EXPECT_EQ(CardProperties::relativePins(u"明天 9:30 开会"_qs, now, kZone),
              (CardProperties::Times{{u"明天 9:30"_qs, u"2027-03-11 09:30"_qs}}));
    // Read three days later, next week's Tuesday is still the same day: nothing to fix.
    EXPECT_TRUE(CardProperties::relativePins(u"下周二开会"_qs, now, kZone).isEmpty());
    EXPECT_TRUE(CardProperties::relativePins(u"2027-03-04 交稿"_qs, now, kZone).isEmpty());
    EXPECT_TRUE(CardProperties::relativePins(u"---\ntimes:\n  明天: 2027-03-01\n---\n明天交稿"_qs, now, kZone).isEmpty());
}

}  // namespace
}  // namespace tivorel::test
