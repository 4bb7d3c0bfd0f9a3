#include "writing/document/WritingDocument.h"

#include "writing/document/WritingListDepth.h"
#include "writing/document/WritingText.h"
#include "writing/markdown/MarkdownTable.h"

#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <optional>

namespace tivorel {

namespace {

using WritingText::isFenceLine;
using WritingText::leadingBackticks;
using WritingText::leadingSpacesAndTabs;
using WritingText::trimmedBlanks;

constexpr QChar kZeroWidthSpace = QChar(0x200B);

QString zeroWidthSpace()
{
    return QString(kZeroWidthSpace);
}

QString withoutZeroWidthSpaces(QStringView s)
{
    if (!s.contains(kZeroWidthSpace))
        return s.toString();
    QString copy = s.toString();
    copy.remove(kZeroWidthSpace);
    return copy;
}

// A numbered-list marker ("12. ") at the start of a line: its length, and the number it gives
// when its digits are decimal ones of any script and few enough to be a list number.
struct NumberedMarker {
    qsizetype length = 0;
    std::optional<int> number;
};

// Markdown list numbers have at most nine digits, so any of them fits an int.
constexpr qsizetype kMaxNumberDigits = 9;

// Every character before the first "." must be a number character (Unicode category N) of any
// script: "١. x" and "①. x" are numbered items, "一. x" is not.
std::optional<NumberedMarker> numberedMarker(QStringView s)
{
    qsizetype i = 0;
    qsizetype digits = 0;
    bool decimal = true;
    qint64 value = 0;
    while (i < s.size()) {
        char32_t c = s[i].unicode();
        qsizetype width = 1;
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            width = 2;
        }
        if (!QChar::isNumber(c))
            break;
        if (QChar::category(c) == QChar::Number_DecimalDigit && ++digits <= kMaxNumberDigits)
            value = value * 10 + QChar::digitValue(c);
        else
            decimal = false;
        i += width;
    }
    if (i == 0 || i >= s.size() || s[i] != u'.')
        return std::nullopt;
    if (i + 1 >= s.size() || s[i + 1] != u' ')
        return std::nullopt;
    NumberedMarker marker;
    marker.length = i + 2;
    if (decimal)
        marker.number = static_cast<int>(value);
    return marker;
}

// The numbers numbered items are written with, kept per depth: a run counts on from the
// number its first item carries (1 when it carries none), and any other line, or a shallower
// item, ends the runs below it. The reader follows the same runs, so that only a run's first
// item keeps its number.
class ListNumbering {
public:
    // Whether a numbered item with this text would continue a run rather than begin one.
    bool continuesRun(QStringView text) const
    {
        return m_numbers[WritingListDepth::of(text)].has_value();
    }

    // The number of the next numbered item with this text.
    qint64 next(QStringView text, const std::optional<int>& start)
    {
        const int depth = WritingListDepth::of(text);
        for (int d = depth + 1; d < int(m_numbers.size()); ++d)
            m_numbers[d].reset();
        auto& number = m_numbers[depth];
        number = number ? *number + 1 : qint64(start.value_or(1));
        return *number;
    }

