#pragma once

#include "writing/document/WritingBlockKind.h"
#include "writing/markdown/MarkdownWritingSupport.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>
#include <utility>

class QTextDocument;

namespace tivorel {

// Gives each line of a note the look of its block kind with text formats alone: fonts, colours,
// indents and spacing; dims or hides Markdown markers; colours code; squeezes the lines that
// drawn blocks cover or that are folded away. The text itself is never changed.
//
// Two kinds of text: with block kinds given (one per line, markers already taken off) the kinds
// come from the list; without them each line's kind is read from its own Markdown marker, code
// fences are followed from the start, and the markers stay, dimmed.
//
// Formats are changed through the document's cursor, so they are recorded like any edit; the
// editor decides how that meets its undo.
struct MarkdownTextStyler {
    // Process-wide settings, main thread only.
    static inline double bodyPointSize = 17;
    static inline double baseReadingScale = 1.0;
    static inline double fillScale = 1.0;
    static inline bool lookTypography = false;

    // Which lines drawn blocks take over, by line index.
    struct DiagramLayout {
        QHash<int, double> lineHeights;  // a block view is drawn over the line, this tall
        QSet<int> concealedLines;        // text kept but invisible and tiny
        QSet<int> collapsedLines;        // folded away
    };

    struct Attributes {
        QTextCharFormat character;
        QTextBlockFormat paragraph;
    };

    static void apply(QTextDocument& document, std::optional<WritingTextRange> editedRange, bool invalidatesFollowingBlocks,
                      const std::optional<QList<WritingBlockKind>>& blockKinds, const DiagramLayout& diagrams = {});
    static Attributes typingAttributes(const WritingBlockKind& kind);
    static Attributes defaultAttributes();
    static WritingTextRange affectedRange(QStringView text, std::optional<WritingTextRange> editedRange, bool invalidatesFollowingBlocks);
    static QFont longParagraphFont();
    // (head indent, first-line indent) of a line.
    static std::pair<double, double> listIndent(const WritingBlockKind& kind, QStringView line);
    // Whether `position` lies inside a fenced code block of Markdown text.
    static bool codeFenceState(QStringView text, qsizetype position);

    static double scale() { return baseReadingScale * fillScale; }
};

// Turns a text position into a line index: the number of line feeds before it.
struct WritingLines {
    static int index(QStringView text, qsizetype position);
};

}  // namespace tivorel
