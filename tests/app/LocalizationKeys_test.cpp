// Every text the code hands to the lookup as a literal must have an English twin in the table,
// or a person using the app in English sees Chinese. The source tree is read here, so a text
// added without its row fails the build's tests rather than showing up in a menu.

#include "app/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace tivorel::keyscan {

// One text found in a call: its key, the context word of LContext if any, and its line.
struct FoundKey
{
    QString key;
    QString context;
    int line = 0;

    bool operator==(const FoundKey&) const = default;
};

struct Token
{
    enum class Kind { word, text, punctuation };
    Kind kind;
    QString value;
    int line;
};

// Reads C++ source into words, string literals (their text, escapes resolved, adjacent literals
// joined) and punctuation; comments, character literals and numbers' digit separators are
// passed over so they never start a string.
std::vector<Token> tokenize(const QString& source)
{
    std::vector<Token> tokens;
    int line = 1;
    const qsizetype n = source.size();
    auto at = [&](qsizetype i) { return i < n ? source.at(i) : QChar(); };
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = source.at(i);
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && at(i + 1) == u'/') {
            while (i < n && source.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            i += 2;
            while (i < n && !(source.at(i) == u'*' && at(i + 1) == u'/')) {
                if (source.at(i) == u'\n')
                    ++line;
                ++i;
            }
            i += 2;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            const bool number = c.isDigit();
            while (i < n && (isWordChar(source.at(i)) || (number && source.at(i) == u'\'')))
                ++i;
            const QString word = source.mid(start, i - start);
            // A literal's prefix (u, u8, U, L, R and their mixes) belongs to the literal.
            static const QSet<QString> prefixes = {u"u"_qs, u"u8"_qs, u"U"_qs, u"L"_qs, u"R"_qs,
                                                   u"uR"_qs, u"u8R"_qs, u"UR"_qs, u"LR"_qs};
            if (at(i) == u'"' && prefixes.contains(word)) {
                if (word.endsWith(u'R')) {
                    // Raw literal: R"delimiter( ... )delimiter"
                    const qsizetype open = source.indexOf(u'(', i);
                    const QString closing = u')' + source.mid(i + 1, open - i - 1) + u'"';
                    const qsizetype end = source.indexOf(closing, open);
                    const QString text = source.mid(open + 1, end - open - 1);
                    tokens.push_back({Token::Kind::text, text, line});
                    line += int(text.count(u'\n'));
                    i = end + closing.size();
                    continue;
                }
                continue;  // the quote is read next as an ordinary literal
            }
            tokens.push_back({Token::Kind::word, word, line});
        } else if (c == u'"' || c == u'\'') {
            const QChar quote = c;
            QString text;
            ++i;
            while (i < n && source.at(i) != quote) {
                QChar ch = source.at(i);
                if (ch == u'\\') {
                    const QChar e = at(i + 1);
                    i += 2;
                    if (e == u'n')
                        text += u'\n';
                    else if (e == u't')
                        text += u'\t';
                    else if (e == u'u' || e == u'U') {
                        const int digits = e == u'u' ? 4 : 8;
                        const char32_t codePoint = source.mid(i, digits).toUInt(nullptr, 16);
                        text += QString::fromUcs4(&codePoint, 1);
                        i += digits;
                    } else
                        text += e;
                    continue;
                }
                if (ch == u'\n')
                    ++line;
                text += ch;
                ++i;
            }
            ++i;
            if (quote == u'\'')
                continue;
            if (!tokens.empty() && tokens.back().kind == Token::Kind::text)
                tokens.back().value += text;
            else
                tokens.push_back({Token::Kind::text, text, line});
        } else {
            tokens.push_back({Token::Kind::punctuation, QString(c), line});
            ++i;
        }
    }
    return tokens;
}

// A call whose listed arguments are keys of the lookup: L and LContext everywhere, and the few
// local helpers that pass their literal on to L.
struct Lookup
{
    QString function;
    std::vector<int> keyArguments;
    std::optional<int> contextArgument;
};

std::vector<Lookup> lookupsFor(const QString& relativePath)
{
    std::vector<Lookup> lookups = {{u"L"_qs, {0}, {}}, {u"LContext"_qs, {0}, 1}};
    if (relativePath == u"app/MenuCommands.cpp")
        lookups.push_back({u"text"_qs, {0}, {}});
    if (relativePath == u"writing/markdown/WritingSlashCommand.cpp") {
        lookups.push_back({u"l"_qs, {0}, {}});
        lookups.push_back({u"command"_qs, {1, 2}, {}});
    }
    return lookups;
}

