#include "writing/markdown/MarkdownPaste.h"

#include "writing/document/WritingDocument.h"
#include "writing/document/WritingText.h"

#include <QRegularExpression>
#include <QStringTokenizer>

namespace tivorel {

namespace {

using WritingText::trimmedBlanks;
using WritingText::trimmedSpacesAndTabs;

void replaceAll(QString& text, const QString& pattern, const QString& replacement)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return;
    text.replace(expression, replacement);
}

bool isDrawingLine(QStringView line)
{
    for (const QChar c : line) {
        if (c.unicode() >= 0x2500 && c.unicode() <= 0x257F)
            return true;
    }
    return false;
}

bool isIndented(QStringView line)
{
    return line.startsWith(u"  ") || line.startsWith(u'\t');
}

bool isBlank(QStringView line)
{
    return trimmedSpacesAndTabs(line).isEmpty();
}

bool beginsFence(QStringView line)
{
    return trimmedSpacesAndTabs(line).startsWith(u"```");
}

}  // namespace

std::optional<QString> MarkdownPaste::markdownFromHTML(const QString& html)
{
    if (html.size() > maximumHTMLLength)
        return std::nullopt;
    QString text = html;
    for (const QString& tag : {u"script"_qs, u"style"_qs, u"head"_qs, u"noscript"_qs, u"svg"_qs})
        replaceAll(text, u"<"_qs + tag + u"[^>]*>[\\s\\S]*?</"_qs + tag + u">"_qs, u" "_qs);
    replaceAll(text, u"<(b|strong)[^>]*>([\\s\\S]*?)</\\1>"_qs, u"**\\2**"_qs);
    replaceAll(text, u"<(i|em)[^>]*>([\\s\\S]*?)</\\1>"_qs, u"*\\2*"_qs);
    replaceAll(text, u"<code[^>]*>([\\s\\S]*?)</code>"_qs, u"`\\1`"_qs);
    replaceAll(text, u"<a[^>]+href=[\"']([^\"']+)[\"'][^>]*>([\\s\\S]*?)</a>"_qs, u"[\\2](\\1)"_qs);
    for (int level = 1; level <= 3; ++level) {
        const QString n = QString::number(level);
        replaceAll(text, u"<h"_qs + n + u"[^>]*>([\\s\\S]*?)</h"_qs + n + u">"_qs, u"\n"_qs + QString(level, u'#') + u" \\1\n"_qs);
    }
    replaceAll(text, u"<li[^>]*>([\\s\\S]*?)</li>"_qs, u"\n- \\1"_qs);
    replaceAll(text, u"<blockquote[^>]*>([\\s\\S]*?)</blockquote>"_qs, u"\n> \\1\n"_qs);
    replaceAll(text, u"<(p|div|tr)[^>]*>"_qs, u"\n"_qs);
    replaceAll(text, u"<br[^>]*/?>"_qs, u"\n"_qs);
    replaceAll(text, u"</(p|div|ul|ol|tr)>"_qs, u"\n"_qs);
    replaceAll(text, u"<[^>]+>"_qs, QString());
    text = decodingEntities(text);

    QStringList kept;
    for (const QStringView raw : QStringTokenizer(text, u'\n')) {
        QString line;
        line.reserve(raw.size());
        bool inRun = false;
        for (const QChar c : raw) {
            if (c == u' ' || c == u'\t' || c == QChar(0x00A0)) {
                if (!inRun)
                    line += u' ';
                inRun = true;
            } else {
                line += c;
                inRun = false;
            }
        }
        const QString trimmed = trimmedSpacesAndTabs(line).toString();
        if (!trimmed.isEmpty() || (!kept.isEmpty() && !kept.last().isEmpty()))
            kept.append(trimmed);
    }
    const QString result = kept.join(u'\n').trimmed();
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

QString MarkdownPaste::decodingEntities(const QString& text)
{
    // "&amp;" goes last, so that an escaped entity in the page ("&amp;lt;") stays the text it
    // shows ("&lt;") instead of being decoded twice.
    static const std::pair<QStringView, QStringView> entities[] = {
        {u"&nbsp;", u" "},      {u"&lt;", u"<"},         {u"&gt;", u">"},         {u"&quot;", u"\""},      {u"&#39;", u"'"},
        {u"&apos;", u"'"},      {u"&mdash;", u"\u2014"}, {u"&ndash;", u"\u2013"}, {u"&hellip;", u"\u2026"}, {u"&amp;", u"&"},
    };
    QString result = text;
    for (const auto& [entity, replacement] : entities)
        result.replace(entity.toString(), replacement.toString());
    return result;
}

QString MarkdownPaste::fencingTextDrawings(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    QList<int> drawings;
    bool inFence = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (beginsFence(lines[i])) {
            inFence = !inFence;
            continue;
        }
        if (!inFence && isDrawingLine(lines[i]))
            drawings.append(i);
    }
    if (drawings.size() < 2)
        return text;

    QList<QList<int>> runs;
    for (qsizetype d = 0; d < drawings.size(); ++d) {
        bool startsRun = d == 0;
        if (!startsRun) {
            const int previous = drawings[d - 1];
            const int current = drawings[d];
            startsRun = current - previous >= 7;
            for (int between = previous + 1; between < current && !startsRun; ++between) {
                const QString& line = lines[between];
                startsRun = !isBlank(line) && !isIndented(line) && !isDrawingLine(line);
            }
        }
        if (startsRun)
            runs.append(QList<int>());
        runs.last().append(drawings[d]);
    }

    QList<bool> marked(lines.size(), false);
    const auto joins = [&](int i) { return i >= 0 && i < lines.size() && !isBlank(lines[i]) && (isIndented(lines[i]) || isDrawingLine(lines[i])); };
    for (const QList<int>& run : runs) {
        if (run.size() < 2)
            continue;
        int first = run.first();
        int last = run.last();
        while (joins(first - 1))
            --first;
        while (joins(last + 1))
            ++last;
        for (int i = first; i <= last; ++i)
            marked[i] = true;
    }

    QStringList out;
    const QString fence = QStringLiteral("```");
    for (int i = 0; i < lines.size(); ++i) {
        const bool previous = i > 0 && marked[i - 1];
        if (marked[i] != previous)
            out.append(fence);
        out.append(lines[i]);
    }
    if (marked.last())
        out.append(fence);
    return out.join(u'\n');
}

