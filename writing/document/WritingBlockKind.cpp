#include "writing/document/WritingBlockKind.h"

#include "app/Localization.h"
#include "writing/document/WritingText.h"

#include <QJsonObject>

#include <limits>

namespace tivorel {

namespace {

struct TypeName {
    WritingBlockKind::Type type;
    const char16_t* name;
};

constexpr TypeName kTypeNames[] = {
    {WritingBlockKind::Type::title, u"title"},
    {WritingBlockKind::Type::heading, u"heading"},
    {WritingBlockKind::Type::bulletedList, u"bulletedList"},
    {WritingBlockKind::Type::numberedList, u"numberedList"},
    {WritingBlockKind::Type::todo, u"todo"},
    {WritingBlockKind::Type::quote, u"quote"},
    {WritingBlockKind::Type::callout, u"callout"},
    {WritingBlockKind::Type::divider, u"divider"},
    {WritingBlockKind::Type::code, u"code"},
    {WritingBlockKind::Type::table, u"table"},
    {WritingBlockKind::Type::paragraph, u"paragraph"},
};

QString typeName(WritingBlockKind::Type type)
{
    for (const auto& entry : kTypeNames) {
        if (entry.type == type)
            return QString::fromUtf16(entry.name);
    }
    return QString();
}

}  // namespace

WritingBlockKind WritingBlockKind::heading(int level)
{
    WritingBlockKind kind = of(Type::heading);
    kind.level = level;
    return kind;
}

WritingBlockKind WritingBlockKind::numberedList(std::optional<int> start)
{
    WritingBlockKind kind = of(Type::numberedList);
    kind.start = start;
    return kind;
}

WritingBlockKind WritingBlockKind::todo(bool checked)
{
    WritingBlockKind kind = of(Type::todo);
    kind.checked = checked;
    return kind;
}

WritingBlockKind WritingBlockKind::callout(std::optional<CalloutStyle> style)
{
    WritingBlockKind kind = of(Type::callout);
    kind.style = std::move(style);
    return kind;
}

WritingBlockKind WritingBlockKind::code(std::optional<QString> language)
{
    WritingBlockKind kind = of(Type::code);
    kind.language = std::move(language);
    return kind;
}

bool WritingBlockKind::operator==(const WritingBlockKind& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Type::heading:
        return level == other.level;
    case Type::numberedList:
        return start == other.start;
    case Type::todo:
        return checked == other.checked;
    case Type::callout:
        return style == other.style;
    case Type::code:
        return language == other.language;
    default:
        return true;
    }
}

bool WritingBlockKind::isSameTurn(const WritingBlockKind& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Type::heading:
        return level == other.level;
    case Type::code:
        return language == other.language;
    default:
        return true;
    }
}

