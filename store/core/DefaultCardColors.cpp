#include "store/core/DefaultCardColors.h"

#include "store/core/Preferences.h"

#include <QRegularExpression>

namespace tivorel::DefaultCardColors {

namespace {

const QString kNoColor = QStringLiteral("white");

// An optional sign and digits only, as the settings file keeps a number as text.
std::optional<qint64> decimal(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

QString key(CardColorKind kind)
{
    return QStringLiteral("cardDefaultColor.") + CardColorKinds::name(kind);
}

std::optional<int> builtIn(CardColorKind kind)
{
    if (kind == CardColorKind::todo)
        return 2;
    return std::nullopt;
}

std::optional<int> index(CardColorKind kind, const QSettings& defaults)
{
    const auto stored = Preferences::stringValue(defaults.value(key(kind)));
    if (!stored)
        return builtIn(kind);
    const QString& text = *stored;
    if (text == kNoColor)
        return std::nullopt;
    if (const auto value = decimal(text); value && *value >= 0 && *value < paletteCount)
        return int(*value);
    return builtIn(kind);
}

void set(std::optional<int> index, CardColorKind kind, QSettings& defaults)
{
    if (index == builtIn(kind))
        defaults.remove(key(kind));
    else if (index)
        defaults.setValue(key(kind), QString::number(*index));
    else
        defaults.setValue(key(kind), kNoColor);
}

void reset(QSettings& defaults)
{
    for (CardColorKind kind : CardColorKinds::all())
        defaults.remove(key(kind));
}

}  // namespace tivorel::DefaultCardColors
