#pragma once

// The text lookup every user-visible string goes through. Texts are written in Chinese in the
// code; when the application language is English they are swapped for their English twin from
// the built-in table, and a text without a twin is shown as written.

#include <QHash>
#include <QLatin1String>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <span>

namespace tivorel {

// The language every lookup answers in.
enum class ResolvedLanguage { chinese, english };

// The person's choice of language, stored under the preference key "appLanguage".
enum class AppLanguage { system, chinese, english };

QString rawValue(ResolvedLanguage language);
QString rawValue(AppLanguage language);

// Reads a stored raw value; an unknown one gives no value. Use as fromRaw<AppLanguage>(text).
template <typename E>
std::optional<E> fromRaw(QStringView text);
template <>
std::optional<AppLanguage> fromRaw<AppLanguage>(QStringView text);
template <>
std::optional<ResolvedLanguage> fromRaw<ResolvedLanguage>(QStringView text);

// Every choice, in the order the language picker lists them.
QList<AppLanguage> allAppLanguages();

// The name shown in the language picker: "中文" and "English" are never translated.
QString title(AppLanguage language);

// `system` follows the system's preferred languages (QLocale::uiLanguages()).
ResolvedLanguage resolved(AppLanguage language);

// One (Chinese, English) pair of the built-in table.
struct EnglishPair
{
    QStringView chinese;
    QStringView english;
};

// The built-in pairs in table order. Should a key occur twice, its first pair counts.
std::span<const EnglishPair> englishTable();

class Localized final
{
public:
    Localized() = delete;

    // The language of every lookup. Until set, it comes from the system's preferred languages;
    // the store sets it from its preference. Safe to read from any thread.
    static ResolvedLanguage language();
    static void setLanguage(ResolvedLanguage language);

    // Chinese when the first preferred language begins with "zh", English otherwise (also for
    // an empty list). Takes the list so it can be tried without changing the system.
    static ResolvedLanguage systemLanguage(const QStringList& preferredLanguages);
    static ResolvedLanguage systemLanguage();

    // The table as a dictionary from Chinese to English, built once on first use.
    static const QHash<QString, QString>& english();

    // The locale to format dates and numbers with: the system locale when its language already
    // matches, else that language in the system locale's region.
    static QLocale locale();
    static QLocale locale(const QLocale& current, ResolvedLanguage language);
    // The identifier locale() asks for, e.g. "zh_Hans_GB". Qt answers with its closest
    // supported locale when it has no data for that exact combination.
    static QString localeIdentifier(const QLocale& current, ResolvedLanguage language);

    // English plural repair after the number 1 ("1 cards" -> "1 card", "These 1 card" -> "This card").
    static QString singular(const QString& text);
};

// Texts that name the page where a key for an outside service is obtained. They are table keys,
// so the settings code passes exactly these to L.
namespace KeyPageNotes {
inline constexpr QStringView deepseek = u"在 platform.deepseek.com 申请密钥";
inline constexpr QStringView anthropic = u"在 console.anthropic.com 申请密钥。分组这种事 Sonnet 就够，想要更强可改成 claude-opus-5";
inline constexpr QStringView openai = u"在 platform.openai.com 申请密钥";
inline constexpr QStringView moonshot = u"在 platform.moonshot.cn 申请密钥";
inline constexpr QStringView zhipu = u"在 open.bigmodel.cn 申请密钥；glm-4-flash 免费";
inline constexpr QStringView tinyfish = u"填一个免费的 TinyFish 密钥后，搜网页和读这台 Mac 打不开的网页都会经过 TinyFish。去 tinyfish.ai 注册，不用绑卡。";
}  // namespace KeyPageNotes

// The plain lookup.
QString L(const QString& key);

// A lookup for a text that needs different English in different places: tries "key|context"
// first, then the key alone.
QString LContext(const QString& key, const QString& context);

// One argument of the formatted lookup: a text or a number.
class FormatArgument final
{
public:
    enum class Kind { text, integer, unsignedInteger, real };

    FormatArgument(const QString& text) : m_kind(Kind::text), m_text(text) {}
    FormatArgument(QStringView text) : m_kind(Kind::text), m_text(text.toString()) {}
    FormatArgument(QLatin1String text) : m_kind(Kind::text), m_text(text) {}
    FormatArgument(const char* text) : m_kind(Kind::text), m_text(QString::fromUtf8(text)) {}
    template <std::signed_integral T>
    FormatArgument(T value) : m_kind(Kind::integer), m_integer(value) {}
    template <std::unsigned_integral T>
    FormatArgument(T value) : m_kind(Kind::unsignedInteger), m_unsigned(value) {}
    template <std::floating_point T>
    FormatArgument(T value) : m_kind(Kind::real), m_real(double(value)) {}

    Kind kind() const { return m_kind; }
    // The argument for a text placeholder (%@, %s); numbers as plain decimal text.
    QString text() const;
    // The argument for an integer placeholder; a text argument gives no value.
    std::optional<qint64> integer() const;
    std::optional<quint64> unsignedInteger() const;
    std::optional<double> real() const;

private:
    Kind m_kind;
    QString m_text;
    qint64 m_integer = 0;
    quint64 m_unsigned = 0;
    double m_real = 0;
};

namespace detail {
// Fills a C-style format (%@, %d, %ld, %lld, %u, %f, %%, positional %1$@) without locale.
// A placeholder without an argument, or one it does not know, stays as it stands.
QString formatC(const QString& format, std::initializer_list<FormatArgument> arguments);
// Looks the format up, fills it and, in English, repairs plurals after the number 1.
QString formatLocalized(const QString& format, std::initializer_list<FormatArgument> arguments);
}  // namespace detail

// The formatted lookup: L("已选 %d 张", count), L("放进「%@」%d 张", name, count).
template <typename... Args>
    requires(sizeof...(Args) >= 1)
QString L(const QString& format, const Args&... args)
{
    return detail::formatLocalized(format, {FormatArgument(args)...});
}

}  // namespace tivorel