std::optional<QString> WritingBlockKind::languageInFence(QStringView fenceLine)
{
    QStringView rest = WritingText::trimmedBlanks(fenceLine);
    qsizetype ticks = 0;
    while (ticks < rest.size() && rest[ticks] == u'`')
        ++ticks;
    rest = WritingText::trimmedBlanks(rest.sliced(ticks));
    // The first piece when split at "{" and at every blank that trimming takes off (a tab or
    // a Unicode space as well as U+0020), empty pieces dropped: a name ending in a blank would
    // lose it when read again, so the written form would not be stable.
    const auto separates = [](QChar c) { return c == u'{' || WritingText::isBlank(c); };
    qsizetype begin = 0;
    while (begin < rest.size() && separates(rest[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < rest.size() && !separates(rest[end]))
        ++end;
    if (end == begin)
        return std::nullopt;
    return rest.sliced(begin, end - begin).toString();
}

QJsonValue WritingBlockKind::toJson() const
{
    QJsonObject payload;
    switch (type) {
    case Type::heading:
        payload.insert(QStringLiteral("_0"), level);
        break;
    case Type::numberedList:
        if (start)
            payload.insert(QStringLiteral("start"), *start);
        break;
    case Type::todo:
        payload.insert(QStringLiteral("checked"), checked);
        break;
    case Type::callout:
        if (style)
            payload.insert(QStringLiteral("style"), style->toJson());
        break;
    case Type::code:
        if (language)
            payload.insert(QStringLiteral("language"), *language);
        break;
    default:
        break;
    }
    QJsonObject object;
    object.insert(typeName(type), payload);
    return object;
}

std::optional<WritingBlockKind> WritingBlockKind::fromJson(const QJsonValue& value, QString* error)
{
    const auto fail = [error](const QString& message) -> std::optional<WritingBlockKind> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("Expected an object for a block kind."));
    const QJsonObject object = value.toObject();
    std::optional<Type> found;
    QJsonValue payloadValue;
    for (const auto& entry : kTypeNames) {
        const QString name = QString::fromUtf16(entry.name);
        if (!object.contains(name))
            continue;
        if (found)
            return fail(QStringLiteral("Invalid number of keys found, expected one."));
        found = entry.type;
        payloadValue = object.value(name);
    }
    if (!found)
        return fail(QStringLiteral("Invalid number of keys found, expected one."));
    if (!payloadValue.isObject())
        return fail(typeName(*found));
    const QJsonObject payload = payloadValue.toObject();

    WritingBlockKind kind = of(*found);
    switch (*found) {
    case Type::heading: {
        const QJsonValue levelValue = payload.value(QStringLiteral("_0"));
        // A JSON integer: a number without a fraction.
        if (!levelValue.isDouble() || levelValue.toDouble() != static_cast<double>(levelValue.toInteger()))
            return fail(QStringLiteral("_0"));
        kind.level = static_cast<int>(levelValue.toInteger());
        break;
    }
    case Type::numberedList: {
        const QJsonValue startValue = payload.value(QStringLiteral("start"));
        if (!startValue.isUndefined() && !startValue.isNull()) {
            if (!startValue.isDouble() || startValue.toDouble() != static_cast<double>(startValue.toInteger())
                || startValue.toInteger() < 0 || startValue.toInteger() > std::numeric_limits<int>::max())
                return fail(QStringLiteral("start"));
            kind.start = static_cast<int>(startValue.toInteger());
        }
        break;
    }
    case Type::todo: {
        const QJsonValue checkedValue = payload.value(QStringLiteral("checked"));
        if (!checkedValue.isBool())
            return fail(QStringLiteral("checked"));
        kind.checked = checkedValue.toBool();
        break;
    }
    case Type::callout: {
        const QJsonValue styleValue = payload.value(QStringLiteral("style"));
        if (!styleValue.isUndefined() && !styleValue.isNull()) {
            QString styleError;
            const auto style = CalloutStyle::fromJson(styleValue, &styleError);
            if (!style)
                return fail(QStringLiteral("style: ") + styleError);
            kind.style = style;
        }
        break;
    }
    case Type::code: {
        const QJsonValue languageValue = payload.value(QStringLiteral("language"));
        if (!languageValue.isUndefined() && !languageValue.isNull()) {
            if (!languageValue.isString())
                return fail(QStringLiteral("language"));
            kind.language = languageValue.toString();
        }
        break;
    }
    default:
        break;
    }
    return kind;
}

const QList<WritingTurnIntoChoice>& WritingBlockKind::turnIntoChoices()
{
    static const QList<WritingTurnIntoChoice> choices{
        {paragraph(), L(QStringLiteral("文本")), QStringLiteral("text.alignleft")},
        {heading(1), L(QStringLiteral("标题 1")), QStringLiteral("textformat.size.larger")},
        {heading(2), L(QStringLiteral("标题 2")), QStringLiteral("textformat.size")},
        {heading(3), L(QStringLiteral("标题 3")), QStringLiteral("textformat")},
        {bulletedList(), L(QStringLiteral("项目符号列表")), QStringLiteral("list.bullet")},
        {numberedList(), L(QStringLiteral("编号列表")), QStringLiteral("list.number")},
        {todo(false), L(QStringLiteral("待办事项")), QStringLiteral("checkmark.square")},
        {quote(), L(QStringLiteral("引用")), QStringLiteral("quote.opening")},
        {callout(), L(QStringLiteral("提示")), QStringLiteral("lightbulb")},
    };
    return choices;
}

QString debugName(const WritingBlockKind& kind)
{
    QString name = typeName(kind.type);
    switch (kind.type) {
    case WritingBlockKind::Type::heading:
        name += QStringLiteral("(%1)").arg(kind.level);
        break;
    case WritingBlockKind::Type::numberedList:
        if (kind.start)
            name += QStringLiteral("(%1)").arg(*kind.start);
        break;
    case WritingBlockKind::Type::todo:
        name += kind.checked ? QStringLiteral("(checked)") : QStringLiteral("(unchecked)");
        break;
    case WritingBlockKind::Type::callout:
        if (kind.style)
            name += QStringLiteral("(") + (kind.style->isEmoji() ? kind.style->emojiText() : CalloutStyle::rawValue(kind.style->alertType())) + QStringLiteral(")");
        break;
    case WritingBlockKind::Type::code:
        if (kind.language)
            name += QStringLiteral("(") + *kind.language + QStringLiteral(")");
        break;
    default:
        break;
    }
    return name;
}

}  // namespace tivorel
