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

inline QStringView trimmedBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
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
