#include "relations/TimeRecognizer.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

namespace tivorel::TimeRecognizer {

namespace {

// The whole-text patterns are compiled once per process; readers on any thread share them.
QRegularExpression cachedPattern(const QString& source)
{
    static QMutex mutex;
    static QHash<QString, QRegularExpression> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(source);
    if (it == cache.cend()) {
        // Unicode properties make \b, \w, \s and \d treat Chinese text as letters and words,
        // as the patterns were written for.
        QRegularExpression compiled(source, QRegularExpression::UseUnicodePropertiesOption);
        compiled.optimize();
        it = cache.insert(source, compiled);
    }
    return *it;
}

bool searchOnce(const QString& text, const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return expression.isValid() && expression.match(text).hasMatch();
}

Range rangeOf(const QRegularExpressionMatch& match, int group = 0)
{
    return Range{match.capturedStart(group), match.capturedLength(group)};
}

bool overlaps(Range a, Range b)
{
    return a.location < b.end() && b.location < a.end();
}

bool groupTookPart(const QRegularExpressionMatch& match, int group)
{
    return match.capturedStart(group) >= 0;
}

std::optional<int> decimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (text.isEmpty() || !digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> chineseDigit(QChar c)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (c == u'两')
        return 2;
    const qsizetype index = digits.indexOf(c);
    return index >= 0 ? std::optional(int(index)) : std::nullopt;
}

// Tabs and space separators, the ideographic space among them.
QString trimmedSpaces(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpace(text.at(from)))
        ++from;
    while (to > from && isSpace(text.at(to - 1)))
        --to;
    return text.mid(from, to - from).toString();
}

QDateTime startOfDay(const QDate& date, const Zone& zone)
{
    return date.startOfDay(zone);
}

std::optional<QDateTime> addDays(const QDateTime& today, qint64 days, const Zone& zone)
{
    const QDate date = today.toTimeZone(zone).date().addDays(days);
    if (!date.isValid())
        return std::nullopt;
    return startOfDay(date, zone);
}

const QString kMonths = QStringLiteral(
    "(Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sept?(?:ember)?|Oct(?:ober)?"
    "|Nov(?:ember)?|Dec(?:ember)?)");

constexpr std::array<const char16_t*, 12> kMonthPrefixes{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                         u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
constexpr std::array<const char16_t*, 7> kWeekdayPrefixes{u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
constexpr std::array<const char16_t*, 7> kWeekdayNames{u"monday", u"tuesday",  u"wednesday", u"thursday",
                                                       u"friday", u"saturday", u"sunday"};

int relativeDayDistance(const QString& word)
{
    static const QHash<QString, int> distances{
        {QStringLiteral("大后天"), 3}, {QStringLiteral("后天"), 2}, {QStringLiteral("明天"), 1},
        {QStringLiteral("明日"), 1},   {QStringLiteral("明早"), 1}, {QStringLiteral("明晚"), 1},
    };
    return distances.value(word, 0);
}

DayToken exactToken(Range range, int year, int month, int day)
{
    DayToken token;
    token.range = range;
    token.resolve = [year, month, day](const QDateTime&, const Zone& zone) { return exactDay(year, month, day, zone); };
    return token;
}

DayToken nearestToken(Range range, int month, int day)
{
    DayToken token;
    token.range = range;
    token.resolve = [month, day](const QDateTime& today, const Zone& zone) {
        return nearestDay(month, day, today, zone);
    };
    return token;
}

DayToken monthDayToken(Range range, std::optional<int> year, int month, int day)
{
    return year ? exactToken(range, *year, month, day) : nearestToken(range, month, day);
}

DayToken offsetToken(Range range, qint64 days)
{
    DayToken token;
    token.range = range;
    token.resolve = [days](const QDateTime& today, const Zone& zone) { return addDays(today, days, zone); };
    return token;
}

DayToken weekdayToken(Range range, int weekday, std::optional<int> weeksAhead)
{
    DayToken token;
    token.range = range;
    token.resolve = [weekday, weeksAhead](const QDateTime& today, const Zone& zone) {
        return weekdayDate(weekday, weeksAhead, today, zone);
    };
    return token;
}

std::optional<int> optionalYear(const QRegularExpressionMatch& match, int group)
{
    return groupTookPart(match, group) ? decimal(match.captured(group)) : std::nullopt;
}

// One day pattern: its source and how a match becomes a token (none refuses the match).
struct DayPattern
{
    QString source;
    std::function<std::optional<DayToken>(const QRegularExpressionMatch&, const QString&)> build;
};

const QList<DayPattern>& dayPatterns()
{
    static const QList<DayPattern> patterns{
        {QStringLiteral("(?<![\\d/.-])(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?![\\d/.-])"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto y = decimal(m.captured(1)), mo = decimal(m.captured(2)), d = decimal(m.captured(3));
             if (!y || !mo || !d)
                 return std::nullopt;
             return exactToken(rangeOf(m), *y, *mo, *d);
         }},
        {QStringLiteral("(?:(\\d{4})\\s*年\\s*)?(\\d{1,2}|[一二三四五六七八九十]{1,3})\\s*月\\s*"
                        "(\\d{1,2}|[一二三四五六七八九十]{1,3})\\s*[日号號]"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto mo = number(m.captured(2)), d = number(m.captured(3));
             if (!mo || !d)
                 return std::nullopt;
             return monthDayToken(rangeOf(m), optionalYear(m, 1), *mo, *d);
         }},
        {QStringLiteral("\\b") + kMonths + QStringLiteral("\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?(?:,?\\s+(\\d{4}))?\\b"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto mo = monthNumber(m.captured(1));
             const auto d = decimal(m.captured(2));
             if (!mo || !d)
                 return std::nullopt;
             return monthDayToken(rangeOf(m), optionalYear(m, 3), *mo, *d);
         }},
        {QStringLiteral("\\b(\\d{1,2})(?:st|nd|rd|th)?\\s+") + kMonths +
             QStringLiteral("\\b(?:\\.?,?\\s+(\\d{4})\\b)?"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto d = decimal(m.captured(1));
             const auto mo = monthNumber(m.captured(2));
             if (!mo || !d)
                 return std::nullopt;
             return monthDayToken(rangeOf(m), optionalYear(m, 3), *mo, *d);
         }},
        {QStringLiteral("(?<![\\d/.:-])(\\d{1,2})/(\\d{1,2})(?![\\d/.%])"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto mo = decimal(m.captured(1)), d = decimal(m.captured(2));
             if (!mo || !d || *mo < 1 || *mo > 12 || *d < 1 || *d > 31)
                 return std::nullopt;
             DayToken token = nearestToken(rangeOf(m), *mo, *d);
             token.isAmbiguousSlash = *d <= 12;
             return token;
         }},
        {QStringLiteral("大后天|后天|明天|明日|明早|明晚|今天|今日|今早|今晚"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const QString word = m.captured(0);
             DayToken token = offsetToken(rangeOf(m), relativeDayDistance(word));
             token.evening = word.endsWith(u'晚');
             token.morning = word.endsWith(u'早');
             return token;
         }},
        {QStringLiteral("(?i)\\b(today|tonight|tomorrow)\\b"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const QString word = m.captured(1).toLower();
             DayToken token = offsetToken(rangeOf(m), word == u"tomorrow" ? 1 : 0);
             token.evening = word == u"tonight";
             return token;
         }},
        {QStringLiteral("([0-9]{1,3}|[一二两三四五六七八九十]{1,3})\\s*(天|日|周|个星期|个礼拜|星期|礼拜)(?:以)?后"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto n = number(m.captured(1));
             if (!n)
                 return std::nullopt;
             const QString unit = m.captured(2);
             const bool days = unit == u"天" || unit == u"日";
             return offsetToken(rangeOf(m), days ? *n : 7 * qint64(*n));
         }},
        {QStringLiteral("(?i)\\bin\\s+(\\d{1,3}|a|an|one|two|three|four|five|six|seven|eight|nine|ten)\\s+(days?|weeks?)\\b"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             const auto n = englishNumber(m.captured(1).toLower());
             if (!n)
                 return std::nullopt;
             const bool weeks = m.captured(2).toLower().startsWith(u"week");
             return offsetToken(rangeOf(m), weeks ? 7 * qint64(*n) : *n);
         }},
        {QStringLiteral("(下下|下|这|本|这个|下个)?(?:周|星期|礼拜)([一二三四五六日天])(?![直样定起些般共切边])"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<DayToken> {
             static const QString weekdays = QStringLiteral("一二三四五六日");
             QString day = m.captured(2);
             if (day == u"天")
                 day = QStringLiteral("日");
             const int weekday = int(weekdays.indexOf(day)) + 1;
             std::optional<int> weeksAhead;
             const bool hasWord = groupTookPart(m, 1);
             if (hasWord) {
                 const QString word = m.captured(1);
                 weeksAhead = word == u"下下" ? 2 : (word == u"下" || word == u"下个") ? 1 : 0;
             }
             DayToken token = weekdayToken(rangeOf(m), weekday, weeksAhead);
             token.needsContext = !hasWord && m.captured(0) == u"周一";
             return token;
         }},
        {QStringLiteral("(?:\\b(this|next)\\s+)?\\b(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|Mon|Tue|"
                        "Tues|Wed|Thu|Thur|Thurs|Fri|Sat|Sun)\\b(?![-'])"),
         [](const QRegularExpressionMatch& m, const QString& text) -> std::optional<DayToken> {
             const QString day = m.captured(2).toLower();
             int weekday = 0;
             for (int i = 0; i < int(kWeekdayPrefixes.size()); ++i) {
                 if (day.startsWith(QStringView(kWeekdayPrefixes[i]))) {
                     weekday = i + 1;
                     break;
                 }
             }
             if (weekday == 0)
                 return std::nullopt;
             const bool fullName = std::any_of(kWeekdayNames.begin(), kWeekdayNames.end(),
                                               [&](const char16_t* name) { return day == QStringView(name); });
             const bool hasWord = groupTookPart(m, 1);
             if (!fullName && !hasWord && !shortWeekdayHasContext(text, rangeOf(m)))
                 return std::nullopt;
             std::optional<int> weeksAhead;
             if (hasWord && m.captured(1).toLower() == u"next")
                 weeksAhead = 1;
             return weekdayToken(rangeOf(m), weekday, weeksAhead);
         }},
    };
    return patterns;
}

struct ClockPattern
{
    QString source;
    std::function<std::optional<ClockToken>(const QRegularExpressionMatch&, const QString&)> build;
};

std::optional<ClockToken> chineseClock(const QRegularExpressionMatch& m, const QString& text)
{
    const QString hourText = m.captured(2);
    const auto hour = number(hourText);
    if (!hour || *hour > 24)
        return std::nullopt;
    const bool hasPeriod = groupTookPart(m, 1);
    const qsizetype start = m.capturedStart(0);
    // A Chinese numeral with "点" is too common to stand alone ("一点点", "三点建议"); it is a
    // time only right after a word that names a day or half a day.
    if (!decimal(hourText) && !hasPeriod) {
        const QString before = text.mid(std::max<qsizetype>(0, start - 2), std::min<qsizetype>(2, start));
        if (!(before.endsWith(u'早') || before.endsWith(u'晚') || before.endsWith(u'天') || before.endsWith(u'日')))
            return std::nullopt;
    }
    // The "5点" of "3.5点" is a number, not a time.
    if (start > 0 && (text.at(start - 1) == u'.' || text.at(start - 1) == QChar(0xFF0E)))
        return std::nullopt;
    ClockToken token;
    // The pattern lets blanks before the hour into the match; the time itself starts at its
    // first word, so a line break before it keeps it apart from a day on the line above.
    qsizetype from = start;
    while (from < m.capturedEnd(0) && text.at(from).isSpace())
        ++from;
    token.range = Range{from, m.capturedEnd(0) - from};
    if (groupTookPart(m, 3)) {
        const QString minutePart = m.captured(3);
        if (minutePart == u"半") {
            token.minute = 30;
        } else if (minutePart == u"一刻") {
            token.minute = 15;
        } else if (minutePart == u"三刻") {
            token.minute = 45;
        } else {
            const auto minute = number(m.captured(4));
            if (!minute || *minute >= 60 || *minute < 0)
                return std::nullopt;
            token.minute = *minute;
        }
    }
    const QString period = m.captured(1);
    static const QSet<QString> later{QStringLiteral("下午"), QStringLiteral("傍晚"), QStringLiteral("晚上"),
                                     QStringLiteral("夜里")};
    static const QSet<QString> earlier{QStringLiteral("早上"), QStringLiteral("早晨"), QStringLiteral("上午"),
                                       QStringLiteral("凌晨")};
    if (later.contains(period))
        token.afternoon = true;
    else if (earlier.contains(period))
        token.afternoon = false;
    token.noon = period == u"中午";
    token.bareDot = !hasPeriod;
    token.twelveHour = true;
    token.rawHour = *hour == 24 ? 0 : *hour;
    return token;
}

const QList<ClockPattern>& clockPatterns()
{
    static const QList<ClockPattern> patterns{
        {QStringLiteral("(早上|早晨|上午|中午|下午|傍晚|晚上|夜里|凌晨)?\\s*(\\d{1,2}|[零一二两三四五六七八九十]{1,3})\\s*[点點]"
                        "(?:钟)?(?:\\s*(半|一刻|三刻|(\\d{1,2}|[零一二三四五六七八九十]{1,3})\\s*分?))?(?![\\d赞击])"),
         chineseClock},
        {QStringLiteral("(?<![\\d:.])(\\d{1,2}):([0-5]\\d)(?![\\d:])(?:\\s?([AaPp])\\.?[Mm]\\.?\\b)?"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<ClockToken> {
             const auto hour = decimal(m.captured(1)), minute = decimal(m.captured(2));
             if (!hour || !minute)
                 return std::nullopt;
             ClockToken token;
             token.range = rangeOf(m);
             token.rawHour = *hour;
             token.minute = *minute;
             if (!groupTookPart(m, 3)) {
                 if (*hour > 23)
                     return std::nullopt;
                 return token;
             }
             if (*hour < 1 || *hour > 12)
                 return std::nullopt;
             token.afternoon = m.captured(3).toLower() == u"p";
             token.twelveHour = true;
             return token;
         }},
        {QStringLiteral("(?<![\\d:.])(\\d{1,2})\\s?([AaPp])\\.?[Mm]\\.?(?![A-Za-z])"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<ClockToken> {
             const auto hour = decimal(m.captured(1));
             if (!hour || *hour < 1 || *hour > 12)
                 return std::nullopt;
             ClockToken token;
             token.range = rangeOf(m);
             token.rawHour = *hour;
             token.afternoon = m.captured(2).toLower() == u"p";
             token.twelveHour = true;
             return token;
         }},
        {QStringLiteral("(?i)\\b(noon|midday|midnight)\\b"),
         [](const QRegularExpressionMatch& m, const QString&) -> std::optional<ClockToken> {
             ClockToken token;
             token.range = rangeOf(m);
             token.rawHour = m.captured(1).toLower() == u"midnight" ? 0 : 12;
             return token;
         }},
    };
    return patterns;
}

template <typename Token, typename Pattern>
QList<Token> tokensOf(const QString& text, const QList<Pattern>& patterns)
{
    QList<Token> accepted;
    for (const Pattern& pattern : patterns) {
        const QRegularExpression expression = cachedPattern(pattern.source);
        if (!expression.isValid())
            continue;
        auto matches = expression.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            std::optional<Token> token = pattern.build(match, text);
            if (!token)
                continue;
            const bool clashes = std::any_of(accepted.cbegin(), accepted.cend(),
                                             [&](const Token& other) { return overlaps(other.range, token->range); });
            if (!clashes)
                accepted.append(std::move(*token));
        }
    }
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const Token& a, const Token& b) { return a.range.location < b.range.location; });
    return accepted;
}

bool isRangeSeparator(const QString& gap)
{
    static const QSet<QString> separators{QStringLiteral("-"), QString(QChar(0x2013)), QString(QChar(0x2014)),
                                          QStringLiteral("~"), QString(QChar(0xFF5E)), QStringLiteral("至"),
                                          QStringLiteral("到"), QStringLiteral("to")};
    return separators.contains(gap);
}

}  // namespace

QList<DayToken> dayTokens(const QString& text)
{
    return tokensOf<DayToken>(text, dayPatterns());
}

QList<ClockToken> clockTokens(const QString& text)
{
    return tokensOf<ClockToken>(text, clockPatterns());
}

int hour(const ClockToken& clock, bool evening, bool morning)
{
    const int h = clock.rawHour;
    if (clock.bareDot && !clock.afternoon && !clock.noon && !morning && h >= 1 && h <= 7)
        return h + 12;
    if (clock.noon)
        return h <= 10 ? h + 12 : h;
    if (!clock.afternoon)
        return evening && h >= 1 && h <= 11 ? h + 12 : h;
    if (*clock.afternoon)
        return h <= 11 ? h + 12 : h;
    return h == 12 && clock.twelveHour ? 0 : h;
}

std::optional<QDateTime> atTime(const QDateTime& day, int hour, int minute, const Zone& zone)
{
    const QDate date = day.toTimeZone(zone).date();
    const QTime wanted(hour, minute);
    if (!date.isValid() || !wanted.isValid())
        return std::nullopt;
    // A clock change may skip the wanted wall time; the first minute after it that exists
    // stands in for it.
    for (int step = 0; step <= 24 * 60; ++step) {
        const QTime time = wanted.addSecs(60 * step);
        if (step > 0 && time <= wanted)
            break;
        const QDateTime moment(date, time, zone);
        if (moment.isValid() && moment.date() == date && moment.time() == time)
            return moment;
    }
    return std::nullopt;
}

bool gapIsBlank(const QString& text, qsizetype from, qsizetype to, qsizetype max)
{
    const qsizetype length = to - from;
    if (length < 0 || length > max || from < 0 || to > text.size())
        return false;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c != u' ' && c != u'\t' && c != QChar(0x3000))
            return false;
    }
    return true;
}

