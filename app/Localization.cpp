#include "app/Localization.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace tivorel {

namespace {

struct LanguageRow
{
    AppLanguage language;
    QLatin1String raw;
};

constexpr std::array<LanguageRow, 3> kAppLanguages{{
    {AppLanguage::system, QLatin1String("system")},
    {AppLanguage::chinese, QLatin1String("chinese")},
    {AppLanguage::english, QLatin1String("english")},
}};

// -1 until first read; then a ResolvedLanguage. One small value, read on every lookup from any
// thread, so it is an atomic rather than something behind a lock.
std::atomic<int> g_language{-1};

}  // namespace

// ---- AppLanguage ------------------------------------------------------------------------------

QString rawValue(ResolvedLanguage language)
{
    return language == ResolvedLanguage::chinese ? QStringLiteral("chinese") : QStringLiteral("english");
}

QString rawValue(AppLanguage language)
{
    for (const LanguageRow& row : kAppLanguages) {
        if (row.language == language)
            return QString(row.raw);
    }
    return QStringLiteral("system");
}

template <>
std::optional<AppLanguage> fromRaw<AppLanguage>(QStringView text)
{
    for (const LanguageRow& row : kAppLanguages) {
        if (text == row.raw)
            return row.language;
    }
    return std::nullopt;
}

template <>
std::optional<ResolvedLanguage> fromRaw<ResolvedLanguage>(QStringView text)
{
    if (text == QLatin1String("chinese"))
        return ResolvedLanguage::chinese;
    if (text == QLatin1String("english"))
        return ResolvedLanguage::english;
    return std::nullopt;
}

QList<AppLanguage> allAppLanguages()
{
    QList<AppLanguage> cases;
    for (const LanguageRow& row : kAppLanguages)
        cases.append(row.language);
    return cases;
}

QString title(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
        return L(QStringLiteral("跟随系统"));
    case AppLanguage::chinese:
        return QStringLiteral("中文");
    case AppLanguage::english:
        return QStringLiteral("English");
    }
    return {};
}

ResolvedLanguage resolved(AppLanguage language)
{
    switch (language) {
    case AppLanguage::chinese:
        return ResolvedLanguage::chinese;
    case AppLanguage::english:
        return ResolvedLanguage::english;
    case AppLanguage::system:
        break;
    }
    return Localized::systemLanguage();
}

// ---- Localized --------------------------------------------------------------------------------

ResolvedLanguage Localized::language()
{
    int value = g_language.load(std::memory_order_relaxed);
    if (value < 0) {
        // Several threads may race here; they all compute the same answer, and a value the
        // store set in the meantime is kept.
        int expected = -1;
        const int fromSystem = int(systemLanguage());
        g_language.compare_exchange_strong(expected, fromSystem, std::memory_order_relaxed);
        value = g_language.load(std::memory_order_relaxed);
    }
    return ResolvedLanguage(value);
}

void Localized::setLanguage(ResolvedLanguage language)
{
    g_language.store(int(language), std::memory_order_relaxed);
}

ResolvedLanguage Localized::systemLanguage(const QStringList& preferredLanguages)
{
    const QString first = preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first();
    return first.startsWith(QLatin1String("zh")) ? ResolvedLanguage::chinese : ResolvedLanguage::english;
}

ResolvedLanguage Localized::systemLanguage()
{
    return systemLanguage(QLocale::system().uiLanguages());
}

const QHash<QString, QString>& Localized::english()
{
    // A function-local static is initialised exactly once, even when the first English lookups
    // race on several threads; afterwards it is only read.
    static const QHash<QString, QString> dictionary = [] {
        QHash<QString, QString> pairs;
        const auto table = englishTable();
        pairs.reserve(qsizetype(table.size()));
        for (const EnglishPair& pair : table) {
            // The table is static data, so the strings can point into it without copying.
            const QString key = QString::fromRawData(pair.chinese.data(), pair.chinese.size());
            if (!pairs.contains(key))
                pairs.insert(key, QString::fromRawData(pair.english.data(), pair.english.size()));
        }
        return pairs;
    }();
    return dictionary;
}

QString Localized::localeIdentifier(const QLocale& current, ResolvedLanguage language)
{
    const QString region = current.territory() == QLocale::AnyTerritory
        ? QString()
        : QLocale::territoryToCode(current.territory());
    if (language == ResolvedLanguage::english)
        return QStringLiteral("en_") + (region.isEmpty() ? QStringLiteral("US") : region);
    return QStringLiteral("zh_Hans_") + (region.isEmpty() ? QStringLiteral("CN") : region);
}

QLocale Localized::locale(const QLocale& current, ResolvedLanguage language)
{
    const QLocale::Language wanted =
        language == ResolvedLanguage::english ? QLocale::English : QLocale::Chinese;
    if (current.language() == wanted)
        return current;
    return QLocale(localeIdentifier(current, language));
}

QLocale Localized::locale()
{
    return locale(QLocale::system(), language());
}

