#pragma once

#include <QColor>

namespace tivorel {

// A colour that follows the appearance: its dark value in a dark appearance, its light value
// otherwise. Resolve it when it is drawn or written into a text format.
struct DynamicColor {
    QColor light;
    QColor dark;

    QColor resolved(bool isDark) const { return isDark ? dark : light; }
    // In the appearance the application shows now.
    QColor resolved() const;
    bool operator==(const DynamicColor&) const = default;

    static DynamicColor fixed(const QColor& color) { return {color, color}; }
};

// Whether the application shows the dark appearance now: read from the application palette,
// light when there is no application.
struct WritingAppearance {
    static bool isDark();
};

}  // namespace tivorel
