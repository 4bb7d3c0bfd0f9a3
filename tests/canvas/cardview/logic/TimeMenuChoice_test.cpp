#include "canvas/cardview/logic/TimeMenuChoice.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The card was written on Wednesday 10 March 2027; the menu is opened a week later.
const QTimeZone kMenuZone("Asia/Shanghai");
const QDateTime kWritten(QDate(2027, 3, 10), QTime(9, 0), kMenuZone);
const QDateTime kToday(QDate(2027, 3, 17), QTime(9, 0), kMenuZone);

QString recording(const QString& phrase, const QString& value, const QString& words)
{
    return QStringLiteral("---\ntimes:\n  ") + phrase + QStringLiteral(": ") + value + QStringLiteral("\n---\n") + words;
}

TEST(TimeMenuChoice, OpensOnTheRecordedDayElseTheNamedDayElseToday)
{
    struct Case
    {
        const char* name;
        QString body;
        QString phrase;
        QDate shown;
    };
    const std::vector<Case> cases = {
        {"the day the words named when written", QStringLiteral("明天交报告"), QStringLiteral("明天"), QDate(2027, 3, 11)},
        {"a recorded day wins", recording(QStringLiteral("明天"), QStringLiteral("2027-04-02"), QStringLiteral("明天交报告")),
         QStringLiteral("明天"), QDate(2027, 4, 2)},
        {"an unreadable record falls back to the words",
         recording(QStringLiteral("明天"), QStringLiteral("soon"), QStringLiteral("明天交报告")), QStringLiteral("明天"),
         QDate(2027, 3, 11)},
        {"a time set by hand", recording(QStringLiteral("(set by hand)"), QStringLiteral("2027-05-01 08:00"), QStringLiteral("报告")),
         QStringLiteral("(set by hand)"), QDate(2027, 5, 1)},
        {"a phrase found nowhere", QStringLiteral("报告"), QStringLiteral("下周五"), QDate(2027, 3, 17)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeMenuChoice::shownDay(c.body, c.phrase, kWritten, kToday, kMenuZone), c.shown) << c.name;
}

TEST(TimeMenuChoice, PickedDayKeepsTheClockThePhraseNames)
{
    const QDate picked(2027, 3, 20);
    EXPECT_EQ(TimeMenuChoice::pickedValue(picked, QStringLiteral("明天下午3点半开会"), QStringLiteral("明天下午3点半"),
                                          kWritten, kMenuZone),
              QStringLiteral("2027-03-20 15:30"));
    EXPECT_EQ(TimeMenuChoice::pickedValue(picked, QStringLiteral("明天交报告"), QStringLiteral("明天"), kWritten, kMenuZone),
              QStringLiteral("2027-03-20"));
}

}  // namespace
}  // namespace tivorel
