#include "relations/TimeLabel.h"

#include "app/Localization.h"

#include <algorithm>

namespace tivorel {

namespace {

// A time this near is worth a warmer colour.
constexpr qint64 kSoonSeconds = 72 * 3600;

bool hasPassed(const TimeRecognizer::RecognizedTime& time, const QDateTime& now, const QTimeZone& zone)
{
    if (time.hasClock)
        return time.date < now;
    // A day without a clock stays current until the day is over.
    const QDate next = time.date.toTimeZone(zone).date().addDays(1);
    if (!next.isValid())
        return time.date < now;
    return !(next.startOfDay(zone) > now);
}

}  // namespace

QString TimeLabel::describe(const TimeRecognizer::RecognizedTime& time, const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime local = time.date.toTimeZone(zone);
    const QString clock =
        time.hasClock ? QStringLiteral(" %1:%2").arg(local.time().hour()).arg(local.time().minute(), 2, 10, QChar(u'0'))
                      : QString();
    const QDate today = now.toTimeZone(zone).date();
    const qint64 days = today.daysTo(local.date());
    const QLocale locale = Localized::locale();
    if (days == 0)
        return L(QStringLiteral("今天")) + clock;
    if (days == 1)
        return L(QStringLiteral("明天")) + clock;
    if (days >= 2 && days <= 6) {
        const QString weekday = locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
        const bool sameWeek = local.date().weekNumber() == today.weekNumber();
        return (sameWeek ? weekday : L(QStringLiteral("下%@"), weekday)) + clock;
    }
    return locale.toString(local.date(), QLocale::ShortFormat) + clock;
}

std::optional<TimeLabel> TimeLabel::make(const QList<TimeRecognizer::RecognizedTime>& times, const QDateTime& now,
                                         const QTimeZone& zone)
{
    if (times.isEmpty())
        return std::nullopt;
    QList<TimeRecognizer::RecognizedTime> sorted = times;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    for (const TimeRecognizer::RecognizedTime& time : std::as_const(sorted)) {
        if (hasPassed(time, now, zone))
            continue;
        const Level level = now.secsTo(time.date) <= kSoonSeconds ? Level::soon : Level::normal;
        return TimeLabel{describe(time, now, zone), level, time.text};
    }
    const TimeRecognizer::RecognizedTime& latest = sorted.constLast();
    return TimeLabel{describe(latest, now, zone) + L(QStringLiteral(" · 已过")), Level::passed, latest.text};
}

TimeLabel::Colors TimeLabel::colors(bool dark) const
{
    struct Row
    {
        QColor lightFill, lightInk, darkInk;
    };
    static const Row rows[] = {
        {QColor(234, 240, 251), QColor(76, 123, 217), QColor(138, 169, 232)},
        {QColor(251, 235, 214), QColor(199, 115, 28), QColor(240, 160, 75)},
        {QColor(248, 222, 220), QColor(200, 80, 79), QColor(232, 128, 126)},
    };
    const Row& row = rows[int(level)];
    if (!dark)
        return {row.lightFill, row.lightInk};
    QColor fill = row.darkInk;
    fill.setAlphaF(0.2);
    return {fill, row.darkInk};
}

}  // namespace tivorel
