#include "writing/markdown/MarkdownWritingSupport.h"

#include "writing/document/WritingLineRange.h"
#include "writing/document/WritingText.h"

namespace tivorel {

std::optional<WritingBlockKind> MarkdownWritingSupport::typedMarker(QStringView m, const WritingBlockKind& on, bool isFirstLine)
{
    if (on.is(WritingBlockKind::Type::paragraph)) {
        if (m == u"- [ ]" || m == u"* [ ]" || m == u"[ ]" || m == u"[]")
            return WritingBlockKind::todo(false);
        if (m == u"- [x]" || m == u"- [X]" || m == u"* [x]" || m == u"[x]")
            return WritingBlockKind::todo(true);
        if (m == u"-" || m == u"*")
            return WritingBlockKind::bulletedList();
        if (m == u"1.")
            return WritingBlockKind::numberedList();
        if (m == u">")
            return WritingBlockKind::quote();
        if (m == u"#")
            return isFirstLine ? WritingBlockKind::title() : WritingBlockKind::heading(1);
        if (m == u"##" && !isFirstLine)
            return WritingBlockKind::heading(2);
        if (m == u"###" && !isFirstLine)
            return WritingBlockKind::heading(3);
        return std::nullopt;
    }
    if (on.is(WritingBlockKind::Type::bulletedList)) {
        if (m == u"[ ]" || m == u"[]")
            return WritingBlockKind::todo(false);
        if (m == u"[x]" || m == u"[X]")
            return WritingBlockKind::todo(true);
    }
    return std::nullopt;
}

WritingBlockKind MarkdownWritingSupport::blockKind(QStringView line, bool isFirstLine, bool insideCode)
{
    const QStringView t = WritingText::trimmedBlanks(line);
    if (insideCode || t.startsWith(u"```"))
        return WritingBlockKind::code();
    if (t == u"---" || t == u"***")
        return WritingBlockKind::divider();
    if (t.startsWith(u"- [x] ") || t.startsWith(u"- [X] "))
        return WritingBlockKind::todo(true);
    if (t.startsWith(u"- [ ] "))
        return WritingBlockKind::todo(false);
    if (t.startsWith(u"- ") || t.startsWith(u"* "))
        return WritingBlockKind::bulletedList();
    if (numberedPrefix(t))
        return WritingBlockKind::numberedList();
    if (t.startsWith(u"> "))
        return WritingBlockKind::quote();
    if (t.startsWith(u"### "))
        return WritingBlockKind::heading(3);
    if (t.startsWith(u"## "))
        return WritingBlockKind::heading(2);
    if (t.startsWith(u"# "))
        return isFirstLine ? WritingBlockKind::title() : WritingBlockKind::heading(1);
    return WritingBlockKind::paragraph();
}

std::optional<qint64> MarkdownWritingSupport::numberedPrefix(QStringView s)
{
    const qsizetype dot = s.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= s.size() || s[dot + 1] != u' ')
        return std::nullopt;
    const QStringView digits = s.first(dot);
    // Only ASCII digits read as a number; other number characters give none here.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

MarkdownWritingSupport::DividerInsertion MarkdownWritingSupport::dividerInsertion(QStringView text, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const WritingLineRange line = WritingLineRange::of(text, caret);
    const qsizetype terminator = line.end - line.contentsEnd;
    DividerInsertion result;
    result.range = {line.start, std::max<qsizetype>(line.contentsEnd - line.start, 0)};
    result.replacement = QString(QChar(0x200B));
    if (terminator == 0)
        result.replacement += u'\n';
    result.caret = line.start + std::max<qsizetype>(terminator, 1) + 1;
    result.insertsLineBreak = terminator == 0;
    return result;
}

std::optional<WritingQuery> MarkdownWritingSupport::slashQuery(QStringView text, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype lineStart = text.first(caret).lastIndexOf(u'\n') + 1;
    qsizetype slash = lineStart;
    while (slash < caret && WritingText::isSpaceOrTab(text[slash]))
        ++slash;
    if (slash >= caret || text[slash] != u'/')
        return std::nullopt;
    const QStringView query = text.sliced(slash + 1, caret - slash - 1);
    for (const QChar c : query) {
        if (c.isSpace())
            return std::nullopt;
    }
    return WritingQuery{{slash, caret - slash}, query.toString()};
}

}  // namespace tivorel
