#include "writing/markdown/WritingLinks.h"

#include "writing/document/WritingLineRange.h"

#include <QRegularExpression>

namespace tivorel {

namespace {

const QRegularExpression& linkExpression()
{
    static const QRegularExpression expression(WritingLinks::linkPattern(), QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression& bareAddressExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("(?<![A-Za-z0-9@/.])(?:https?://|www\\.)[\\x21\\x23-\\x3B\\x3D\\x3F-\\x5F\\x61-\\x7E]+"));
    return expression;
}

bool containsWhitespace(QStringView s)
{
    for (const QChar c : s) {
        if (c.isSpace())
            return true;
    }
    return false;
}

bool startsWithInsensitive(const QString& s, QStringView prefix)
{
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

}  // namespace

const QString& WritingLinks::linkPattern()
{
    static const QString pattern = QStringLiteral(
        "\\[([^\\]]+)\\]\\((https?://(?:[^\\s()]|\\([^\\s()]*\\))+|mailto:[^\\s()]+|file://[^\\s()]+)\\)");
    return pattern;
}

QString WritingLinks::trimmedAddress(const QString& address)
{
    static const QString trailing = QStringLiteral(".,;:!?'*_~");
    QString result = address;
    while (!result.isEmpty()) {
        const QChar last = result.back();
        if (trailing.contains(last)) {
            result.chop(1);
            continue;
        }
        QChar opening;
        if (last == u')')
            opening = u'(';
        else if (last == u']')
            opening = u'[';
        else if (last == u'}')
            opening = u'{';
        else
            break;
        if (result.count(opening) >= result.count(last))
            break;
        result.chop(1);
    }
    return result;
}

bool WritingLinks::hasAHostAfterTheScheme(const QString& address)
{
    qsizetype schemeLength = 0;
    if (startsWithInsensitive(address, u"https://"))
        schemeLength = 8;
    else if (startsWithInsensitive(address, u"http://"))
        schemeLength = 7;
    else if (startsWithInsensitive(address, u"www."))
        schemeLength = 4;
    else
        return false;
    for (qsizetype i = schemeLength; i < address.size(); ++i) {
        if (address[i].isLetterOrNumber())
            return true;
        if (address[i].isHighSurrogate() && i + 1 < address.size()) {
            const char32_t c = QChar::surrogateToUcs4(address[i], address[i + 1]);
            if (QChar::isLetterOrNumber(c))
                return true;
        }
    }
    return false;
}

std::optional<QString> WritingLinks::normalized(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || containsWhitespace(trimmed))
        return std::nullopt;
    if (startsWithInsensitive(trimmed, u"http://") || startsWithInsensitive(trimmed, u"https://")) {
        if (hasAHostAfterTheScheme(trimmed))
            return trimmed;
        return std::nullopt;
    }
    if (startsWithInsensitive(trimmed, u"mailto:"))
        return trimmed;
    if (startsWithInsensitive(trimmed, u"www.")) {
        if (hasAHostAfterTheScheme(trimmed))
            return QStringLiteral("https://") + trimmed;
        return std::nullopt;
    }
    bool ascii = true;
    for (const QChar c : trimmed)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii && trimmed.contains(u'.') && !trimmed.startsWith(u'.') && !trimmed.endsWith(u'.'))
        return QStringLiteral("https://") + trimmed;
    return std::nullopt;
}

QList<WritingLinks::BareAddress> WritingLinks::bareAddresses(QStringView text, WritingTextRange range)
{
    QList<BareAddress> result;
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, text.size() - location);
    if (length == 0 || !bareAddressExpression().isValid())
        return result;
    // Matching within the range alone: what lies before it is not looked at.
    const QStringView window = text.sliced(location, length);
    auto matches = bareAddressExpression().globalMatch(window);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString trimmed = trimmedAddress(match.captured(0));
        if (!hasAHostAfterTheScheme(trimmed))
            continue;
        result.append({{location + match.capturedStart(0), trimmed.size()}, normalized(trimmed).value_or(trimmed)});
    }
    return result;
}

std::optional<QString> WritingLinks::singleAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || containsWhitespace(trimmed))
        return std::nullopt;
    if (!startsWithInsensitive(trimmed, u"http://") && !startsWithInsensitive(trimmed, u"https://") && !startsWithInsensitive(trimmed, u"www."))
        return std::nullopt;
    if (!hasAHostAfterTheScheme(trimmed))
        return std::nullopt;
    return normalized(trimmed);
}

std::optional<WritingLinks::ExistingLink> WritingLinks::existing(qsizetype location, QStringView text)
{
    if (text.isEmpty() || !linkExpression().isValid())
        return std::nullopt;
    location = std::clamp<qsizetype>(location, 0, text.size());
    const WritingLineRange line = WritingLineRange::of(text, std::min(location, text.size() - 1));
    auto matches = linkExpression().globalMatch(text.sliced(line.start, line.end - line.start));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = line.start + match.capturedStart(0);
        const qsizetype end = line.start + match.capturedEnd(0);
        if (location < start || location > end)
            continue;
        return ExistingLink{{start, end - start},
                            {line.start + match.capturedStart(1), match.capturedLength(1)},
                            match.captured(2)};
    }
    return std::nullopt;
}

QString WritingLinks::markdown(const QString& text, const QString& address)
{
    QString escaped = address;
    escaped.replace(u' ', QStringLiteral("%20"));
    if (escaped.count(u'(') != escaped.count(u')')) {
        escaped.replace(u'(', QStringLiteral("%28"));
        escaped.replace(u')', QStringLiteral("%29"));
    }
    return u'[' + text + QStringLiteral("](") + escaped + u')';
}

}  // namespace tivorel