bool nearDeadlineWord(const QString& text, Range range)
{
    const qsizetype start = std::max<qsizetype>(0, range.location - 10);
    const QString before = text.mid(start, range.location - start);
    if (searchOnce(before, QStringLiteral("(?i)(截止|截至|\\bdue|\\bby|\\bdeadline)[:：]?\\s*$")))
        return true;
    const qsizetype end = range.end();
    const QString after = text.mid(end, std::min<qsizetype>(end + 4, text.size()) - end);
    return searchOnce(after, QStringLiteral("^\\s*(前|之前|以前|截止)"));
}

bool shortWeekdayHasContext(const QString& text, Range range)
{
    const qsizetype start = std::max<qsizetype>(0, range.location - 12);
    const QString before = text.mid(start, range.location - start).toLower();
    if (searchOnce(before, QStringLiteral("(?:\\b(?:on|by|due|until|till)|deadline:?)\\s+$")))
        return true;
    const qsizetype end = range.end();
    const QString after = text.mid(end, std::min<qsizetype>(end + 14, text.size()) - end);
    return searchOnce(after, QStringLiteral("^\\s*(?:,|at|@)?\\s*\\d{1,2}(?::\\d{2}|\\s?[AaPp]\\.?[Mm]\\.?)"));
}

QList<Range> excludedRanges(const QString& text)
{
    QList<Range> ranges;
    const QRegularExpressionMatch frontMatter =
        cachedPattern(QStringLiteral("\\A---[ \\t]*\\n[\\s\\S]*?\\n---[ \\t]*(?:\\n|\\z)")).match(text);
    if (frontMatter.hasMatch())
        ranges.append(rangeOf(frontMatter));

    static const QRegularExpression tickedItem(QStringLiteral("^(?:[-*+]|\\d+[.)])\\s+\\[[xX]\\]"));
    std::optional<qsizetype> fenceStart;
    QString fence;
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size()) {
            const QChar c = text.at(lineEnd);
            if (c == u'\r') {
                lineEnd += (lineEnd + 1 < text.size() && text.at(lineEnd + 1) == u'\n') ? 2 : 1;
                break;
            }
            if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029)) {
                ++lineEnd;
                break;
            }
            ++lineEnd;
        }
        const QString line = text.mid(lineStart, lineEnd - lineStart).trimmed();
        if (fenceStart) {
            if (line.startsWith(fence)) {
                ranges.append(Range{*fenceStart, lineEnd - *fenceStart});
                fenceStart.reset();
            }
        } else if (line.startsWith(QStringLiteral("```")) || line.startsWith(QStringLiteral("~~~"))) {
            fence = line.left(3);
            fenceStart = lineStart;
        } else if (line.startsWith(u'|')) {
            ranges.append(Range{lineStart, lineEnd - lineStart});
        } else if (tickedItem.match(line).hasMatch()) {
            ranges.append(Range{lineStart, lineEnd - lineStart});
        }
        lineStart = lineEnd;
    }
    if (fenceStart)
        ranges.append(Range{*fenceStart, text.size() - *fenceStart});

    static const QStringList patterns{
        QStringLiteral("`[^`\\n]+`"),
        QStringLiteral("!?\\[[^\\]\\n]*\\]\\([^)\\n]*\\)"),
        QStringLiteral("<[^>\\s]+>"),
        QStringLiteral("「[^」\\n]*」"),
        QStringLiteral("“[^”\\n]*”"),
        QStringLiteral("\"[^\"\\n]{1,80}\""),
        QStringLiteral("(?i)\\b(?:https?|ftp|file)://\\S+"),
        QStringLiteral("(?i)\\bwww\\.\\S+"),
        QStringLiteral("\\b[\\w.+-]+@[\\w-]+\\.[\\w.-]+"),
    };
    for (const QString& pattern : patterns) {
        auto matches = cachedPattern(pattern).globalMatch(text);
        while (matches.hasNext())
            ranges.append(rangeOf(matches.next()));
    }
    return ranges;
}

