#include "store/outsideedits/OutsideEditMarks.h"

#include "app/Localization.h"
#include "store/outsideedits/LineDiff.h"

#include <algorithm>

namespace tivorel::OutsideEditMarks {

namespace {

bool isBlankLine(const QString& line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

}  // namespace

std::optional<ExternalFileChange> pendingChange(const QList<ExternalFileChange>& changes, const QUuid& card)
{
    for (const ExternalFileChange& change : changes) {
        if (change.card == card && change.kind == ExternalFileChange::Kind::changed)
            return change;
    }
    return std::nullopt;
}

std::optional<Label> label(const QList<ExternalFileChange>& changes, const QUuid& card, const WordsReader& currentWords)
{
    const auto change = pendingChange(changes, card);
    if (!change)
        return std::nullopt;
    const auto words = currentWords ? currentWords(*change) : std::nullopt;
    if (const auto name = words ? ExternalFileChange::editor(*words) : std::nullopt)
        return Label{L(QStringLiteral("%@ 改过"), *name), ExternalAIOpeners::named(*name)};
    return Label{L(QStringLiteral("外面改过")), std::nullopt};
}

std::optional<Comparison> comparison(const QList<ExternalFileChange>& changes, const QUuid& card,
                                     const WordsReader& currentWords)
{
    const auto change = pendingChange(changes, card);
    if (!change || !change->before || !currentWords)
        return std::nullopt;
    const auto words = currentWords(*change);
    if (!words)
        return std::nullopt;
    const QString who = ExternalFileChange::editor(*words).value_or(L(QStringLiteral("外面")));
    return Comparison{wordsAfterHeader(*change->before), wordsAfterHeader(*words), who, change->at};
}

ChangedLines changed(const QString& before, const QString& now)
{
    const QStringList old = before.split(QLatin1Char('\n'));
    const QStringList current = now.split(QLatin1Char('\n'));
    ChangedLines result;
    qsizetype i = 0;
    qsizetype j = 0;
    auto changedUpTo = [&](qsizetype oldEnd, qsizetype currentEnd) {
        for (; i < oldEnd; ++i) {
            if (!isBlankLine(old.at(i)))
                result.removed << old.at(i);
        }
        for (; j < currentEnd; ++j) {
            if (!isBlankLine(current.at(j)))
                result.added << current.at(j);
        }
    };
    // What a shortest difference keeps is unchanged; everything else was removed or added.
    for (const auto& [keptOld, keptCurrent] : LineDiff::commonLines(old, current, LineDiff::Ties::addFirst)) {
        changedUpTo(keptOld, keptCurrent);
        i = keptOld + 1;
        j = keptCurrent + 1;
    }
    changedUpTo(old.size(), current.size());
    return result;
}

QString header(const ChangedLines& lines, const QString& who, const QString& ago)
{
    const qsizetype count = std::max(lines.removed.size(), lines.added.size());
    if (count == 1)
        return L(QStringLiteral("%@ 改了 1 行 · %@"), who, ago);
    return L(QStringLiteral("%@ 改了 %d 行 · %@"), who, count, ago);
}

QString ago(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = std::max<qint64>(0, date.secsTo(now));
    if (seconds < 60)
        return L(QStringLiteral("%d 秒前"), seconds);
    if (seconds < 3600)
        return L(QStringLiteral("%d 分钟前"), seconds / 60);
    if (seconds < 86400)
        return L(QStringLiteral("%d 小时前"), seconds / 3600);
    if (seconds < 7 * 86400)
        return L(QStringLiteral("%d 天前"), seconds / 86400);
    return L(QStringLiteral("%d 周前"), seconds / (7 * 86400));
}

QString wordsAfterHeader(const QString& text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    if (!body.startsWith(QLatin1String("---")))
        return text;
    const QStringList lines = body.split(QLatin1Char('\n'));
    if (lines.first().trimmed() != QLatin1String("---"))
        return text;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == QLatin1String("---"))
            return lines.mid(i + 1).join(QLatin1Char('\n'));
    }
    return text;  // a header that never closes is no header
}

}  // namespace tivorel::OutsideEditMarks
