#include "writing/document/CalloutStyle.h"

#include "app/Localization.h"
#include "writing/document/EmojiProperties.h"
#include "writing/document/GraphemeClusters.h"

#include <QJsonObject>

namespace tivorel {

namespace {

struct AlertEntry {
    CalloutStyle::Alert alert;
    const char16_t* raw;
};

constexpr AlertEntry kAlerts[] = {
    {CalloutStyle::Alert::note, u"note"},
    {CalloutStyle::Alert::tip, u"tip"},
    {CalloutStyle::Alert::important, u"important"},
    {CalloutStyle::Alert::warning, u"warning"},
    {CalloutStyle::Alert::caution, u"caution"},
};

// Other names that people write for the five alerts; read only, never written.
struct AliasEntry {
    const char16_t* name;
    CalloutStyle::Alert alert;
};

constexpr AliasEntry kAliases[] = {
    {u"info", CalloutStyle::Alert::note},
    {u"abstract", CalloutStyle::Alert::note},
    {u"summary", CalloutStyle::Alert::note},
    {u"hint", CalloutStyle::Alert::tip},
    {u"success", CalloutStyle::Alert::tip},
    {u"check", CalloutStyle::Alert::tip},
    {u"attention", CalloutStyle::Alert::warning},
    {u"question", CalloutStyle::Alert::warning},
    {u"danger", CalloutStyle::Alert::caution},
    {u"error", CalloutStyle::Alert::caution},
    {u"bug", CalloutStyle::Alert::caution},
};

std::optional<CalloutStyle::Alert> alertNamed(QStringView name)
{
    for (const auto& entry : kAlerts) {
        if (name == QStringView(entry.raw))
            return entry.alert;
    }
    for (const auto& entry : kAliases) {
        if (name == QStringView(entry.name))
            return entry.alert;
    }
    return std::nullopt;
}

// Length in UTF-16 units of the first grapheme cluster of `s` (0 for an empty string).
qsizetype firstGraphemeLength(QStringView s)
{
    return GraphemeClusters::lengthOfFirst(s, 1);
}

// Whether a character counts as the emoji of a callout header. Signs that are text by default
// (digits, '#', '*', and symbols written without their variation selector) do not count.
bool isEmojiCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    const char32_t first = character.first().isHighSurrogate() && character.size() > 1
        ? QChar::surrogateToUcs4(character[0], character[1])
        : character[0].unicode();
    if (EmojiProperties::hasEmojiPresentation(first))
        return true;
    const qsizetype firstLength = QChar::requiresSurrogates(first) ? 2 : 1;
    return EmojiProperties::isEmoji(first) && first > 0x238C && character.size() > firstLength;
}

}  // namespace

QString CalloutStyle::rawValue(Alert alert)
{
    for (const auto& entry : kAlerts) {
        if (entry.alert == alert)
            return QString::fromUtf16(entry.raw);
    }
    return QStringLiteral("note");
}

std::optional<CalloutStyle::Alert> CalloutStyle::alertFromRawValue(const QString& raw)
{
    for (const auto& entry : kAlerts) {
        if (raw == QStringView(entry.raw))
            return entry.alert;
    }
    return std::nullopt;
}

QString CalloutStyle::title(Alert alert)
{
    switch (alert) {
    case Alert::note:
        return L(QStringLiteral("说明"));
    case Alert::tip:
        return L(QStringLiteral("技巧"));
    case Alert::important:
        return L(QStringLiteral("重要"));
    case Alert::warning:
        return L(QStringLiteral("注意"));
    case Alert::caution:
        return L(QStringLiteral("警告"));
    }
    return QString();
}

const QList<CalloutStyle::Alert>& CalloutStyle::allAlerts()
{
    static const QList<Alert> all{Alert::note, Alert::tip, Alert::important, Alert::warning, Alert::caution};
    return all;
}

CalloutStyle CalloutStyle::emoji(const QString& emoji)
{
    CalloutStyle style;
    style.m_isEmoji = true;
    style.m_emoji = emoji;
    return style;
}

CalloutStyle CalloutStyle::alert(Alert alert)
{
    CalloutStyle style;
    style.m_isEmoji = false;
    style.m_alert = alert;
    return style;
}

