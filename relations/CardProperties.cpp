#include "relations/CardProperties.h"

#include "relations/TimeRecognizer.h"

#include <QStringList>

namespace tivorel::CardProperties {

Split split(const QString& text)
{
    if (!text.startsWith(QStringLiteral("---\n")) && text != QStringLiteral("---"))
        return {{}, text};
    qsizetype lineStart = text.indexOf(u'\n') + 1;
    while (lineStart > 0 && lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        if (QStringView(text).mid(lineStart, end - lineStart).trimmed() == u"---") {
            const qsizetype after = lineEnd < 0 ? text.size() : lineEnd + 1;
            return {text.left(after), text.mid(after)};
        }
        if (lineEnd < 0)
            break;
        lineStart = lineEnd + 1;
    }
    return {{}, text};
}

namespace {

struct Header
{
    QStringList otherLines;  // properties this code does not write, in their order
    std::optional<QString> status;
    Times times;
    bool pinned = false;
};

Header parse(const QString& header)
{
    Header parsed;
    QStringList lines = header.split(u'\n');
    // Drop the two fence lines.
    if (!lines.isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed() != u"---")
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    bool inTimes = false;
    for (const QString& line : lines) {
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
        if (inTimes && indented) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                parsed.times.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
            continue;
        }
        inTimes = false;
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon > 0 ? line.left(colon).trimmed() : QString();
        const QString value = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
        if (key == u"status")
            parsed.status = value;
        else if (key == u"times" && value.isEmpty())
            inTimes = true;
        else if (key == u"pinned")
            parsed.pinned = value == u"true";
        else
            parsed.otherLines << line;
    }
    return parsed;
}

QString compose(const Header& header, const QString& words)
{
    QStringList lines;
    if (header.status && !header.status->isEmpty())
        lines << QStringLiteral("status: ") + *header.status;
    if (!header.times.isEmpty()) {
        lines << QStringLiteral("times:");
        for (auto it = header.times.cbegin(); it != header.times.cend(); ++it)
            lines << QStringLiteral("  ") + it.key() + QStringLiteral(": ") + it.value();
    }
    if (header.pinned)
        lines << QStringLiteral("pinned: true");
    lines << header.otherLines;
    if (lines.isEmpty())
        return words;
    return QStringLiteral("---\n") + lines.join(u'\n') + QStringLiteral("\n---\n") + words;
}

}  // namespace

std::optional<QString> status(const QString& text)
{
    const auto value = parse(split(text).header).status;
    if (!value)
        return std::nullopt;
    const QString v = value->toLower();
    if (v == u"todo" || v == u"待办")
        return QStringLiteral("todo");
    if (v == u"doing" || v == u"进行中")
        return QStringLiteral("doing");
    if (v == u"done" || v == u"完成" || v == u"已完成")
        return QStringLiteral("done");
    return std::nullopt;
}

Times times(const QString& text)
{
    return parse(split(text).header).times;
}

bool pinned(const QString& text)
{
    return parse(split(text).header).pinned;
}

QString setting(const std::optional<QString>& newStatus, const std::optional<Times>& newTimes, const QString& text)
{
    const Split parts = split(text);
    Header header = parse(parts.header);
    header.status = newStatus;
    header.times = newTimes.value_or(Times{});
    return compose(header, parts.words);
}

QString settingPinned(bool isPinned, const QString& text)
{
    const Split parts = split(text);
    Header header = parse(parts.header);
    header.pinned = isPinned;
    return compose(header, parts.words);
}

Times relativePins(const QString& text, const QDateTime& now, const QTimeZone& zone)
{
    const Times recorded = times(text);
    // An expression that names the same day read three days later is absolute ("3月4日"); one
    // that moves ("明天", "周五") is fixed to the day it meant when it was written.
    const QDate later = now.toTimeZone(zone).date().addDays(3);
    const QDateTime reference = later.isValid() ? QDateTime(later, now.toTimeZone(zone).time(), zone) : now;
    Times pins;
    for (const TimeRecognizer::RecognizedTime& time : TimeRecognizer::times(text, recorded, now, zone)) {
        if (time.range.location == TimeRecognizer::notFound || recorded.contains(time.text))
            continue;
        const QList<TimeRecognizer::RecognizedTime> alone = TimeRecognizer::times(time.text, reference, zone);
        if (alone.isEmpty())
            continue;
        const QDateTime meant = time.date.toTimeZone(zone);
        if (alone.constFirst().date.toTimeZone(zone).date() == meant.date())
            continue;
        QString value = meant.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (time.hasClock)
            value += u' ' + meant.time().toString(QStringLiteral("HH:mm"));
        pins.insert(time.text, value);
    }
    return pins;
}

}  // namespace tivorel::CardProperties
