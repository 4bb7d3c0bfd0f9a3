#pragma once

#include "writing/style/WritingAppearance.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// The nine-colour writing palette offered by the colour menus.
enum class WritingColor { gray, brown, orange, yellow, green, blue, purple, pink, red };

struct WritingColors {
    static const QList<WritingColor>& allCases();
    static QString rawValue(WritingColor color);
    static std::optional<WritingColor> fromRawValue(const QString& raw);
    static QString title(WritingColor color);
    static DynamicColor textColor(WritingColor color);
    static DynamicColor backgroundColor(WritingColor color);
    // The value a span stores for a palette colour: its light value as "#RRGGBB".
    static QString storedTextValue(WritingColor color);
    static QString storedBackgroundValue(WritingColor color);

    // A fixed colour for "#" and six hexadecimal digits (three are doubled first).
    static std::optional<QColor> literal(const QString& value);
    // Trimmed, lower-cased, "#abc" widened to "#aabbcc".
    static QString normalized(const QString& value);
};

}  // namespace tivorel
