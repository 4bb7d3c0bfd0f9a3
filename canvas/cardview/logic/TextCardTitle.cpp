#include "canvas/cardview/logic/TextCardTitle.h"

#include "canvas/cardview/logic/WritingHashtags.h"

#include <QRegularExpression>

namespace tivorel::TextCardTitle {

namespace {

// The body's first line with words, without its heading marks; the property header is not
// left out here.
QString rawFirstLine(const QString& body)
{
    const QString read = TextCardPreview::cappedUtf8(body, longestFirstLineRead);
    for (const QString& line : read.split(u'\n')) {
        QString trimmed = TextCardPreview::trimmedBlanks(line);
        if (trimmed.isEmpty())
            continue;
        while (trimmed.startsWith(u'#'))
            trimmed.remove(0, 1);
        return TextCardPreview::trimmedBlanks(trimmed);
    }
    return {};
}

// The first line cut into bold (dark) and other pieces, when the bold words touch the others
// and are neither a single character nor nearly the whole line.
std::optional<QList<Segment>> boldSplit(const QString& raw, const QString& previewText)
{
    static const QString stars = QStringLiteral("**");
    if (!raw.contains(stars))
        return std::nullopt;
    QList<Segment> segments;
    qsizetype bold = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = raw.indexOf(stars, at);
        const qsizetype close = open < 0 ? -1 : raw.indexOf(stars, open + 2);
        if (open < 0 || close < 0) {
            const QString rest = raw.mid(at);
            if (!rest.isEmpty())
                segments.append({TextCardPreview::plain(rest), false});
            break;
        }
        if (open > at)
            segments.append({TextCardPreview::plain(raw.mid(at, open - at)), false});
        const QString inner = TextCardPreview::plain(raw.mid(open + 2, close - open - 2));
        if (!inner.isEmpty()) {
            segments.append({inner, true});
            bold += inner.size();
        }
        at = close + 2;
    }
    if (segments.isEmpty())
        return std::nullopt;
    qsizetype total = 0;
    QString joined;
    for (const Segment& segment : segments) {
        total += segment.text.size();
        joined += segment.text;
    }
    if (bold <= 1 || total <= 0 || double(bold) / double(total) > 0.85 || joined != previewText)
        return std::nullopt;
    QList<Segment> kept;
    for (const Segment& segment : segments)
        if (!segment.text.isEmpty())
            kept.append(segment);
    return kept;
}

const QRegularExpression& wideSpacePattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\s{2,})"));
    return re;
}

const QRegularExpression& wholeTagPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\p{L}\p{N}_/#&=?:.\-])#[\p{L}\p{N}_\-]{1,24})"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

}  // namespace

Parts make(const TextCardPreview& preview, const QString& body, const QString& name)
{
    const auto named = [&] { return Parts{{Segment{name, true}}, std::nullopt, 0}; };
    if (preview.lines.isEmpty())
        return named();
    const TextCardPreview::Line& first = preview.lines.first();
    if (!name.isEmpty() && name != first.text)
        return named();
    if (std::optional<QList<Segment>> split = boldSplit(rawFirstLine(body), first.text))
        return Parts{*split, std::nullopt, 1};
    if (preview.lines.size() > 1 && first.role != TextCardPreview::Role::thought
        && preview.lines[1].role == TextCardPreview::Role::body
        && !TextCardPreview::trimmedBlanks(withoutTopics(preview.lines[1].text)).isEmpty())
        return Parts{{Segment{first.text, true}}, preview.lines[1].text, 2};
    return Parts{{Segment{first.text, true}}, std::nullopt, 1};
}

std::optional<QString> excerpt(const TextCardPreview& preview, int skipping)
{
    QStringList texts;
    for (qsizetype i = std::max(0, skipping); i < preview.lines.size(); ++i)
        texts.append(preview.lines[i].text);
    if (texts.isEmpty())
        return std::nullopt;
    QString words = withoutTopics(texts.join(u' '));
    if (words.isEmpty())
        return std::nullopt;
    if (words.size() > longestExcerpt)
        words.truncate(longestExcerpt);
    return words;
}

QString withoutTopics(const QString& text)
{
    QString words = text;
    if (wholeTagPattern().isValid())
        words.remove(wholeTagPattern());
    words.replace(wideSpacePattern(), QStringLiteral(" "));
    return TextCardPreview::trimmedBlanks(words);
}

QString keepingTopicsWhole(const QString& text)
{
    if (!text.contains(u'#') || !wholeTagPattern().isValid())
        return text;
    QString kept;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& match : wholeTagPattern().globalMatch(text)) {
        kept += QStringView(text).mid(at, match.capturedStart() - at);
        const QString tag = match.captured();
        for (qsizetype i = 0; i < tag.size(); ++i) {
            if (i > 0 && !tag[i].isLowSurrogate())
                kept += QChar(0x2060);
            kept += tag[i];
        }
        at = match.capturedEnd();
    }
    kept += QStringView(text).mid(at);
    return kept;
}

}  // namespace tivorel::TextCardTitle
