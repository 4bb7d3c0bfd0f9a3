#include "writing/markdown/CodeHighlighter.h"

#include <QSet>

#include <initializer_list>
#include <optional>

namespace tivorel {

namespace {

struct Grammar {
    const QSet<QString>* keywords = nullptr;
    QString lineComment;  // empty: the language has none
    QString quotes;
};

QSet<QString> wordSet(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    set.reserve(qsizetype(words.size()));
    for (const char* word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

const QSet<QString>& swiftWords()
{
    static const QSet<QString> words = wordSet(
        {"func", "let", "var", "if", "else", "guard", "return", "for", "in", "while", "repeat", "switch", "case",
         "default", "break", "continue", "struct", "class", "enum", "protocol", "extension", "import", "init",
         "deinit", "self", "Self", "true", "false", "nil", "private", "fileprivate", "internal", "public", "open",
         "static", "final", "override", "mutating", "throws", "throw", "try", "catch", "do", "async", "await",
         "some", "any", "where", "as", "is", "typealias", "defer", "inout", "weak", "unowned", "lazy", "super",
         "actor", "nonisolated"});
    return words;
}

const QSet<QString>& javascriptWords()
{
    static const QSet<QString> words = wordSet(
        {"function", "const", "let", "var", "if", "else", "return", "for", "of", "in", "while", "do", "switch",
         "case", "default", "break", "continue", "class", "extends", "new", "this", "super", "import", "export",
         "from", "as", "async", "await", "try", "catch", "finally", "throw", "typeof", "instanceof", "true",
         "false", "null", "undefined", "interface", "type", "enum", "implements", "public", "private",
         "protected", "readonly", "static", "yield", "void", "delete"});
    return words;
}

const QSet<QString>& pythonWords()
{
    static const QSet<QString> words = wordSet(
        {"def", "class", "if", "elif", "else", "return", "for", "in", "while", "import", "from", "as", "with",
         "try", "except", "finally", "raise", "pass", "break", "continue", "lambda", "yield", "global",
         "nonlocal", "and", "or", "not", "is", "None", "True", "False", "async", "await", "self", "del",
         "assert"});
    return words;
}

const QSet<QString>& goWords()
{
    static const QSet<QString> words = wordSet(
        {"func", "package", "import", "var", "const", "type", "struct", "interface", "map", "chan", "if", "else",
         "for", "range", "return", "switch", "case", "default", "break", "continue", "go", "defer", "select",
         "true", "false", "nil", "fallthrough", "goto"});
    return words;
}

const QSet<QString>& rustWords()
{
    static const QSet<QString> words = wordSet(
        {"fn", "let", "mut", "if", "else", "match", "return", "for", "in", "while", "loop", "struct", "enum",
         "impl", "trait", "pub", "use", "mod", "crate", "self", "Self", "super", "true", "false", "as", "ref",
         "move", "async", "await", "where", "type", "const", "static", "unsafe", "dyn", "break", "continue",
         "Some", "None", "Ok", "Err"});
    return words;
}

const QSet<QString>& cFamilyWords()
{
    static const QSet<QString> words = wordSet(
        {"int", "char", "float", "double", "long", "short", "void", "bool", "boolean", "if", "else", "return",
         "for", "while", "do", "switch", "case", "default", "break", "continue", "struct", "class", "enum",
         "public", "private", "protected", "static", "final", "const", "new", "this", "true", "false", "null",
         "nullptr", "import", "package", "include", "namespace", "using", "template", "typename", "virtual",
         "override", "try", "catch", "throw", "fun", "val", "var", "object", "interface", "extends",
         "implements", "function", "echo", "string", "auto"});
    return words;
}

const QSet<QString>& shellWords()
{
    static const QSet<QString> words = wordSet(
        {"if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "case", "esac", "function",
         "return", "export", "local", "echo", "cd", "sudo", "exit", "set", "source", "true", "false"});
    return words;
}

const QSet<QString>& rubyWords()
{
    static const QSet<QString> words = wordSet(
        {"def", "class", "module", "if", "elsif", "else", "unless", "end", "return", "do", "while", "until",
         "for", "in", "yield", "require", "include", "true", "false", "nil", "self", "begin", "rescue", "ensure",
         "attr_accessor"});
    return words;
}

const QSet<QString>& sqlWords()
{
    static const QSet<QString> words = wordSet(
        {"select", "from", "where", "and", "or", "not", "insert", "into", "values", "update", "set", "delete",
         "create", "table", "drop", "alter", "join", "left", "right", "inner", "outer", "on", "group", "by",
         "order", "having", "limit", "offset", "as", "distinct", "null", "is", "in", "like", "between", "union",
         "all", "primary", "key", "index", "with", "case", "when", "then", "else", "end", "count", "sum", "avg",
         "min", "max", "asc", "desc"});
    return words;
}

const QSet<QString>& jsonWords()
{
    static const QSet<QString> words = wordSet({"true", "false", "null"});
    return words;
}

const QSet<QString>& configWords()
{
    static const QSet<QString> words = wordSet({"true", "false", "null", "yes", "no", "on", "off"});
    return words;
}

const QSet<QString>& styleWords()
{
    static const QSet<QString> words = wordSet({"important", "media", "import", "from", "to"});
    return words;
}

bool among(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

std::optional<Grammar> grammarFor(const QString& name)
{
    const QString slash = QStringLiteral("//");
    const QString hash = QStringLiteral("#");
    const QString dq = QStringLiteral("\"");
    const QString dqSq = QStringLiteral("\"'");
    const QString withBackquote = QStringLiteral("\"'`");
    if (name == QLatin1String("swift"))
        return Grammar{&swiftWords(), slash, dq};
    if (among(name, {"js", "javascript", "jsx", "ts", "typescript", "tsx", "mjs", "cjs"}))
        return Grammar{&javascriptWords(), slash, withBackquote};
    if (among(name, {"py", "python", "python3"}))
        return Grammar{&pythonWords(), hash, dqSq};
    if (among(name, {"go", "golang"}))
        return Grammar{&goWords(), slash, withBackquote};
    if (among(name, {"rs", "rust"}))
        return Grammar{&rustWords(), slash, dq};
    if (among(name, {"java", "kotlin", "kt", "c", "h", "cpp", "c++", "cc", "hpp", "cs", "csharp", "objc",
                     "objective-c", "dart", "scala", "php"}))
        return Grammar{&cFamilyWords(), slash, dqSq};
    if (among(name, {"sh", "bash", "zsh", "shell", "console", "fish"}))
        return Grammar{&shellWords(), hash, dqSq};
    if (among(name, {"rb", "ruby"}))
        return Grammar{&rubyWords(), hash, dqSq};
    if (among(name, {"sql", "postgres", "postgresql", "mysql", "sqlite"}))
        return Grammar{&sqlWords(), QStringLiteral("--"), dqSq};
    if (name == QLatin1String("json"))
        return Grammar{&jsonWords(), QString(), dq};
    if (among(name, {"jsonc", "json5"}))
        return Grammar{&jsonWords(), slash, dq};
    if (among(name, {"yaml", "yml", "toml", "ini", "dockerfile", "makefile", "r"}))
        return Grammar{&configWords(), hash, dqSq};
    if (among(name, {"css", "scss", "less"}))
        return Grammar{&styleWords(), slash, dqSq};
    return std::nullopt;
}

bool sqlLike(const QString& name)
{
    return among(name, {"sql", "postgres", "postgresql", "mysql", "sqlite"});
}

// Letters, marks and numbers of any script make words; halves of surrogate pairs never do.
bool wordUnit(QChar c)
{
    if (c.isSurrogate())
        return false;
    return c == u'_' || c.isLetterOrNumber() || c.isMark();
}

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

QList<CodeHighlighter::Token> CodeHighlighter::tokens(QStringView line, const QString& language)
{
    if (language.isEmpty() || line.isEmpty())
        return {};
    const QString name = language.toLower();
    const std::optional<Grammar> grammar = grammarFor(name);
    if (!grammar)
        return {};
    const bool caseless = sqlLike(name);

    QList<Token> found;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        const QString& marker = grammar->lineComment;
        if (!marker.isEmpty() && line.mid(i).startsWith(marker)) {
            bool opens = true;
            if (i > 0) {
                const QChar before = line.at(i - 1);
                // "a#b" is no comment, nor the "//" of a web address.
                if (wordUnit(before) || (marker == QLatin1String("//") && before == u':'))
                    opens = false;
            }
            if (opens) {
                found.append({{i, n - i}, Role::comment});
                return found;
            }
        }
        if (grammar->quotes.contains(c)) {
            qsizetype j = i + 1;
            qsizetype end = n;
            while (j < n) {
                if (line.at(j) == u'\\') {
                    j += 2;
                    continue;
                }
                if (line.at(j) == c) {
                    end = j + 1;
                    break;
                }
                ++j;
            }
            found.append({{i, end - i}, Role::string});
            i = end;
            continue;
        }
        if (c.isSurrogate()) {
            ++i;
            continue;
        }
        if (wordUnit(c)) {
            const bool number = asciiDigit(c);
            qsizetype j = i + 1;
            while (j < n && (wordUnit(line.at(j)) || (number && line.at(j) == u'.')))
                ++j;
            if (number) {
                found.append({{i, j - i}, Role::number});
            } else {
                const QString word = line.mid(i, j - i).toString();
                if (grammar->keywords->contains(caseless ? word.toLower() : word))
                    found.append({{i, j - i}, Role::keyword});
            }
            i = j;
            continue;
        }
        ++i;
    }
    return found;
}

DynamicColor CodeHighlighter::color(Role role)
{
    switch (role) {
    case Role::keyword:
        return {QColor(0xAD, 0x3D, 0xA4), QColor(0xFF, 0x7A, 0xB2)};
    case Role::string:
        return {QColor(0xC4, 0x1A, 0x16), QColor(0xFC, 0x6A, 0x5D)};
    case Role::comment:
        return {QColor(0x70, 0x7F, 0x8C), QColor(0x7F, 0x8C, 0x98)};
    case Role::number:
        return {QColor(0x1C, 0x00, 0xCF), QColor(0xD0, 0xBF, 0x69)};
    }
    return {};
}

}  // namespace tivorel
