#include "relations/CardFreshness.h"

#include "app/Localization.h"

#include <cmath>

namespace tivorel::CardFreshness {

namespace {

constexpr double kHour = 3'600;
constexpr double kDay = 86'400;
constexpr double kMonth = 30 * kDay;
constexpr double kYear = 365 * kDay;

QString chinese(double age)
{
    if (!(age >= kHour))
        return QStringLiteral("刚刚");
    const auto whole = [age](double unit) { return QString::number(static_cast<qint64>(age / unit)); };
    if (age < kDay)
        return whole(kHour) + QStringLiteral("小时前");
    if (age < kMonth)
        return whole(kDay) + QStringLiteral("天前");
    if (age < kYear)
        return whole(kMonth) + QStringLiteral("个月前");
    return whole(kYear) + QStringLiteral("年前");
}

QString english(const QDateTime& date, const QDateTime& reference, double age)
{
    if (!(age >= kHour))
        return QStringLiteral("Just now");
    // Words the age in its largest whole calendar unit, as a relative-date formatter does.
    int months = (reference.date().year() - date.date().year()) * 12
                 + (reference.date().month() - date.date().month());
    while (months > 0 && date.addMonths(months) > reference)
        --months;
    const qint64 days = static_cast<qint64>(age / kDay);
    struct Unit
    {
        qint64 count;
        const char* one;
        const char* many;
    };
    const Unit units[] = {
        {months / 12, "year", "years"},
        {months, "month", "months"},
        {days / 7, "week", "weeks"},
        {days, "day", "days"},
        {static_cast<qint64>(age / kHour), "hour", "hours"},
    };
    for (const Unit& unit : units) {
        if (unit.count >= 1)
            return QStringLiteral("%1 %2 ago")
                .arg(unit.count)
                .arg(QLatin1String(unit.count == 1 ? unit.one : unit.many));
    }
    return QStringLiteral("Just now");
}

}  // namespace

QString label(const QDateTime& date, const QDateTime& reference)
{
    const double age = date.isValid() && reference.isValid() ? date.msecsTo(reference) / 1000.0 : std::nan("");
    if (Localized::language() == ResolvedLanguage::english)
        return english(date, reference, age);
    return chinese(age);
}

}  // namespace tivorel::CardFreshness
