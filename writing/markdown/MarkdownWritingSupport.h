#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tivorel {

// A range of a text in UTF-16 units.
struct WritingTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const WritingTextRange&) const = default;
};

// A picker query typed into the text: the range from its sign to the caret, and the text
// after the sign.
struct WritingQuery {
    WritingTextRange range;
    QString query;
    bool operator==(const WritingQuery&) const = default;
};

// Block rules the writing editor applies while a person types.
struct MarkdownWritingSupport {
    // A marker typed at the start of a line (without its space) on a line of the given kind.
    static std::optional<WritingBlockKind> typedMarker(QStringView marker, const WritingBlockKind& on, bool isFirstLine);

    // The kind of a whole raw Markdown line, for text that keeps its markers.
    static WritingBlockKind blockKind(QStringView line, bool isFirstLine, bool insideCode);

    // The number that begins a numbered line ("12. x" gives 12), or none.
    static std::optional<qint64> numberedPrefix(QStringView s);

    struct DividerInsertion {
        WritingTextRange range;
        QString replacement;
        qsizetype caret = 0;
        bool insertsLineBreak = false;
    };
    // Turns the caret's line into a divider line.
    static DividerInsertion dividerInsertion(QStringView text, qsizetype caret);

    // The "/" query being typed at the caret, or none.
    static std::optional<WritingQuery> slashQuery(QStringView text, qsizetype caret);
};

}  // namespace tivorel