bool MarkdownPaste::carriesStructure(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() < 2)
        return false;
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "), QRegularExpression::UseUnicodePropertiesOption);
    bool structured = false;
    for (const QString& line : lines) {
        const QString t = trimmedSpacesAndTabs(line).toString();
        if (t.startsWith(u"```"))
            return true;
        if ((t.startsWith(u'#') && t.contains(u' ')) || t.startsWith(u"- ") || t.startsWith(u"* ") || t.startsWith(u"> ") || numbered.match(t).hasMatch())
            structured = true;
    }
    return structured;
}

int MarkdownPaste::lineIndex(const QString& text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    if (offset == 0)
        return 0;
    return int(QStringView(text).first(offset).count(u'\n'));
}

qsizetype MarkdownPaste::offsetOfLine(int line, const QStringList& lines)
{
    qsizetype offset = 0;
    for (int i = 0; i < line && i < lines.size(); ++i)
        offset += lines[i].size() + 1;
    return offset;
}

MarkdownPaste::Result MarkdownPaste::splice(const QString& text, QList<WritingBlockKind> kinds, QList<QUuid> ids, WritingTextRange selection,
                                            const QString& pasted, const std::function<QUuid()>& makeID)
{
    const qsizetype start = std::clamp<qsizetype>(selection.location, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(selection.location + selection.length, start, text.size());

    QStringList lines = text.split(u'\n');
    while (kinds.size() < lines.size())
        kinds.append(WritingBlockKind::paragraph());
    kinds.resize(lines.size());
    while (ids.size() < lines.size())
        ids.append(makeID());
    ids.resize(lines.size());

    const int startLine = lineIndex(text, start);
    const int endLine = lineIndex(text, end);
    const QString before = lines[startLine].left(start - offsetOfLine(startLine, lines));
    const QString after = lines[endLine].mid(end - offsetOfLine(endLine, lines));

    const WritingDocument decoded = WritingDocument::decode(pasted);
    QStringList pastedLines = decoded.text.split(u'\n');
    QList<WritingBlockKind> pastedKinds = decoded.blockKinds;
    while (pastedKinds.size() < pastedLines.size())
        pastedKinds.append(WritingBlockKind::paragraph());
    pastedKinds.resize(pastedLines.size());

    // A title is a title only at the very top of the note.
    if (start != 0 && pastedKinds.first().is(WritingBlockKind::Type::title)) {
        QString firstWritten;
        for (const QString& raw : pasted.split(u'\n')) {
            if (!trimmedBlanks(raw).isEmpty()) {
                firstWritten = trimmedSpacesAndTabs(raw).toString();
                break;
            }
        }
        pastedKinds.first() = firstWritten.startsWith(u"# ") ? WritingBlockKind::heading(1) : WritingBlockKind::paragraph();
    }

    if (!pastedKinds.first().is(WritingBlockKind::Type::paragraph) && !before.isEmpty()) {
        pastedLines.prepend(before);
        pastedKinds.prepend(kinds[startLine]);
    } else {
        pastedLines.first() = before + pastedLines.first();
    }
    if (!before.isEmpty())
        pastedKinds.first() = kinds[startLine];

    qsizetype caret = offsetOfLine(startLine, lines);
    for (qsizetype i = 0; i + 1 < pastedLines.size(); ++i)
        caret += pastedLines[i].size() + 1;
    caret += pastedLines.last().size();
    pastedLines.last() += after;

    QList<QUuid> newIDs{ids[startLine]};
    for (qsizetype i = 1; i < pastedLines.size(); ++i)
        newIDs.append(makeID());

    const qsizetype replaced = endLine - startLine + 1;
    lines.remove(startLine, replaced);
    kinds.remove(startLine, replaced);
    ids.remove(startLine, replaced);
    for (qsizetype i = 0; i < pastedLines.size(); ++i) {
        lines.insert(startLine + i, pastedLines[i]);
        kinds.insert(startLine + i, pastedKinds[i]);
        ids.insert(startLine + i, newIDs[i]);
    }
    return {lines.join(u'\n'), kinds, ids, caret};
}

}  // namespace tivorel
