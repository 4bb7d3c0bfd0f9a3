#pragma once

#include <QColor>

#include <optional>

namespace tivorel::CardTheme {

// The few colours the card faces draw with. The application theme can take these over;
// until then the card keeps its own light look.
inline QColor cardSurface() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor cardBorder() { return QColor(0, 0, 0, 0x24); }
inline QColor ink() { return QColor(0x1C, 0x1C, 0x1E); }
inline QColor secondaryInk() { return QColor(0x6E, 0x6E, 0x73); }
inline QColor tertiaryInk() { return QColor(0xA0, 0xA0, 0xA6); }
inline QColor accent() { return QColor(0x2F, 0x6F, 0xEB); }
inline QColor failureInk() { return QColor(0xD0, 0x32, 0x2B); }
inline QColor glancePlate() { return QColor(0xF2, 0xF2, 0xF5); }
// The ground of a canvas card without a colour of its own.
inline QColor portalGround() { return QColor::fromRgbF(0.905f, 0.882f, 0.835f); }

// The card colours by index; index 0 and indices past the palette have no colour.
inline std::optional<QColor> paletteColor(std::optional<qint64> index)
{
    static const QColor colours[] = {
        QColor(0xFF, 0xF1, 0xB8),  // 1 yellow
        QColor(0xFF, 0xD9, 0xC2),  // 2 orange
        QColor(0xFF, 0xCF, 0xD6),  // 3 pink
        QColor(0xE4, 0xD8, 0xFF),  // 4 violet
        QColor(0xCD, 0xE4, 0xFF),  // 5 blue
        QColor(0xCC, 0xF2, 0xDC),  // 6 green
        QColor(0x3A, 0x3A, 0x3C),  // 7 graphite
    };
    if (!index || *index <= 0 || *index > qint64(std::size(colours)))
        return std::nullopt;
    return colours[*index - 1];
}

inline bool needsLightText(const QColor& ground)
{
    return ground.lightnessF() < 0.45;
}

}  // namespace tivorel::CardTheme