// The literal texts an argument can evaluate to: a literal, a literal wrapped in QStringLiteral
// and the like, or either branch of a conditional. A literal joined to something at run time
// (+) or handed to another function is not a key.
QStringList literalsOf(const std::vector<Token>& tokens, size_t begin, size_t end)
{
    static const QSet<QString> wrappers = {u"QStringLiteral"_qs, u"QString"_qs, u"QStringView"_qs,
                                           u"fromUtf8"_qs, u"fromUtf16"_qs, u"QLatin1String"_qs};
    QStringList found;
    std::vector<bool> opaque;  // one entry per open parenthesis
    for (size_t i = begin; i < end; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Kind::punctuation && t.value == u"(") {
            const bool wrapper = i > begin && tokens[i - 1].kind == Token::Kind::word && wrappers.contains(tokens[i - 1].value);
            const bool insideOpaque = !opaque.empty() && opaque.back();
            opaque.push_back(insideOpaque || !wrapper);
        } else if (t.kind == Token::Kind::punctuation && t.value == u")") {
            if (!opaque.empty())
                opaque.pop_back();
        } else if (t.kind == Token::Kind::text && (opaque.empty() || !opaque.back())) {
            auto isPlus = [&](size_t j) { return j >= begin && j < end && tokens[j].kind == Token::Kind::punctuation && tokens[j].value == u"+"; };
            size_t before = i - 1;
            while (before >= begin && before < end && tokens[before].kind == Token::Kind::punctuation && tokens[before].value == u"(")
                --before;
            size_t after = i + 1;
            while (after < end && tokens[after].kind == Token::Kind::punctuation && tokens[after].value == u")")
                ++after;
            if (!isPlus(before) && !isPlus(after))
                found.append(t.value);
        }
    }
    return found;
}

std::vector<FoundKey> keysPassedToLookup(const QString& source, const QString& relativePath)
{
    const std::vector<Token> tokens = tokenize(source);
    const std::vector<Lookup> lookups = lookupsFor(relativePath);
    std::vector<FoundKey> keys;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Kind::word || tokens[i + 1].value != u"(" || tokens[i + 1].kind != Token::Kind::punctuation)
            continue;
        // A member or a declaration of the same name is not the lookup.
        static const QSet<QString> keywords = {u"return"_qs, u"co_return"_qs, u"else"_qs, u"case"_qs, u"throw"_qs};
        if (i > 0 && (tokens[i - 1].value == u"." || tokens[i - 1].value == u">"
                      || (tokens[i - 1].kind == Token::Kind::word && !keywords.contains(tokens[i - 1].value))))
            continue;
        const Lookup* lookup = nullptr;
        for (const Lookup& candidate : lookups)
            if (candidate.function == tokens[i].value)
                lookup = &candidate;
        if (!lookup)
            continue;

        // Split the arguments at the commas of this call's own level.
        std::vector<std::pair<size_t, size_t>> arguments;
        size_t start = i + 2;
        int depth = 0;
        size_t j = start;
        for (; j < tokens.size(); ++j) {
            const Token& t = tokens[j];
            if (t.kind != Token::Kind::punctuation)
                continue;
            if (t.value == u"(" || t.value == u"{" || t.value == u"[")
                ++depth;
            else if (t.value == u")" || t.value == u"}" || t.value == u"]") {
                if (depth == 0)
                    break;
                --depth;
            } else if (t.value == u"," && depth == 0) {
                arguments.push_back({start, j});
                start = j + 1;
            }
        }
        arguments.push_back({start, j});

        QString context;
        if (lookup->contextArgument && size_t(*lookup->contextArgument) < arguments.size()) {
            const auto [b, e] = arguments[size_t(*lookup->contextArgument)];
            const QStringList contexts = literalsOf(tokens, b, e);
            if (contexts.size() == 1)
                context = contexts.first();
        }
        for (int index : lookup->keyArguments) {
            if (size_t(index) >= arguments.size())
                continue;
            const auto [b, e] = arguments[size_t(index)];
            for (const QString& key : literalsOf(tokens, b, e))
                keys.push_back({key, context, tokens[i].line});
        }
    }
    return keys;
}