namespace {

struct PluralRow
{
    QLatin1String plural;
    QLatin1String singular;
};

constexpr std::array<PluralRow, 24> kPlurals{{
    {QLatin1String("cards"), QLatin1String("card")},
    {QLatin1String("times"), QLatin1String("time")},
    {QLatin1String("canvases"), QLatin1String("canvas")},
    {QLatin1String("findings"), QLatin1String("finding")},
    {QLatin1String("connections"), QLatin1String("connection")},
    {QLatin1String("rows"), QLatin1String("row")},
    {QLatin1String("columns"), QLatin1String("column")},
    {QLatin1String("weeks"), QLatin1String("week")},
    {QLatin1String("days"), QLatin1String("day")},
    {QLatin1String("items"), QLatin1String("item")},
    {QLatin1String("pictures"), QLatin1String("picture")},
    {QLatin1String("sessions"), QLatin1String("session")},
    {QLatin1String("goals"), QLatin1String("goal")},
    {QLatin1String("lines"), QLatin1String("line")},
    {QLatin1String("pages"), QLatin1String("page")},
    {QLatin1String("files"), QLatin1String("file")},
    {QLatin1String("tasks"), QLatin1String("task")},
    {QLatin1String("views"), QLatin1String("view")},
    {QLatin1String("people"), QLatin1String("person")},
    {QLatin1String("words"), QLatin1String("word")},
    {QLatin1String("notes"), QLatin1String("note")},
    {QLatin1String("links"), QLatin1String("link")},
    {QLatin1String("totals"), QLatin1String("total")},
    {QLatin1String("things"), QLatin1String("thing")},
}};

// All rows as one expression: a replacement only rewrites the word after a "1", so it can
// neither create nor hide a match of another row, and one pass gives what row-by-row gives.
const QRegularExpression& pluralPattern()
{
    // One per thread: lookups run on any thread, and a compiled expression is only guaranteed
    // safe to use from one thread at a time.
    thread_local const QRegularExpression pattern = [] {
        QStringList words;
        for (const PluralRow& row : kPlurals)
            words.append(QString(row.plural));
        // The look-behind keeps 11, 21, 2.1 and 0,1 plural: only a lone 1 is singular.
        QRegularExpression built(QStringLiteral("(?<![\\d.,])1( more)? (") + words.join(QLatin1Char('|'))
                                 + QStringLiteral(")\\b"));
        built.optimize();
        return built;
    }();
    return pattern;
}

QLatin1String singularOf(QStringView plural)
{
    for (const PluralRow& row : kPlurals) {
        if (plural == row.plural)
            return row.singular;
    }
    return {};
}

}  // namespace

QString Localized::singular(const QString& text)
{
    // Every repair needs a "1" followed by a space; most texts have none.
    if (!text.contains(QStringView(u"1 ")))
        return text;
    QString result;
    qsizetype copied = 0;
    for (auto it = pluralPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result.append(QStringView(text).mid(copied, match.capturedStart(2) - copied));
        result.append(singularOf(match.capturedView(2)));
        copied = match.capturedEnd(2);
    }
    if (copied == 0)
        result = text;
    else
        result.append(QStringView(text).mid(copied));
    result.replace(QStringLiteral("These 1 card"), QStringLiteral("This card"));
    result.replace(QStringLiteral("these 1 card"), QStringLiteral("this card"));
    return result;
}

// ---- Lookups ----------------------------------------------------------------------------------

QString L(const QString& key)
{
    if (Localized::language() == ResolvedLanguage::chinese)
        return key;
    const QHash<QString, QString>& dictionary = Localized::english();
    const auto found = dictionary.constFind(key);
    return found == dictionary.constEnd() ? key : found.value();
}

QString LContext(const QString& key, const QString& context)
{
    if (Localized::language() == ResolvedLanguage::chinese)
        return key;
    const QHash<QString, QString>& dictionary = Localized::english();
    const auto withContext = dictionary.constFind(key + QLatin1Char('|') + context);
    if (withContext != dictionary.constEnd())
        return withContext.value();
    const auto plain = dictionary.constFind(key);
    return plain == dictionary.constEnd() ? key : plain.value();
}

// ---- Formatting -------------------------------------------------------------------------------

