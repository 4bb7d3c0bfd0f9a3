#include "writing/markdown/CodeHighlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tivorel;

namespace {

using Role = CodeHighlighter::Role;

// A token written as the text it covers and its role, so that a case reads like the line.
struct Seen {
    QString text;
    Role role;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const QString& line, const QString& language)
{
    std::vector<Seen> out;
    for (const CodeHighlighter::Token& token : CodeHighlighter::tokens(line, language))
        out.push_back({line.mid(token.range.location, token.range.length), token.role});
    return out;
}

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{" << s.text.toStdString() << ", " << int(s.role) << "}";
}

}  // namespace

TEST(CodeHighlighter, ColoursOneLineAsItsLanguageReadsIt)
{
    const auto K = Role::keyword;
    const auto S = Role::string;
    const auto C = Role::comment;
    const auto N = Role::number;
    struct Case {
        std::string name;
        QString language;
        QString line;
        std::vector<Seen> expected;
    };
    const std::vector<Case> cases = {
        {"no language", QString(), u"let x = 1"_qs, {}},
        {"an unknown language", u"brainfuck"_qs, u"let x = 1"_qs, {}},
        {"fence names in any case", u"PYTHON"_qs, u"def f"_qs, {{u"def"_qs, K}}},
        {"js comment after code", u"js"_qs, u"let x = 1 // note"_qs, {{u"let"_qs, K}, {u"1"_qs, N}, {u"// note"_qs, C}}},
        {"a web address is no comment", u"js"_qs, u"go to http://example.org now"_qs, {}},
        {"a hash after a letter is no comment", u"py"_qs, u"a#b"_qs, {}},
        {"a shell line starting with a hash", u"sh"_qs, u"# echo hi"_qs, {{u"# echo hi"_qs, C}}},
        {"an unclosed string runs to the end", u"py"_qs, u"x = 'abc def"_qs, {{u"'abc def"_qs, S}}},
        {"an escaped quote does not close", u"py"_qs, u"'a\\'b' if"_qs, {{u"'a\\'b'"_qs, S}, {u"if"_qs, K}}},
        {"a backslash at the end", u"py"_qs, u"'abc\\"_qs, {{u"'abc\\"_qs, S}}},
        {"a marker inside a string", u"js"_qs, u"s = \"a // b\""_qs, {{u"\"a // b\""_qs, S}}},
        {"backquoted strings in js", u"js"_qs, u"`let`"_qs, {{u"`let`"_qs, S}}},
        {"numbers take dots and letters", u"c"_qs, u"1.5.2 0x1F 1e5 10px item2"_qs,
         {{u"1.5.2"_qs, N}, {u"0x1F"_qs, N}, {u"1e5"_qs, N}, {u"10px"_qs, N}}},
        {"case matters outside sql", u"swift"_qs, u"True true"_qs, {{u"true"_qs, K}}},
        {"python's True", u"python"_qs, u"True DEF"_qs, {{u"True"_qs, K}}},
        {"sql ignores case", u"sql"_qs, u"SELECT Select select -- all"_qs,
         {{u"SELECT"_qs, K}, {u"Select"_qs, K}, {u"select"_qs, K}, {u"-- all"_qs, C}}},
        {"json has no comments", u"json"_qs, u"// true"_qs, {{u"true"_qs, K}}},
        {"jsonc has them", u"jsonc"_qs, u"// true"_qs, {{u"// true"_qs, C}}},
        {"an emoji before a keyword", u"rust"_qs, u"\U0001F600 fn"_qs, {{u"fn"_qs, K}}},
        {"letters of other scripts make words", u"py"_qs, u"变量if = 1"_qs, {{u"1"_qs, N}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen(c.line, c.language), c.expected);
    }
}