void compilePatterns()
{
    // Each reader asks for all of its patterns whatever the text, so an empty one compiles them.
    excludedRanges(QString());
    dayTokens(QString());
    clockTokens(QString());
}

QList<RecognizedTime> times(const QString& text, const QDateTime& now, const Zone& zone)
{
    const QList<Range> excluded = excludedRanges(text);
    auto isExcluded = [&](Range range) {
        return std::any_of(excluded.cbegin(), excluded.cend(), [&](Range e) { return overlaps(e, range); });
    };
    QList<DayToken> days;
    for (DayToken& token : dayTokens(text)) {
        if (!isExcluded(token.range))
            days.append(std::move(token));
    }
    QList<ClockToken> clocks;
    for (const ClockToken& token : clockTokens(text)) {
        if (!isExcluded(token.range))
            clocks.append(token);
    }

    const QDateTime today = startOfDay(now.toTimeZone(zone).date(), zone);
    QList<RecognizedTime> results;
    QSet<qsizetype> used;
    for (const DayToken& day : std::as_const(days)) {
        const qsizetype end = day.range.end();
        std::optional<qsizetype> clockIndex;
        for (qsizetype i = 0; i < clocks.size(); ++i) {
            const Range c = clocks.at(i).range;
            if (c.location < end)
                continue;
            if (gapIsBlank(text, end, c.location, 2)) {
                clockIndex = i;
                break;
            }
            const qsizetype gap = c.location - end;
            if (gap >= 1 && gap <= 6) {
                const QString joint = trimmedSpaces(QStringView(text).mid(end, gap)).toLower();
                if (joint == u"at" || joint == u"@" || joint == u"," || joint == u"，") {
                    clockIndex = i;
                    break;
                }
            }
        }
        if (clockIndex)
            used.insert(*clockIndex);
        if ((day.isAmbiguousSlash || day.needsContext) && !clockIndex && !nearDeadlineWord(text, day.range))
            continue;
        const std::optional<QDateTime> resolved = day.resolve(today, zone);
        if (!resolved)
            continue;
        const RecognizedTime dayOnly{text.mid(day.range.location, day.range.length), day.range, *resolved, false};
        if (!clockIndex) {
            results.append(dayOnly);
            continue;
        }
        const ClockToken& clock = clocks.at(*clockIndex);
        const int h = hour(clock, day.evening, day.morning);
        const std::optional<QDateTime> moment = h > 23 ? std::nullopt : atTime(*resolved, h, clock.minute, zone);
        if (!moment) {
            results.append(dayOnly);
            continue;
        }
        const Range joined{day.range.location, clock.range.end() - day.range.location};
        results.append(RecognizedTime{text.mid(joined.location, joined.length), joined, *moment, true});
    }
    for (qsizetype i = 0; i < clocks.size(); ++i) {
        if (used.contains(i))
            continue;
        const ClockToken& clock = clocks.at(i);
        const int h = hour(clock, false, false);
        if (h > 23)
            continue;
        std::optional<QDateTime> moment = atTime(today, h, clock.minute, zone);
        if (!moment)
            continue;
        // A clock time alone that has passed today means the next one.
        if (*moment < now) {
            if (const auto tomorrow = addDays(today, 1, zone))
                if (const auto later = atTime(*tomorrow, h, clock.minute, zone))
                    moment = later;
        }
        results.append(RecognizedTime{text.mid(clock.range.location, clock.range.length), clock.range, *moment, true});
    }
    std::stable_sort(results.begin(), results.end(), [](const RecognizedTime& a, const RecognizedTime& b) {
        return a.range.location < b.range.location;
    });

    // The end of a written range ("3点到5点") is not a time of its own.
    QList<RecognizedTime> kept;
    for (const RecognizedTime& result : std::as_const(results)) {
        if (!kept.isEmpty()) {
            const qsizetype lastEnd = kept.constLast().range.end();
            const qsizetype gap = result.range.location - lastEnd;
            if (gap > 0 && gap < 6 && isRangeSeparator(trimmedSpaces(QStringView(text).mid(lastEnd, gap))))
                continue;
        }
        kept.append(result);
    }
    return kept;
}

