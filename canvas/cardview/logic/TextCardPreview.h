#pragma once

#include "writing/markdown/MarkdownTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tivorel {

// A card body read as a short list of typed lines for its face: titles, headings, words, list
// items, quotes, code and tables, with inline Markdown reduced to plain text. Pure: bad input
// gives fewer lines, never a failure.
struct TextCardPreview
{
    enum class Role { thought, title, heading, body, item, quote, code, table };

    struct Line
    {
        QString text;                        // plain text; the code for code; empty for a table
        Role role = Role::body;
        std::optional<QString> marker;       // "☐", "☑", "•" or "3." for list items
        std::optional<MarkdownTable> table;  // a table line's table
        std::optional<QString> language;     // a code line's fence language
        QStringList codeSpans;               // inner texts of the line's inline code, in order
        bool operator==(const Line&) const = default;
    };

    QList<Line> lines;
    bool operator==(const TextCardPreview&) const = default;

    // The longest body read, in UTF-8 bytes; a longer one is cut to as many characters.
    static constexpr qsizetype longestBody = 40'000;

    // The text without the blanks at its ends: spaces, tabs and no-break spaces, never line
    // breaks.
    static QString trimmedBlanks(QStringView text);
    // The text cut to its first `bytes` characters when it is longer than `bytes` in UTF-8.
    static QString cappedUtf8(const QString& text, qsizetype bytes);

    // Plain text of one line of Markdown: colour spans, link targets and emphasis marks gone.
    static QString plain(const QString& line);
    // The preview of a body. The property header is left out. Reading stops once the preview
    // holds `maximumLines` lines (a table closed by the next line may add one more). With
    // `tables` off, pipe tables leave no trace.
    static TextCardPreview make(const QString& body, int maximumLines, bool tables);
};

}  // namespace tivorel