QString FormatArgument::text() const
{
    switch (m_kind) {
    case Kind::text:
        return m_text;
    case Kind::integer:
        return QString::number(m_integer);
    case Kind::unsignedInteger:
        return QString::number(m_unsigned);
    case Kind::real:
        return QString::number(m_real, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

std::optional<qint64> FormatArgument::integer() const
{
    switch (m_kind) {
    case Kind::integer:
        return m_integer;
    case Kind::unsignedInteger:
        return qint64(m_unsigned);
    case Kind::real:
        return qint64(m_real);
    case Kind::text:
        break;
    }
    return std::nullopt;
}

std::optional<quint64> FormatArgument::unsignedInteger() const
{
    switch (m_kind) {
    case Kind::integer:
        return quint64(m_integer);
    case Kind::unsignedInteger:
        return m_unsigned;
    case Kind::real:
        return quint64(qint64(m_real));
    case Kind::text:
        break;
    }
    return std::nullopt;
}

std::optional<double> FormatArgument::real() const
{
    switch (m_kind) {
    case Kind::integer:
        return double(m_integer);
    case Kind::unsignedInteger:
        return double(m_unsigned);
    case Kind::real:
        return m_real;
    case Kind::text:
        break;
    }
    return std::nullopt;
}

namespace {

// One parsed placeholder: %[n$][flags][width][.precision][length]conversion
struct Placeholder
{
    int position = 0;  // 1-based when written as %n$, else 0
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    int width = 0;
    int precision = -1;
    QChar conversion;
    qsizetype end = 0;  // index just past the placeholder
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int readNumber(const QString& text, qsizetype& i)
{
    int value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = std::min(value * 10 + (text[i].unicode() - '0'), 1000);
        ++i;
    }
    return value;
}

// Parses the placeholder whose '%' is at `start`; nothing when the text there is not one.
std::optional<Placeholder> parsePlaceholder(const QString& text, qsizetype start)
{
    Placeholder p;
    qsizetype i = start + 1;
    // A positional index is digits followed by '$'.
    qsizetype digitsEnd = i;
    while (digitsEnd < text.size() && isDigit(text[digitsEnd]))
        ++digitsEnd;
    if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == QLatin1Char('$')) {
        p.position = readNumber(text, i);
        ++i;
        if (p.position == 0)
            return std::nullopt;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('-'))
            p.leftAlign = true;
        else if (c == QLatin1Char('0'))
            p.zeroPad = true;
        else if (c == QLatin1Char('+'))
            p.plusSign = true;
        else if (c == QLatin1Char(' '))
            p.spaceSign = true;
        else if (c != QLatin1Char('#') && c != QLatin1Char('\''))
            break;
    }
    p.width = readNumber(text, i);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        p.precision = readNumber(text, i);
    }
    static const QLatin1String lengths("hlqLzjt");
    while (i < text.size() && lengths.contains(text[i]))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    p.conversion = text[i];
    p.end = i + 1;
    static const QLatin1String known("@sdiuf%");
    if (!known.contains(p.conversion))
        return std::nullopt;
    return p;
}

QString signedText(const QString& digits, bool negative, const Placeholder& p)
{
    const QString sign = negative ? QStringLiteral("-")
        : p.plusSign              ? QStringLiteral("+")
        : p.spaceSign             ? QStringLiteral(" ")
                                  : QString();
    if (p.zeroPad && !p.leftAlign && sign.size() + digits.size() < p.width)
        return sign + QString(p.width - sign.size() - digits.size(), QLatin1Char('0')) + digits;
    return sign + digits;
}

// The text a placeholder stands for, or nothing when the argument cannot fill it.
std::optional<QString> render(const Placeholder& p, const FormatArgument& argument)
{
    const char16_t conversion = p.conversion.unicode();
    if (conversion == u'@' || conversion == u's')
        return argument.text();
    if (argument.kind() == FormatArgument::Kind::text)
        return argument.text();  // a text where a number was expected: show it rather than drop it
    if (conversion == u'd' || conversion == u'i') {
        const qint64 value = *argument.integer();
        const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        return signedText(QString::number(magnitude), value < 0, p);
    }
    if (conversion == u'u')
        return signedText(QString::number(*argument.unsignedInteger()), false, p);
    const double value = *argument.real();
    return signedText(QString::number(std::abs(value), 'f', p.precision < 0 ? 6 : p.precision),
                      std::signbit(value), p);
}

QString padded(const QString& text, const Placeholder& p)
{
    if (text.size() >= p.width)
        return text;
    const QString fill(p.width - text.size(), QLatin1Char(' '));
    return p.leftAlign ? text + fill : fill + text;
}

}  // namespace

namespace detail {

QString formatC(const QString& format, std::initializer_list<FormatArgument> arguments)
{
    const qsizetype percent = format.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return format;
    const auto* args = arguments.begin();
    const int count = int(arguments.size());
    QString result;
    result.reserve(format.size() + 16 * count);
    result.append(QStringView(format).left(percent));
    int nextSequential = 0;
    qsizetype i = percent;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            result.append(c);
            ++i;
            continue;
        }
        const std::optional<Placeholder> placeholder = parsePlaceholder(format, i);
        if (!placeholder) {
            // Not a placeholder this lookup knows: keep the text as it stands.
            result.append(c);
            ++i;
            continue;
        }
        const QStringView written = QStringView(format).mid(i, placeholder->end - i);
        i = placeholder->end;
        if (placeholder->conversion == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            continue;
        }
        const int index = placeholder->position > 0 ? placeholder->position - 1 : nextSequential++;
        const std::optional<QString> text =
            index < count ? render(*placeholder, args[index]) : std::nullopt;
        if (text)
            result.append(padded(*text, *placeholder));
        else
            result.append(written);  // no argument for it: leave the placeholder visible
    }
    return result;
}

QString formatLocalized(const QString& format, std::initializer_list<FormatArgument> arguments)
{
    const QString filled = formatC(L(format), arguments);
    if (Localized::language() == ResolvedLanguage::chinese)
        return filled;
    return Localized::singular(filled);
}

}  // namespace detail


}  // namespace tivorel
