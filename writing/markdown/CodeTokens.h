#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"
#include "writing/style/WritingAppearance.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tivorel {

// The syntax tokens the text styler colours code lines with. The code highlighter of the card
// text helpers provides them; until it is wired in (setTokenizer), code lines stay one colour.
struct CodeTokens {
    enum class Role { keyword, string, comment, number };
    struct Token {
        WritingTextRange range;  // in the line given
        Role role = Role::keyword;
        bool operator==(const Token&) const = default;
    };
    using Tokenizer = std::function<QList<Token>(QStringView line, const QString& language)>;

    static void setTokenizer(Tokenizer tokenizer);
    static QList<Token> tokens(QStringView line, const QString& language);

    static DynamicColor color(Role role);
};

}  // namespace tivorel
