// How old a card reads, at the edges of each unit, in both languages.
#include "relations/CardFreshness.h"

#include "app/Localization.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

const QDateTime kReference(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());

struct LanguageGuard
{
    ~LanguageGuard() { Localized::setLanguage(ResolvedLanguage::chinese); }
};

TEST(CardFreshness, AgesReadInTheirLargestWholeUnit)
{
    LanguageGuard guard;
    struct Case
    {
        qint64 seconds;  // the card's age
        const char* chinese;
        const char* english;
    };
    constexpr qint64 day = 86'400;
    const Case cases[] = {
        {-600, "刚刚", "Just now"},
        {3'599, "刚刚", "Just now"},
        {3'600, "1小时前", "1 hour ago"},
        {5 * 3'600, "5小时前", "5 hours ago"},
        {day, "1天前", "1 day ago"},
        {10 * day, "10天前", "1 week ago"},
        {29 * day + 23 * 3'600, "29天前", "4 weeks ago"},
        {30 * day, "1个月前", "1 month ago"},
        {364 * day, "12个月前", "11 months ago"},
        {365 * day, "1年前", "1 year ago"},
        {800 * day, "2年前", "2 years ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const QDateTime date = kReference.addSecs(-c.seconds);
        Localized::setLanguage(ResolvedLanguage::chinese);
        EXPECT_EQ(CardFreshness::label(date, kReference), QString::fromUtf8(c.chinese));
        Localized::setLanguage(ResolvedLanguage::english);
        EXPECT_EQ(CardFreshness::label(date, kReference), QString::fromUtf8(c.english));
    }
}

}  // namespace
}  // namespace tivorel
