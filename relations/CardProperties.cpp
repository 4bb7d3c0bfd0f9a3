#include "relations/CardProperties.h"

#include "relations/TimeRecognizer.h"
#include "writing/document/WritingText.h"

#include <QStringList>

#include <algorithm>

namespace tivorel::CardProperties {

namespace {

constexpr QChar kMark = QChar(0xFEFF);

// The block at the head of a text: its lines from the opening through the closing delimiter,
// each with its own line end, so that joined they give the block text back exactly.
struct Block
{
    bool mark = false;
    QStringList lines;
    QString rest;
};

QStringView trimmedView(QStringView line)
{
    return line.trimmed();
}

std::optional<Block> blockOf(const QString& text)
{
    const bool mark = text.startsWith(kMark);
    const QStringView body = QStringView(text).sliced(mark ? 1 : 0);
    // Most texts have no block: they are turned away before any line is split.
    if (!body.startsWith(u"---"))
        return std::nullopt;
    Block block;
    block.mark = mark;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype feed = body.indexOf(u'\n', start);
        const qsizetype end = feed < 0 ? body.size() : feed + 1;
        const QStringView line = body.sliced(start, end - start);
        const bool delimiter = trimmedView(line) == u"---";
        if (block.lines.isEmpty() && !delimiter)
            return std::nullopt;
        block.lines.append(line.toString());
        start = end;
        if (delimiter && block.lines.size() > 1) {
            block.rest = body.sliced(start).toString();
            return block;
        }
    }
    return std::nullopt;
}

// A key line: not empty, not starting with a space, a tab or a dash, and holding a colon.
std::optional<QString> keyOf(const QString& line)
{
    if (line.isEmpty() || line.startsWith(u' ') || line.startsWith(u'\t') || line.startsWith(u'-'))
        return std::nullopt;
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return line.left(colon).trimmed().toLower();
}

QString valueOf(const QString& keyLine)
{
    return keyLine.mid(keyLine.indexOf(u':') + 1);
}

// For each line strictly between the delimiters, the key that owns it (empty: none).
QStringList ownersOf(const Block& block)
{
    QStringList owners;
    QString current;
    for (qsizetype i = 1; i + 1 < block.lines.size(); ++i) {
        if (const std::optional<QString> key = keyOf(block.lines.at(i)))
            current = *key;
        owners.append(current);
    }
    return owners;
}

QString lineEndOf(const QString& text)
{
    return text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString spacesAndTabsTrimmed(const QString& text)
{
    return WritingText::trimmedSpacesAndTabs(text).toString();
}

std::optional<QString> firstValue(const Block& block, const QString& key)
{
    for (qsizetype i = 1; i + 1 < block.lines.size(); ++i) {
        if (keyOf(block.lines.at(i)) == key)
            return valueOf(block.lines.at(i));
    }
    return std::nullopt;
}

QString markOf(const Block& block)
{
    return block.mark ? QString(kMark) : QString();
}

QString joined(const Block& block, const QStringList& between)
{
    return (block.mark ? QString(kMark) : QString()) + block.lines.constFirst() + between.join(QString())
        + block.lines.constLast() + block.rest;
}

}  // namespace

Split split(const QString& text)
{
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return {{}, text};
    return {(block->mark ? QString(kMark) : QString()) + block->lines.join(QString()), block->rest};
}

Visible visible(const QString& text)
{
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return {text, {}, false};
    static const QStringList ourKeys{QStringLiteral("status"), QStringLiteral("times"), QStringLiteral("pinned"),
                                     QStringLiteral("tivorel"), QStringLiteral("by"), QStringLiteral("links")};
    const QStringList owners = ownersOf(*block);
    QStringList kept;
    QStringList hidden;
    for (qsizetype i = 0; i < owners.size(); ++i)
        (ourKeys.contains(owners.at(i)) ? hidden : kept) << block->lines.at(i + 1);
    if (hidden.isEmpty())
        return {text, {}, false};
    const bool keepsSomething =
        std::any_of(kept.cbegin(), kept.cend(), [](const QString& line) { return !line.trimmed().isEmpty(); });
    if (keepsSomething)
        return {joined(*block, kept), hidden, false};
    // The mark goes with the block it stands in front of, so that putting the block back in
    // front of the words gives the text back whole.
    QStringList whole{markOf(*block) + block->lines.constFirst()};
    whole << kept << hidden << block->lines.constLast();
    return {block->rest, whole, true};
}

QString restoring(const QString& edited, const Visible& visible)
{
    if (visible.hidden.isEmpty())
        return edited;
    const QString hidden = visible.hidden.join(QString());
    if (visible.wholeBlock)
        return hidden + edited;
    if (const std::optional<Block> block = blockOf(edited)) {
        QStringList between = block->lines.mid(1, block->lines.size() - 2);
        between.prepend(hidden);
        return joined(*block, between);
    }
    // The person took the block away; the application's lines still belong to the card. A
    // leading mark stays in front of everything.
    const bool mark = edited.startsWith(kMark);
    const QString unmarked = mark ? edited.mid(1) : edited;
    const QString end = lineEndOf(unmarked);
    return (mark ? QString(kMark) : QString()) + QStringLiteral("---") + end + hidden + QStringLiteral("---") + end
        + unmarked;
}

std::optional<QString> status(const QString& text)
{
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return std::nullopt;
    const std::optional<QString> raw = firstValue(*block, QStringLiteral("status"));
    if (!raw)
        return std::nullopt;
    QString value = raw->trimmed();
    while (!value.isEmpty() && (value.front() == u'"' || value.front() == u'\''))
        value.remove(0, 1);
    while (!value.isEmpty() && (value.back() == u'"' || value.back() == u'\''))
        value.chop(1);
    if (value.isEmpty())
        return std::nullopt;
    if (value == u"待办")
        return QStringLiteral("todo");
    if (value == u"正在做")
        return QStringLiteral("doing");
    if (value == u"已完成")
        return QStringLiteral("done");
    return value;
}

Times times(const QString& text)
{
    Times found;
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return found;
    const QStringList owners = ownersOf(*block);
    for (qsizetype i = 0; i < owners.size(); ++i) {
        const QString& line = block->lines.at(i + 1);
        if (owners.at(i) != u"times" || keyOf(line))
            continue;
        const QString item = line.trimmed();
        QString key;
        QString value;
        if (item.startsWith(u'-')) {
            const QString entry = spacesAndTabsTrimmed(item.mid(1));
            qsizetype at = entry.indexOf(QStringLiteral(" = "));
            qsizetype width = 3;
            if (at < 0) {
                at = entry.indexOf(u'=');
                width = 1;
            }
            if (at < 0)
                continue;
            key = entry.left(at);
            value = entry.mid(at + width);
        } else {
            // Entries written as "key: value" by earlier versions; a clock time in the key has
            // a colon too, so the value starts after the last ": ".
            const qsizetype at = item.lastIndexOf(QStringLiteral(": "));
            if (at <= 0)
                continue;
            key = item.left(at);
            value = item.mid(at + 2);
        }
        key = spacesAndTabsTrimmed(key);
        value = spacesAndTabsTrimmed(value);
        if (!key.isEmpty() && !value.isEmpty())
            found.insert(key, value);
    }
    return found;
}

bool pinned(const QString& text)
{
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return false;
    const std::optional<QString> value = firstValue(*block, QStringLiteral("pinned"));
    if (!value)
        return false;
    const QString v = value->trimmed().toLower();
    return v == u"true" || v == u"yes";
}

QString setting(const std::optional<QString>& newStatus, const std::optional<Times>& newTimes, const QString& text)
{
    const bool mark = text.startsWith(kMark);
    const QString unmarked = mark ? text.mid(1) : text;
    const QString end = lineEndOf(unmarked);
    QStringList fresh;
    if (newStatus && !newStatus->isEmpty())
        fresh.append(QStringLiteral("status: ") + *newStatus + end);
    if (newTimes && !newTimes->isEmpty()) {
        fresh.append(QStringLiteral("times:") + end);
        // QMap keeps its keys in code-point order.
        for (auto it = newTimes->cbegin(); it != newTimes->cend(); ++it)
            fresh.append(QStringLiteral("  - ") + it.key() + QStringLiteral(" = ") + it.value() + end);
    }
    const std::optional<Block> block = blockOf(text);
    if (!block) {
        if (fresh.isEmpty())
            return text;
        return (mark ? QString(kMark) : QString()) + QStringLiteral("---") + end + fresh.join(QString())
            + QStringLiteral("---") + end + unmarked;
    }
    const QStringList owners = ownersOf(*block);
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < owners.size(); ++i) {
        if (owners.at(i) == u"status" || owners.at(i) == u"times") {
            insertAt = i;
            break;
        }
    }
    QStringList between;
    bool inserted = false;
    for (qsizetype i = 0; i < owners.size(); ++i) {
        if (i == insertAt && !inserted) {
            between << fresh;
            inserted = true;
        }
        if (owners.at(i) == u"status" || owners.at(i) == u"times")
            continue;
        between << block->lines.at(i + 1);
    }
    if (!inserted)
        between << fresh;
    const bool holdsSomething =
        std::any_of(between.cbegin(), between.cend(), [](const QString& line) { return !line.trimmed().isEmpty(); });
    if (!holdsSomething)
        return (block->mark ? QString(kMark) : QString()) + block->rest;
    return joined(*block, between);
}

