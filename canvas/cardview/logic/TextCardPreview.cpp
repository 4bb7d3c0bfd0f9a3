#include "canvas/cardview/logic/TextCardPreview.h"

#include "relations/CardProperties.h"
#include "writing/document/WritingDocument.h"
#include "writing/document/WritingFolds.h"
#include "writing/markdown/WritingImageScan.h"
#include "writing/style/WritingColorSpans.h"

#include <QRegularExpression>

namespace tivorel {

namespace {

bool isPreviewBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0) || (c.isSpace() && c != u'\n' && c != u'\r');
}

// Built once; an expression that does not compile is left out by its users.
const QRegularExpression& previewLinkPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\[([^\]]+)\]\([^)]*\))"));
    return re;
}
const QRegularExpression& previewStarPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?<!\*)\*([^\n*]+)\*(?!\*))"));
    return re;
}
const QRegularExpression& previewUnderscorePattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\p{L}\p{N}_])_([^\n_]+)_(?![\p{L}\p{N}_]))"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression& previewCodeSpanPattern()
{
    static const QRegularExpression re(QStringLiteral("`([^`\\n]+)`"));
    return re;
}

}  // namespace

QString TextCardPreview::trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isPreviewBlank(text[start]))
        ++start;
    while (end > start && isPreviewBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

QString TextCardPreview::cappedUtf8(const QString& text, qsizetype bytes)
{
    // A UTF-16 unit takes at most three bytes, so a short text needs no counting.
    if (text.size() * 3 <= bytes || text.toUtf8().size() <= bytes)
        return text;
    qsizetype cut = std::min(bytes, text.size());
    if (cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

QString TextCardPreview::plain(const QString& line)
{
    QString text = WritingColorSpans::stripped(line);
    if (previewLinkPattern().isValid())
        text.replace(previewLinkPattern(), QStringLiteral("\\1"));
    for (const QString& mark : {QStringLiteral("**"), QStringLiteral("~~"), QStringLiteral("=="), QStringLiteral("`")})
        text.remove(mark);
    if (previewStarPattern().isValid())
        text.replace(previewStarPattern(), QStringLiteral("\\1"));
    if (previewUnderscorePattern().isValid())
        text.replace(previewUnderscorePattern(), QStringLiteral("\\1"));
    return trimmedBlanks(text);
}

TextCardPreview TextCardPreview::make(const QString& body, int maximumLines, bool tables)
{
    TextCardPreview preview;
    const QString words = cappedUtf8(CardProperties::split(body).words, longestBody);
    if (words.isEmpty())
        return preview;
    const WritingDocument document = WritingDocument::decode(words);
    const QStringList lines = document.text.split(u'\n');

    QStringList tableRun;
    int number = 0;
    const auto closeTableRun = [&] {
        if (tables && !tableRun.isEmpty())
            if (std::optional<MarkdownTable> table = MarkdownTable::parse(tableRun))
                preview.lines.append(Line{.role = Role::table, .table = std::move(table)});
        tableRun.clear();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (preview.lines.size() >= maximumLines)
            break;
        const QString& raw = lines[i];
        const WritingBlockKind kind = i < document.blockKinds.size() ? document.blockKinds[i] : WritingBlockKind::paragraph();
        const bool isCode = kind.is(WritingBlockKind::Type::code);
        if (!isCode && trimmedBlanks(raw).startsWith(u'|')) {
            tableRun.append(raw);
            continue;
        }
        closeTableRun();
        if (kind.is(WritingBlockKind::Type::divider) || kind.is(WritingBlockKind::Type::table))
            continue;

        QString cleaned = raw;
        cleaned.remove(QChar(0x200B));
        const QString trimmed = trimmedBlanks(cleaned);
        if (trimmed.isEmpty() || !WritingImageScan::blocks({trimmed}).isEmpty() || WritingTableOfContents::isMarker(trimmed))
            continue;

        if (isCode) {
            QString code = cleaned;
            code.replace(u'\t', QStringLiteral("    "));
            while (!code.isEmpty() && code.back().isSpace())
                code.chop(1);
            if (code.isEmpty())
                continue;
            preview.lines.append(Line{.text = code, .role = Role::code, .language = kind.language});
            number = 0;
            continue;
        }

        const QString text = plain(trimmed);
        if (text.isEmpty())
            continue;
        Line line{.text = text};
        if (trimmed.contains(u'`') && previewCodeSpanPattern().isValid())
            for (const QRegularExpressionMatch& match : previewCodeSpanPattern().globalMatch(trimmed))
                line.codeSpans.append(match.captured(1));
        using Type = WritingBlockKind::Type;
        switch (kind.type) {
        case Type::title: line.role = Role::title; break;
        case Type::heading: line.role = Role::heading; break;
        case Type::bulletedList:
            line.role = Role::item;
            line.marker = QStringLiteral("•");
            break;
        case Type::numberedList:
            line.role = Role::item;
            line.marker = QString::number(++number) + u'.';
            break;
        case Type::todo:
            line.role = Role::item;
            line.marker = kind.checked ? QStringLiteral("☑") : QStringLiteral("☐");
            break;
        case Type::quote:
        case Type::callout: line.role = Role::quote; break;
        default: line.role = Role::body; break;
        }
        if (!kind.is(Type::numberedList))
            number = 0;
        preview.lines.append(std::move(line));
    }
    if (preview.lines.size() < maximumLines)
        closeTableRun();

    if (!preview.lines.isEmpty()) {
        Role& first = preview.lines.first().role;
        const bool wordsLine = first == Role::title || first == Role::heading || first == Role::body;
        if (preview.lines.size() == 1 && wordsLine)
            first = Role::thought;
        else if (first == Role::heading || first == Role::body)
            first = Role::title;
    }
    return preview;
}

}  // namespace tivorel
