#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace tivorel::TimeRecognizer {

// A stretch of a card text in UTF-16 units, the units QString counts.
struct Range
{
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// The location of a time that stands nowhere in the text.
inline constexpr qsizetype notFound = std::numeric_limits<qint64>::max();

// The key under which a card's properties keep a due time set by hand.
inline const QString setByHandKey = QStringLiteral("(set by hand)");
// A recorded value that says the words under its key are no time at all.
inline const QString notATime = QStringLiteral("not a time");

// A date or clock time found in a text, as the moment it names.
struct RecognizedTime
{
    QString text;
    Range range;
    QDateTime date;  // the start of the day without a clock, else that day at hour and minute
    bool hasClock = false;
    bool operator==(const RecognizedTime&) const = default;
};

// The "calendar" of the reading: days start and end in this time zone.
using Zone = QTimeZone;

// An expression that names a day; the day itself is computed from today when needed.
struct DayToken
{
    Range range;
    std::function<std::optional<QDateTime>(const QDateTime& today, const Zone& zone)> resolve;
    bool evening = false;
    bool morning = false;
    bool isAmbiguousSlash = false;  // a month/day such as 3/4 that could be read day/month
    bool needsContext = false;      // too common to stand alone
};

// A clock expression, with the hour as written; the hour rule decides the final hour.
struct ClockToken
{
    Range range;
    int rawHour = 0;
    int minute = 0;
    std::optional<bool> afternoon;
    bool noon = false;
    bool twelveHour = false;
    bool bareDot = false;
};

// The times of a text, with the card's recorded times (its "times" property) overriding,
// removing or adding to what the words say.
QList<RecognizedTime> times(const QString& text, const QMap<QString, QString>& recorded, const QDateTime& now,
                            const Zone& zone);
// What the words of a text say, read at `now`.
QList<RecognizedTime> times(const QString& text, const QDateTime& now, const Zone& zone);

// Compiles every pattern the readers above use, once per process; any thread may do it, and
// readers on every thread find them compiled. The first reading would otherwise compile them.
void compilePatterns();

// A stored "yyyy-mm-dd" or "yyyy-mm-dd hh:mm" value: the moment and whether it has a clock.
std::optional<std::pair<QDateTime, bool>> recordedDate(const QString& value, const Zone& zone);

// Text that looks like a time but is not meant as one: front matter, code, tables, ticked
// check-box lines, quotes, links, addresses.
QList<Range> excludedRanges(const QString& text);
bool nearDeadlineWord(const QString& text, Range range);
bool gapIsBlank(const QString& text, qsizetype from, qsizetype to, qsizetype max);

QList<DayToken> dayTokens(const QString& text);
QList<ClockToken> clockTokens(const QString& text);

// The hour a clock token names, knowing whether its day names an evening or a morning.
int hour(const ClockToken& clock, bool evening, bool morning);

std::optional<QDateTime> exactDay(int year, int month, int day, const Zone& zone);
std::optional<QDateTime> nearestDay(int month, int day, const QDateTime& today, const Zone& zone);
// Weekdays run from Monday 1 to Sunday 7; weeks start on Monday.
std::optional<QDateTime> weekdayDate(int weekday, std::optional<int> weeksAhead, const QDateTime& today,
                                     const Zone& zone);
// A decimal or Chinese numeral up to 99.
std::optional<int> number(const QString& text);
std::optional<int> monthNumber(const QString& text);
std::optional<int> englishNumber(const QString& text);
bool shortWeekdayHasContext(const QString& text, Range range);

// The day `day` at hour:minute in `zone`; a wall time that a clock change skips becomes the
// next time that exists.
std::optional<QDateTime> atTime(const QDateTime& day, int hour, int minute, const Zone& zone);

}  // namespace tivorel::TimeRecognizer
