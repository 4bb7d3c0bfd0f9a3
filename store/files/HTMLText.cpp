#include "store/files/HTMLText.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivorel::HTMLText {

namespace {

using Re = QRegularExpression;

const Re& numericReference()
{
    static const Re re(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    return re;
}

bool isLineBreak(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isHorizontalBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

}  // namespace

QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    result.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    result.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    result.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    result.replace(QStringLiteral("&apos;"), QStringLiteral("'"));

    QString decoded;
    qsizetype copiedUpTo = 0;
    auto it = numericReference().globalMatch(result);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(result).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        const bool hex = match.captured(1) == QLatin1String("x");
        bool ok = false;
        const uint value = match.captured(2).toUInt(&ok, hex ? 16 : 10);
        if (ok && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
            const char32_t scalar = value;
            decoded += QString::fromUcs4(&scalar, 1);
        }
        copiedUpTo = match.capturedEnd();
    }
    decoded += QStringView(result).mid(copiedUpTo);
    decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return decoded;
}

QString words(const QString& html)
{
    QString text = html;
    for (const char* name : {"script", "style", "noscript", "template"}) {
        const QString element = QString::fromLatin1(name);
        const Re re(QStringLiteral("<") + element + QStringLiteral(R"(\b[^>]*>[\s\S]*?</)") + element + QStringLiteral(R"(\s*>)"),
                    Re::CaseInsensitiveOption);
        text.replace(re, QStringLiteral(" "));
    }
    static const Re comment(QStringLiteral(R"(<!--[\s\S]*?-->)"));
    text.replace(comment, QStringLiteral(" "));

    static const Re title(QStringLiteral(R"(<title[^>]*>([\s\S]*?)</title\s*>)"), Re::CaseInsensitiveOption);
    static const Re anyTag(QStringLiteral(R"(<[^>]+>)"));
    QString titleText;
    if (const QRegularExpressionMatch match = title.match(text); match.hasMatch()) {
        titleText = match.captured(0);
        titleText.remove(anyTag);
    }
    static const Re head(QStringLiteral(R"(<head\b[^>]*>[\s\S]*?</head\s*>)"), Re::CaseInsensitiveOption);
    text.replace(head, QStringLiteral(" "));
    static const Re blockEnd(QStringLiteral(R"(<(br|/p|/div|/h[1-6]|/li|/tr|/section|/article|/blockquote|/pre)\b[^>]*>)"),
                             Re::CaseInsensitiveOption);
    text.replace(blockEnd, QStringLiteral("\n"));
    text.replace(anyTag, QStringLiteral(" "));
    if (!titleText.isEmpty())
        text = titleText + QLatin1Char('\n') + text;
    text = decodeEntities(text);

    QStringList lines;
    QString line;
    auto finishLine = [&] {
        QString folded;
        bool inBlank = false;
        for (const QChar c : std::as_const(line)) {
            const bool blank = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0xA0;
            if (blank) {
                if (!inBlank)
                    folded += QLatin1Char(' ');
                inBlank = true;
            } else {
                folded += c;
                inBlank = false;
            }
        }
        qsizetype start = 0;
        qsizetype end = folded.size();
        while (start < end && isHorizontalBlank(folded.at(start)))
            ++start;
        while (end > start && isHorizontalBlank(folded.at(end - 1)))
            --end;
        if (end > start)
            lines << folded.mid(start, end - start);
        line.clear();
    };
    for (const QChar c : std::as_const(text)) {
        if (isLineBreak(c))
            finishLine();
        else
            line += c;
    }
    finishLine();
    return lines.join(QLatin1Char('\n'));
}

bool holdsScripts(const QString& html)
{
    static const Re scripts(QStringLiteral(R"(<script\b|\bon[a-z]+\s*=|javascript:)"), Re::CaseInsensitiveOption);
    return scripts.match(html).hasMatch();
}

}  // namespace tivorel::HTMLText