    void reset() { m_numbers.fill(std::nullopt); }

private:
    std::array<std::optional<qint64>, 6> m_numbers{};  // WritingListDepth gives 0...5
};

WritingDocument::Line joined(QStringView indent, QStringView rest, WritingBlockKind kind)
{
    QString text;
    text.reserve(indent.size() + rest.size());
    text.append(indent);
    text.append(rest);
    return {std::move(text), std::move(kind)};
}

// One line's block marker, read without escapes.
WritingDocument::Line readLine(QStringView line, bool isFirstVisibleLine)
{
    const qsizetype indentLength = leadingSpacesAndTabs(line);
    const QStringView indent = line.first(indentLength);
    const QStringView rest = line.sliced(indentLength);

    if (rest == u"---" || rest == u"***")
        return {zeroWidthSpace(), WritingBlockKind::divider()};
    if (rest.startsWith(u"- [x] ") || rest.startsWith(u"- [X] "))
        return joined(indent, rest.sliced(6), WritingBlockKind::todo(true));
    if (rest.startsWith(u"- [ ] "))
        return joined(indent, rest.sliced(6), WritingBlockKind::todo(false));
    if (rest.startsWith(u"> ")) {
        const QStringView after = rest.sliced(2);
        if (auto header = CalloutStyle::read(after))
            return joined(indent, header->text, WritingBlockKind::callout(std::move(header->style)));
        return joined(indent, after, WritingBlockKind::quote());
    }
    if (rest.startsWith(u"### "))
        return joined(indent, rest.sliced(4), WritingBlockKind::heading(3));
    if (rest.startsWith(u"## "))
        return joined(indent, rest.sliced(3), WritingBlockKind::heading(2));
    if (rest.startsWith(u"# "))
        return joined(indent, rest.sliced(2), isFirstVisibleLine ? WritingBlockKind::title() : WritingBlockKind::heading(1));
    if (rest.startsWith(u"- ") || rest.startsWith(u"* "))
        return joined(indent, rest.sliced(2), WritingBlockKind::bulletedList());
    if (const auto marker = numberedMarker(rest)) {
        // Kept only where it differs from the usual first number; decode() drops it from items
        // that do not begin a run.
        std::optional<int> start = marker->number;
        if (start == 1)
            start.reset();
        return joined(indent, rest.sliced(marker->length), WritingBlockKind::numberedList(start));
    }
    return {line.toString(), WritingBlockKind::paragraph()};
}

// One Markdown line for a marker and a line's text. The line's indentation goes before the
// marker; a backslash goes after it wherever the line would not read back as written.
QString marked(QStringView marker, QStringView t)
{
    const qsizetype indentLength = leadingSpacesAndTabs(t);
    const QStringView indent = t.first(indentLength);
    const QStringView body = t.sliced(indentLength);
    QString candidate;
    candidate.reserve(t.size() + marker.size() + 1);
    candidate.append(indent);
    candidate.append(marker);
    candidate.append(body);
    if (!isFenceLine(candidate) && WritingDocument::decodeLine(candidate, false).text == t)
        return candidate;
    candidate.insert(indentLength + marker.size(), u'\\');
    return candidate;
}

QString fence(qsizetype length)
{
    return QString(length, u'`');
}

QString openingFence(qsizetype length, const std::optional<QString>& language)
{
    QString line = fence(length);
    if (language) {
        const QString name = withoutZeroWidthSpaces(*language);
        // A name that begins with a backtick would lengthen the fence itself.
        if (name.startsWith(u'`'))
            line += u' ';
        line += name;
    }
    return line;
}

}  // namespace

WritingDocument::Line WritingDocument::decodeLine(QStringView line, bool isFirstVisibleLine)
{
    Line read = readLine(line, isFirstVisibleLine);
    const qsizetype indentLength = leadingSpacesAndTabs(read.text);
    const QStringView indent = QStringView(read.text).first(indentLength);
    const QStringView body = QStringView(read.text).sliced(indentLength);
    if (!body.startsWith(u'\\'))
        return read;

    const auto unescaped = [&] {
        QString text;
        text.reserve(read.text.size() - 1);
        text.append(indent);
        text.append(body.sliced(1));
        return Line{std::move(text), read.kind};
    };
    if ((body.size() > 1 && body[1] == u'\\') || !line.endsWith(body))
        return unescaped();

    // The line with that one backslash taken out: if it reads the same, the backslash
    // escapes nothing and stays.
    QString plain;
    plain.reserve(line.size() - 1);
    plain.append(line.first(line.size() - body.size()));
    plain.append(body.sliced(1));
    Line result = unescaped();
    const Line plainRead = readLine(plain, isFirstVisibleLine);
    if (plainRead.kind == read.kind && plainRead.text == result.text && !isFenceLine(plain))
        return read;
    return result;
}

