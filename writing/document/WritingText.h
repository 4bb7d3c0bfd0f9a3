#pragma once

#include <QChar>
#include <QStringView>

// Small text helpers shared by the note format's readers and writers. "Blanks" are the
// Unicode space separators and the tab: line feeds and carriage returns are text.
namespace tivorel::WritingText {

inline bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

inline bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The text without the characters that `strip` answers true for at either end.
template <typename Strip>
QStringView trimmedBy(QStringView s, Strip strip)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && strip(s[begin]))
        ++begin;
    while (end > begin && strip(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

inline QStringView trimmedBlanks(QStringView s)
{
    return trimmedBy(s, isBlank);
}

// Trimmed of spaces (U+0020) and tabs only, as Markdown block markers are.
inline QStringView trimmedSpacesAndTabs(QStringView s)
{
    return trimmedBy(s, isSpaceOrTab);
}

// Length of the leading run of spaces (U+0020) and tabs: a line's indentation.
inline qsizetype leadingSpacesAndTabs(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && isSpaceOrTab(s[n]))
        ++n;
    return n;
}

// A fence line opens or closes a fenced code block: trimmed, it begins with three backticks.
inline bool isFenceLine(QStringView line)
{
    return trimmedBlanks(line).startsWith(u"```");
}

// The number of backticks that begin the line once trimmed.
inline qsizetype leadingBackticks(QStringView line)
{
    const QStringView t = trimmedBlanks(line);
    qsizetype n = 0;
    while (n < t.size() && t[n] == u'`')
        ++n;
    return n;
}

}  // namespace tivorel::WritingText