bool hasHan(const QString& text)
{
    for (const uint c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    return false;
}

// The keys the shipped code looks up are in every folder of sources but the tests and the
// benchmarks, which are not shipped.
QStringList shippedSources(const QString& root)
{
    QStringList files;
    const QStringList skipped = {u"tests"_qs, u"bench"_qs};
    for (const QString& folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (skipped.contains(folder) || folder.startsWith(u"build") || folder.startsWith(u'.'))
            continue;
        QDirIterator it(root + u'/' + folder, {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

}  // namespace tivorel::keyscan

using namespace tivorel;
using namespace tivorel::keyscan;

TEST(LocalizationKeys, TheScanFindsTheKeysOfEveryFormOfCall)
{
    struct Case
    {
        const char* name;
        const char* source;
        const char* path;
        std::vector<FoundKey> expected;
    };
    const std::vector<Case> cases = {
        {"plain and wrapped literals", "a = L(\"一\"); b = L(QStringLiteral(\"二\")); c = L(u\"三\", n);", "x.cpp",
         {{u"一"_qs, {}, 1}, {u"二"_qs, {}, 1}, {u"三"_qs, {}, 1}}},
        {"adjacent literals are one key", "L(QStringLiteral(\"前半，\"\n    \"后半\"));", "x.cpp", {{u"前半，后半"_qs, {}, 1}}},
        {"escapes are resolved", "L(\"第一行\\n第二行 \\\"引\\\"\");", "x.cpp", {{u"第一行\n第二行 \"引\""_qs, {}, 1}}},
        {"both branches of a choice", "L(on ? QStringLiteral(\"隐藏\") : QStringLiteral(\"显示\"));", "x.cpp",
         {{u"隐藏"_qs, {}, 1}, {u"显示"_qs, {}, 1}}},
        {"the context word of LContext", "LContext(QStringLiteral(\"撤回\"), QStringLiteral(\"edit\"));", "x.cpp",
         {{u"撤回"_qs, u"edit"_qs, 1}}},
        {"format arguments are not keys", "L(QStringLiteral(\"没能放进来：%@\"), list.join(QStringLiteral(\"、\")));", "x.cpp",
         {{u"没能放进来：%@"_qs, {}, 1}}},
        {"a returned lookup", "return L(QStringLiteral(\"回\"));", "x.cpp", {{u"回"_qs, {}, 1}}},
        {"comments, run-time keys and joined pieces are passed over",
         "// L(\"注释\")\n/* L(\"块\") */ L(key); L(QStringLiteral(\"前\") + name); x.L(\"成员\"); QString L(\"声明\");\nL(\"后\");",
         "x.cpp", {{u"后"_qs, {}, 3}}},
        {"a character literal or digit separator starts no string", "auto c = '\"'; int n = 1'000; L(\"字\");", "x.cpp",
         {{u"字"_qs, {}, 1}}},
        {"local helpers count only in their own file", "text(\"文件\"); command(u\"id\", u\"标题\", u\"说明\", u\"sym\");",
         "writing/markdown/WritingSlashCommand.cpp", {{u"标题"_qs, {}, 1}, {u"说明"_qs, {}, 1}}},
        {"the menu helper", "text(\"文件\");", "app/MenuCommands.cpp", {{u"文件"_qs, {}, 1}}},
    };
    for (const Case& c : cases) {
        const auto found = keysPassedToLookup(QString::fromUtf8(c.source), QString::fromUtf8(c.path));
        EXPECT_EQ(found.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < std::min(found.size(), c.expected.size()); ++i) {
            EXPECT_EQ(found[i].key, c.expected[i].key) << c.name;
            EXPECT_EQ(found[i].context, c.expected[i].context) << c.name;
            EXPECT_EQ(found[i].line, c.expected[i].line) << c.name;
        }
    }
}

TEST(LocalizationKeys, EveryKeyTheCodeLooksUpHasEnglish)
{
    const QString root = QStringLiteral(TIVOREL_SOURCE_DIR);
    const QHash<QString, QString>& english = Localized::english();

    QStringList faults;
    int scanned = 0;
    for (const QString& path : shippedSources(root)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString relative = QDir(root).relativeFilePath(path);
        for (const FoundKey& found : keysPassedToLookup(QString::fromUtf8(file.readAll()), relative)) {
            ++scanned;
            // LContext falls back to the plain key when the context has no row of its own.
            QString twin;
            if (!found.context.isEmpty())
                twin = english.value(found.key + u'|' + found.context);
            if (twin.isEmpty())
                twin = english.value(found.key);
            const QString where = relative + u':' + QString::number(found.line) + u' ';
            if (!english.contains(found.key) && (found.context.isEmpty() || !english.contains(found.key + u'|' + found.context)))
                faults.append(where + u"no row for \"" + found.key + u'"');
            else if (twin.trimmed().isEmpty() || hasHan(twin))
                faults.append(where + u"no English for \"" + found.key + u"\": \"" + twin + u'"');
        }
    }
    // The scan has to see the code at all for its silence to mean anything.
    EXPECT_GT(scanned, 300);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(LocalizationKeys, NoEnglishTwinHoldsChinese)
{
    for (const EnglishPair& pair : englishTable()) {
        EXPECT_FALSE(pair.english.trimmed().isEmpty()) << pair.chinese.toString().toStdString();
        EXPECT_FALSE(hasHan(pair.english.toString())) << pair.chinese.toString().toStdString() << " / " << pair.english.toString().toStdString();
    }
}