QList<RecognizedTime> times(const QString& text, const QMap<QString, QString>& recorded, const QDateTime& now,
                            const Zone& zone)
{
    QList<RecognizedTime> result;
    for (RecognizedTime time : times(text, now, zone)) {
        const auto value = recorded.constFind(time.text);
        if (value != recorded.cend()) {
            if (*value == notATime)
                continue;
            if (const auto read = recordedDate(*value, zone)) {
                time.date = read->first;
                time.hasClock = read->second;
            }
        }
        result.append(time);
    }
    const auto byHand = recorded.constFind(setByHandKey);
    if (byHand != recorded.cend()) {
        if (const auto read = recordedDate(*byHand, zone))
            result.append(RecognizedTime{setByHandKey, Range{notFound, 0}, read->first, read->second});
    }
    return result;
}

std::optional<std::pair<QDateTime, bool>> recordedDate(const QString& value, const Zone& zone)
{
    const QStringList pieces = value.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    auto integers = [](const QString& piece, QChar separator) {
        QList<int> numbers;
        for (const QString& part : piece.split(separator, Qt::SkipEmptyParts)) {
            if (const auto n = decimal(part))
                numbers.append(*n);
        }
        return numbers;
    };
    const QList<int> date = integers(pieces.at(0), u'-');
    if (date.size() != 3)
        return std::nullopt;
    QTime time(0, 0);
    const bool hasClock = pieces.size() >= 2;
    if (hasClock) {
        const QList<int> clock = integers(pieces.at(1), u':');
        if (clock.size() != 2)
            return std::nullopt;
        time = QTime(clock.at(0), clock.at(1));
    }
    const QDate day(date.at(0), date.at(1), date.at(2));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const std::optional<QDateTime> moment = atTime(startOfDay(day, zone), time.hour(), time.minute(), zone);
    if (!moment)
        return std::nullopt;
    return std::pair(*moment, hasClock);
}