namespace {

// The lines of Markdown that become lines of the document, in order: `plain(raw)` for a line
// outside a fenced block, `code(raw, language)` for a line inside one (an empty view for a
// fence that holds none). The fence lines themselves become nothing.
template <typename Plain, typename Code>
void forEachDocumentLine(const QString& markdown, Plain&& plain, Code&& code)
{
    bool inFence = false;
    bool fenceHasLines = false;
    qsizetype openFenceLength = 0;
    std::optional<QString> language;

    for (const QStringView raw : QStringTokenizer(markdown, u'\n')) {
        if (!inFence) {
            if (isFenceLine(raw)) {
                language = WritingBlockKind::languageInFence(withoutZeroWidthSpaces(raw));
                openFenceLength = leadingBackticks(raw);
                inFence = true;
                fenceHasLines = false;
                continue;
            }
            plain(raw);
            continue;
        }
        // Only a fence at least as long as the opening one closes the block, whatever follows
        // its backticks.
        if (isFenceLine(raw) && leadingBackticks(raw) >= openFenceLength) {
            if (!fenceHasLines)
                code(QStringView(), language);
            inFence = false;
            continue;
        }
        code(raw, language);
        fenceHasLines = true;
    }
}

}  // namespace

qsizetype WritingDocument::lineCountOf(const QString& markdown)
{
    qsizetype count = 0;
    forEachDocumentLine(markdown, [&](QStringView) { ++count; },
                        [&](QStringView, const std::optional<QString>&) { ++count; });
    // An empty document still has its one empty line.
    return std::max<qsizetype>(count, 1);
}

QList<QUuid> WritingDocument::reconciledBlockIDsOf(const QString& markdown, const std::optional<QList<QUuid>>& previous)
{
    return reconciledBlockIDs(lineCountOf(markdown), previous);
}

WritingDocument WritingDocument::decode(const QString& markdown)
{
    QStringList lines;
    QList<WritingBlockKind> kinds;
    forEachDocumentLine(
        markdown,
        [&](QStringView raw) {
            Line line = decodeLine(raw, lines.isEmpty());
            lines.append(std::move(line.text));
            kinds.append(std::move(line.kind));
        },
        [&](QStringView raw, const std::optional<QString>& language) {
            lines.append(raw.toString());
            kinds.append(WritingBlockKind::code(language));
        });

    if (lines.isEmpty()) {
        lines.append(QString());
        kinds.append(WritingBlockKind::paragraph());
    }

    // Zero-width spaces are never written to Markdown, so they are not kept from it either
    // (a divider's text is the one zero-width space the model uses).
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!kinds[i].is(WritingBlockKind::Type::divider) && lines[i].contains(kZeroWidthSpace))
            lines[i].remove(kZeroWidthSpace);
    }

    // Only the first item of a run keeps its number: the writer counts on from it and would
    // not write the others' numbers.
    ListNumbering numbering;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        WritingBlockKind& kind = kinds[i];
        if (kind.is(WritingBlockKind::Type::numberedList)) {
            if (numbering.continuesRun(lines[i]))
                kind.start.reset();
            numbering.next(lines[i], kind.start);
        } else if (!kind.is(WritingBlockKind::Type::table)) {
            numbering.reset();
        }
    }

    if (kinds.first().is(WritingBlockKind::Type::title)) {
        // A blank title with nothing after it is no title.
        if (trimmedBlanks(lines.first()).isEmpty()) {
            bool laterContent = false;
            for (qsizetype i = 1; i < lines.size() && !laterContent; ++i)
                laterContent = !trimmedBlanks(lines[i]).isEmpty();
            if (!laterContent)
                kinds.first() = WritingBlockKind::paragraph();
        }
        // A title line that heads a table is a table row.
        if (lines.size() >= 2 && MarkdownTable::isTable(lines.first(2)))
            kinds.first() = WritingBlockKind::paragraph();
    }

    return {lines.join(u'\n'), std::move(kinds)};
}

