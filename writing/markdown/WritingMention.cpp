#include "writing/markdown/WritingMention.h"

#include "writing/document/GraphemeClusters.h"

#include <QRegularExpression>
#include <QUrl>

namespace tivorel {

namespace {

constexpr QStringView kScheme = u"tivorel://";

}  // namespace

QString WritingMention::address(const Target& target)
{
    return kScheme.toString() + (target.kind == Target::Kind::card ? QStringLiteral("card") : QStringLiteral("canvas")) + u'/'
        + target.id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<WritingMention::Target> WritingMention::target(const QString& address)
{
    // The scheme is compared as written: QUrl would lower-case it, and the host with it.
    if (!address.startsWith(kScheme))
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QStringView rest = QStringView(address).sliced(kScheme.size());
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView host = slash < 0 ? rest : rest.first(slash);
    const QString path = url.path();
    const QString last = path.section(u'/', -1);
    if (last.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(last);
    if (id.isNull())
        return std::nullopt;
    if (host == u"card")
        return Target::card(id);
    if (host == u"canvas")
        return Target::canvas(id);
    return std::nullopt;
}

QList<WritingMention::Found> WritingMention::mentions(const QString& markdown)
{
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\]\\n]*)\\]\\((tivorel://[a-z]+/[0-9A-Fa-f-]+)\\)"));
    QList<Found> result;
    if (!pattern.isValid() || !markdown.contains(kScheme))
        return result;
    auto matches = pattern.globalMatch(markdown);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (const auto found = target(match.captured(2)))
            result.append({{match.capturedStart(0), match.capturedLength(0)}, match.captured(1), *found});
    }
    return result;
}

std::optional<WritingQuery> WritingMention::query(QStringView text, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype lineStart = text.first(caret).lastIndexOf(u'\n') + 1;
    const qsizetype floor = std::max(lineStart, caret - 2000);
    qsizetype sign = -1;
    for (qsizetype i = caret - 1; i >= floor; --i) {
        if (text[i] == u'@') {
            sign = i;
            break;
        }
    }
    if (sign < 0)
        return std::nullopt;
    if (sign > 0) {
        const QChar before = text[sign - 1];
        if (before != u' ' && before != u'\t' && before != u'\n' && before != QChar(0xFF08))
            return std::nullopt;
    }
    const QStringView query = text.sliced(sign + 1, caret - sign - 1);
    if (query.contains(u'\n') || query.contains(u'@'))
        return std::nullopt;
    if (GraphemeClusters::count(query) > 40)
        return std::nullopt;
    return WritingQuery{{sign, caret - sign}, query.toString()};
}

QString WritingMention::linkText(const QString& title)
{
    QString text = title;
    text.replace(u'[', u'(');
    text.replace(u']', u')');
    text.replace(u'\n', u' ');
    return text;
}

}  // namespace tivorel
