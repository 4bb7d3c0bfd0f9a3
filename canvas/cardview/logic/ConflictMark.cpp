#include "canvas/cardview/logic/ConflictMark.h"

#include "app/Localization.h"

namespace tivorel::ConflictMark {

namespace {
constexpr QChar kDot(0x25CF);
constexpr QChar kZeroWidthSpace(0x200B);
}  // namespace

QString note(bool narrow)
{
    return QString(kDot) + QLatin1Char(' ') + (narrow ? L(QStringLiteral("副本")) : L(QStringLiteral("副本 · 两边都改过")));
}

QString clashNote(bool narrow)
{
    return QString(kDot) + kZeroWidthSpace + QLatin1Char(' ')
        + (narrow ? L(QStringLiteral("两边都改过")) : L(QStringLiteral("另一台设备也改过这一行 · 看看")));
}

Dot dotOf(const QString& text)
{
    if (text.size() >= 2 && text[0] == kDot && text[1] == kZeroWidthSpace)
        return Dot::clash;
    if (!text.isEmpty() && text[0] == kDot)
        return Dot::copy;
    return Dot::none;
}

}  // namespace tivorel::ConflictMark
