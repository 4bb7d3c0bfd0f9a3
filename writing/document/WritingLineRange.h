#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>

namespace tivorel {

// The lines that hold a range of a text, found the way the text views count lines: a line
// feed, a carriage return, the pair of both, U+0085, U+2028 and U+2029 each end a line.
struct WritingLineRange {
    qsizetype start = 0;        // first unit of the first line
    qsizetype contentsEnd = 0;  // where the last line's terminator begins
    qsizetype end = 0;          // just after the last line's terminator

    static bool isTerminator(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
    }

    // The lines that hold `location ..< location + length` (clamped to the text).
    static WritingLineRange of(QStringView text, qsizetype location, qsizetype length = 0)
    {
        const qsizetype size = text.size();
        location = std::clamp<qsizetype>(location, 0, size);
        length = std::clamp<qsizetype>(length, 0, size - location);
        WritingLineRange range;
        qsizetype start = location;
        // Inside a CR LF pair the line is the one the pair ends.
        if (start > 0 && start < size && text[start - 1] == u'\r' && text[start] == u'\n')
            --start;
        while (start > 0 && !isTerminator(text[start - 1]))
            --start;
        range.start = start;
        qsizetype probe = length > 0 ? location + length - 1 : location;
        if (probe > 0 && probe < size && text[probe - 1] == u'\r' && text[probe] == u'\n')
            --probe;
        qsizetype contentsEnd = probe;
        while (contentsEnd < size && !isTerminator(text[contentsEnd]))
            ++contentsEnd;
        range.contentsEnd = contentsEnd;
        qsizetype end = contentsEnd;
        if (end < size) {
            end += (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1;
        }
        range.end = end;
        return range;
    }
};

}  // namespace tivorel