QString removingPinned(const QString& text)
{
    const std::optional<Block> block = blockOf(text);
    if (!block)
        return text;
    QStringList between;
    for (qsizetype i = 1; i + 1 < block->lines.size(); ++i) {
        if (keyOf(block->lines.at(i)) != u"pinned")
            between << block->lines.at(i);
    }
    if (between.isEmpty())
        return (block->mark ? QString(kMark) : QString()) + block->rest;
    return joined(*block, between);
}

QString settingPinned(bool isPinned, const QString& text)
{
    const std::optional<QString> keptStatus = status(text);
    const Times keptTimes = times(text);
    QString cleared = setting(std::nullopt, std::nullopt, removingPinned(text));
    // The status keeps the words it was written with ("已完成" reads as "done" but stays as is).
    std::optional<QString> writtenStatus;
    if (const std::optional<Block> block = blockOf(text); block && keptStatus) {
        if (const std::optional<QString> raw = firstValue(*block, QStringLiteral("status")))
            writtenStatus = raw->trimmed();
    }
    const QString rewritten =
        setting(writtenStatus, keptTimes.isEmpty() ? std::nullopt : std::optional<Times>(keptTimes), cleared);
    if (!isPinned)
        return rewritten;
    const bool mark = rewritten.startsWith(kMark);
    const QString unmarked = mark ? rewritten.mid(1) : rewritten;
    const QString end = lineEndOf(unmarked);
    const std::optional<Block> block = blockOf(rewritten);
    if (!block) {
        return (mark ? QString(kMark) : QString()) + QStringLiteral("---") + end + QStringLiteral("pinned: true") + end
            + QStringLiteral("---") + end + unmarked;
    }
    QStringList between = block->lines.mid(1, block->lines.size() - 2);
    between.prepend(QStringLiteral("pinned: true") + end);
    return joined(*block, between);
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