std::optional<QDateTime> exactDay(int year, int month, int day, const Zone& zone)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate date(year, month, day);
    // A day the month does not have (30 February) is no day.
    if (!date.isValid())
        return std::nullopt;
    return startOfDay(date, zone);
}

std::optional<QDateTime> nearestDay(int month, int day, const QDateTime& today, const Zone& zone)
{
    const QDate todayDate = today.toTimeZone(zone).date();
    const std::optional<QDateTime> thisYear = exactDay(todayDate.year(), month, day, zone);
    if (!thisYear)
        return std::nullopt;
    if (*thisYear >= today)
        return thisYear;
    // A date up to a week past stays in this year and reads as overdue.
    if (thisYear->date().daysTo(todayDate) < 8)
        return thisYear;
    return exactDay(todayDate.year() + 1, month, day, zone);
}

std::optional<QDateTime> weekdayDate(int weekday, std::optional<int> weeksAhead, const QDateTime& today,
                                     const Zone& zone)
{
    const int current = today.toTimeZone(zone).date().dayOfWeek();  // Monday 1 .. Sunday 7
    const int n = weeksAhead ? weekday + 7 * *weeksAhead - current : (weekday - current + 7) % 7;
    return addDays(today, n, zone);
}

std::optional<int> number(const QString& text)
{
    if (const auto value = decimal(text))
        return value;
    if (text == u"十")
        return 10;
    const qsizetype ten = text.indexOf(u'十');
    if (ten >= 0) {
        const QString tensText = text.left(ten);
        const QString unitsText = text.mid(ten + 1);
        std::optional<int> tens = tensText.isEmpty() ? std::optional(1) : std::nullopt;
        if (tensText.size() == 1)
            tens = chineseDigit(tensText.at(0));
        std::optional<int> units = unitsText.isEmpty() ? std::optional(0) : std::nullopt;
        if (unitsText.size() == 1)
            units = chineseDigit(unitsText.at(0));
        if (!tens || !units)
            return std::nullopt;
        return *tens * 10 + *units;
    }
    if (text.size() == 1)
        return chineseDigit(text.at(0));
    return std::nullopt;
}

std::optional<int> monthNumber(const QString& text)
{
    const QString lower = text.toLower();
    for (int i = 0; i < int(kMonthPrefixes.size()); ++i) {
        if (lower.startsWith(QStringView(kMonthPrefixes[i])))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<int> englishNumber(const QString& text)
{
    if (const auto value = decimal(text))
        return value;
    static const QHash<QString, int> words{
        {QStringLiteral("a"), 1},    {QStringLiteral("an"), 1},   {QStringLiteral("one"), 1},
        {QStringLiteral("two"), 2},  {QStringLiteral("three"), 3}, {QStringLiteral("four"), 4},
        {QStringLiteral("five"), 5}, {QStringLiteral("six"), 6},  {QStringLiteral("seven"), 7},
        {QStringLiteral("eight"), 8}, {QStringLiteral("nine"), 9}, {QStringLiteral("ten"), 10},
    };
    const auto it = words.constFind(text);
    return it != words.cend() ? std::optional(*it) : std::nullopt;
}

}  // namespace tivorel::TimeRecognizer