bool CalloutStyle::operator==(const CalloutStyle& other) const
{
    if (m_isEmoji != other.m_isEmoji)
        return false;
    return m_isEmoji ? m_emoji == other.m_emoji : m_alert == other.m_alert;
}

size_t qHash(const CalloutStyle& style, size_t seed)
{
    return qHashMulti(seed, style.isEmoji() ? 0 : 1,
                      style.isEmoji() ? style.emojiText() : CalloutStyle::rawValue(style.alertType()));
}

const QString& CalloutStyle::lightBulb()
{
    static const QString bulb = QStringLiteral("\U0001F4A1");
    return bulb;
}

std::optional<CalloutHeader> CalloutStyle::read(QStringView s)
{
    if (s.startsWith(u"[!")) {
        const qsizetype close = s.indexOf(u']');
        if (close >= 0) {
            const QString name = s.sliced(2, close - 2).toString().toLower();
            if (const auto alert = alertNamed(name)) {
                QStringView rest = s.sliced(close + 1);
                if (rest.startsWith(u'+') || rest.startsWith(u'-'))
                    rest = rest.sliced(1);
                if (rest.startsWith(u' '))
                    rest = rest.sliced(1);
                return CalloutHeader{CalloutStyle::alert(*alert), rest.toString()};
            }
        }
    }
    const qsizetype first = firstGraphemeLength(s);
    if (first == 0)
        return std::nullopt;
    const QStringView character = s.first(first);
    if (!isEmojiCharacter(character) || s.size() <= first || s[first] != u' ')
        return std::nullopt;
    // The second character must be a space on its own, not a space carrying a combining mark.
    if (firstGraphemeLength(s.sliced(first)) != 1)
        return std::nullopt;
    const QString rest = s.sliced(first + 1).toString();
    if (character == lightBulb())
        return CalloutHeader{std::nullopt, rest};
    return CalloutHeader{CalloutStyle::emoji(character.toString()), rest};
}

QJsonValue CalloutStyle::alertToJson(Alert alert)
{
    return rawValue(alert);
}

std::optional<CalloutStyle::Alert> CalloutStyle::alertFromJson(const QJsonValue& value, QString* error)
{
    if (!value.isString()) {
        if (error)
            *error = QStringLiteral("Expected a string for an alert.");
        return std::nullopt;
    }
    const auto alert = alertFromRawValue(value.toString());
    if (!alert && error)
        *error = QStringLiteral("Cannot initialize Alert from invalid String value %1").arg(value.toString());
    return alert;
}

QJsonValue CalloutStyle::toJson() const
{
    QJsonObject payload;
    payload.insert(QStringLiteral("_0"), m_isEmoji ? QJsonValue(m_emoji) : alertToJson(m_alert));
    QJsonObject object;
    object.insert(m_isEmoji ? QStringLiteral("emoji") : QStringLiteral("alert"), payload);
    return object;
}

std::optional<CalloutStyle> CalloutStyle::fromJson(const QJsonValue& value, QString* error)
{
    const auto fail = [error](const QString& message) -> std::optional<CalloutStyle> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("Expected an object for a callout style."));
    const QJsonObject object = value.toObject();
    const bool hasEmoji = object.contains(QStringLiteral("emoji"));
    const bool hasAlert = object.contains(QStringLiteral("alert"));
    if (hasEmoji == hasAlert)
        return fail(QStringLiteral("Invalid number of keys found, expected one."));
    const QJsonValue payload = object.value(hasEmoji ? QStringLiteral("emoji") : QStringLiteral("alert"));
    if (!payload.isObject() || !payload.toObject().contains(QStringLiteral("_0")))
        return fail(QStringLiteral("_0"));
    const QJsonValue inner = payload.toObject().value(QStringLiteral("_0"));
    if (hasEmoji) {
        if (!inner.isString())
            return fail(QStringLiteral("_0"));
        return CalloutStyle::emoji(inner.toString());
    }
    const auto alert = alertFromJson(inner, error);
    if (!alert)
        return std::nullopt;
    return CalloutStyle::alert(*alert);
}

}  // namespace tivorel
