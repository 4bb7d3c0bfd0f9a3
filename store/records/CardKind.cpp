#include "store/records/CardKind.h"

#include "app/Localization.h"

namespace tivorel {

QString displayName(CardKind kind)
{
    switch (kind) {
    case CardKind::text:
        return L(QStringLiteral("文字"));
    case CardKind::link:
        return L(QStringLiteral("链接"));
    case CardKind::image:
        return L(QStringLiteral("图片"));
    case CardKind::file:
        return L(QStringLiteral("文件"));
    }
    return {};
}

std::optional<CardKind> cardKindFromStoredText(QStringView text)
{
    if (const auto kind = fromRawValue<CardKind>(text))
        return kind;
    if (text == QStringView(u"文字"))
        return CardKind::text;
    if (text == QStringView(u"链接"))
        return CardKind::link;
    if (text == QStringView(u"图片"))
        return CardKind::image;
    if (text == QStringView(u"文件"))
        return CardKind::file;
    return std::nullopt;
}

namespace json {

bool Codec<CardKind>::read(const QJsonValue& value, CardKind& out, JsonError& error)
{
    if (!value.isString()) {
        error.fail(expected("a text", value));
        return false;
    }
    const QString text = value.toString();
    const auto kind = cardKindFromStoredText(text);
    if (!kind) {
        error.fail(QStringLiteral("unknown card kind ") + text);
        return false;
    }
    out = *kind;
    return true;
}

}  // namespace json

}  // namespace tivorel