QString WritingDocument::encodeMarkdown() const
{
    QList<QStringView> lines;
    for (const QStringView line : QStringTokenizer(text, u'\n'))
        lines.append(line);

    QString out;
    out.reserve(text.size() + text.size() / 8 + 16);
    bool first = true;
    const auto add = [&](QStringView line) {
        if (!first)
            out.append(u'\n');
        out.append(line);
        first = false;
    };

    ListNumbering numbering;
    const auto resetCounters = [&] { numbering.reset(); };
    bool open = false;
    std::optional<QString> openLanguage;
    qsizetype openLength = 3;

    // Kinds for the fence look-ahead: one per line, missing ones as paragraphs.
    QList<WritingBlockKind> kinds = blockKinds;
    while (kinds.size() < lines.size())
        kinds.append(WritingBlockKind::paragraph());

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const WritingBlockKind& kind = kinds[i];
        const QString t = withoutZeroWidthSpaces(lines[i]);

        if (kind.is(WritingBlockKind::Type::code)) {
            if (!open || openLanguage != kind.language) {
                if (open)
                    add(fence(openLength));
                // The fence must be longer than any backtick run that begins a line of the
                // block, so that code which itself holds a fence line stays inside the block
                // when the note is read again.
                openLength = 3;
                for (qsizetype j = i; j < lines.size() && kinds[j] == kind; ++j) {
                    const QString line = withoutZeroWidthSpaces(lines[j]);
                    if (isFenceLine(line))
                        openLength = std::max(openLength, leadingBackticks(line) + 1);
                }
                add(openingFence(openLength, kind.language));
                open = true;
                openLanguage = kind.language;
            }
            add(t);
            resetCounters();
            continue;
        }

        if (open) {
            add(fence(openLength));
            open = false;
        }

        switch (kind.type) {
        case WritingBlockKind::Type::heading: {
            const int level = std::clamp(kind.level, 1, 3);
            add(marked(QString(QString(level, u'#') + u' '), t));
            resetCounters();
            break;
        }
        case WritingBlockKind::Type::title:
            add(marked(u"# ", t));
            resetCounters();
            break;
        case WritingBlockKind::Type::todo:
            add(marked(kind.checked ? u"- [x] " : u"- [ ] ", t));
            resetCounters();
            break;
        case WritingBlockKind::Type::callout: {
            QString marker;
            if (!kind.style)
                marker = QStringLiteral("> ") + CalloutStyle::lightBulb() + u' ';
            else if (kind.style->isAlert())
                marker = QStringLiteral("> [!") + CalloutStyle::rawValue(kind.style->alertType()) + QStringLiteral("] ");
            else
                marker = QStringLiteral("> ") + kind.style->emojiText() + u' ';
            add(marked(marker, t));
            resetCounters();
            break;
        }
        case WritingBlockKind::Type::bulletedList:
            add(marked(u"- ", t));
            resetCounters();
            break;
        case WritingBlockKind::Type::numberedList: {
            const qint64 number = numbering.next(t, kind.start);
            add(marked(QString(QString::number(number) + QStringLiteral(". ")), t));
            break;
        }
        case WritingBlockKind::Type::quote:
            add(marked(u"> ", t));
            resetCounters();
            break;
        case WritingBlockKind::Type::divider:
            add(u"---");
            resetCounters();
            break;
        case WritingBlockKind::Type::table:
            break;
        case WritingBlockKind::Type::paragraph:
        case WritingBlockKind::Type::code:
            add(marked(u"", t));
            resetCounters();
            break;
        }
    }
    if (open)
        add(fence(openLength));
    return out;
}

QList<QUuid> WritingDocument::reconciledBlockIDs(const std::optional<QList<QUuid>>& previous) const
{
    return reconciledBlockIDs(lineCount(), previous);
}

QList<QUuid> WritingDocument::reconciledBlockIDs(qsizetype n, const std::optional<QList<QUuid>>& previous)
{
    QList<QUuid> ids;
    ids.reserve(n);
    if (previous)
        ids = previous->first(std::min(n, previous->size()));
    while (ids.size() < n)
        ids.append(QUuid::createUuid());
    return ids;
}

void WritingDocument::reconcileLineCount()
{
    const qsizetype n = lineCount();
    while (blockKinds.size() < n)
        blockKinds.append(WritingBlockKind::paragraph());
    if (blockKinds.size() > n)
        blockKinds.resize(n);
}

qsizetype WritingDocument::lineCount() const
{
    return text.count(u'\n') + 1;
}

QStringList WritingDocument::lines() const
{
    return text.split(u'\n');
}

}  // namespace tivorel
