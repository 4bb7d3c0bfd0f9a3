#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"
#include "writing/style/WritingAppearance.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace tivorel {

// Colours the lines of a code block: one small grammar per language family (keywords, a
// line-comment marker, the quote characters) and one forward scan of a single line, so that
// typing in a long block never waits on a parser.
struct CodeHighlighter {
    enum class Role { keyword, string, comment, number };
    struct Token {
        WritingTextRange range;  // in UTF-16 units of the line given
        Role role = Role::keyword;
        bool operator==(const Token&) const = default;
    };

    // The tokens of one line, in order and never overlapping; none for a language without a
    // grammar (the block stays one colour) or an empty line.
    static QList<Token> tokens(QStringView line, const QString& language);

    static DynamicColor color(Role role);
};

}  // namespace tivorel
