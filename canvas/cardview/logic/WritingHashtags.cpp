#include "canvas/cardview/logic/WritingHashtags.h"

#include "canvas/cardview/logic/TextCardPreview.h"

#include <QRegularExpression>

namespace tivorel::WritingHashtags {

namespace {

const QString& tagBody()
{
    static const QString body = QStringLiteral(R"((?<![\p{L}\p{N}_/#&=?:.\-])#([\p{L}\p{N}_\-]{1,24}))");
    return body;
}

}  // namespace

const QRegularExpression& pattern()
{
    static const QRegularExpression re(tagBody(), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QStringList tags(const QString& text, int limit)
{
    QStringList found;
    if (limit <= 0 || !text.contains(u'#') || !pattern().isValid())
        return found;
    const QString capped = TextCardPreview::cappedUtf8(text, longestText);
    bool inFence = false;
    for (const QString& line : capped.split(u'\n')) {
        if (TextCardPreview::trimmedBlanks(line).startsWith(QStringLiteral("```"))) {
            inFence = !inFence;
            continue;
        }
        if (inFence || !line.contains(u'#'))
            continue;
        // Only the pieces outside inline code are searched.
        const QStringList pieces = line.split(u'`');
        QStringList outside;
        for (qsizetype i = 0; i < pieces.size(); i += 2)
            outside.append(pieces[i]);
        for (const QRegularExpressionMatch& match : pattern().globalMatch(outside.join(u' '))) {
            const QString tag = match.captured(1);
            if (!found.contains(tag))
                found.append(tag);
            if (found.size() >= limit)
                return found;
        }
    }
    return found;
}

}  // namespace tivorel::WritingHashtags
