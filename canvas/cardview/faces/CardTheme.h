#pragma once

#include "relations/CardRelation.h"

#include <QColor>

#include <iterator>
#include <optional>

namespace tivorel::CardTheme {

// The colours the canvas draws its cards, chrome, minimap and connection lines with, each in a
// light and a dark variant. Which one is drawn follows one setting for the whole canvas, on
// the main thread; whoever changes it redraws what was drawn before (NativeCanvas::setDark).
namespace detail {
inline bool& darkSetting()
{
    static bool dark = false;
    return dark;
}
}  // namespace detail

inline bool isDark() { return detail::darkSetting(); }
inline void setDark(bool dark) { detail::darkSetting() = dark; }

inline QColor pick(const QColor& light, const QColor& dark) { return isDark() ? dark : light; }

// The warm white behind the faint hairlines of the dark look.
inline QColor warmWhite(double alpha)
{
    QColor c(255, 240, 220);
    c.setAlphaF(float(alpha));
    return c;
}

// A colour made lighter for a dark ground by blending it a little towards white, so accents
// keep their hue but stay readable.
inline QColor kindAccent(const QColor& base)
{
    if (!isDark())
        return base;
    const QColor rgb = base.toRgb();
    constexpr float f = 0.22f;
    return QColor::fromRgbF(rgb.redF() + (1 - rgb.redF()) * f, rgb.greenF() + (1 - rgb.greenF()) * f,
                            rgb.blueF() + (1 - rgb.blueF()) * f, rgb.alphaF());
}

inline QColor cardSurface() { return pick(QColor(0xFF, 0xFF, 0xFF), QColor(38, 36, 32)); }
inline QColor cardBorder() { return pick(QColor(0, 0, 0, 0x24), warmWhite(0.07)); }
inline QColor ink() { return pick(QColor(0x1C, 0x1C, 0x1E), QColor(230, 225, 214)); }
inline QColor secondaryInk() { return pick(QColor(0x6E, 0x6E, 0x73), QColor(163, 157, 146)); }
inline QColor tertiaryInk() { return pick(QColor(0xA0, 0xA0, 0xA6), QColor(118, 113, 106)); }
// The selection ring and the accent of link faces: the application's highlight colour.
inline QColor accent() { return pick(QColor(0x2F, 0x6F, 0xEB), QColor(0x3A, 0x82, 0xF7)); }
inline QColor failureInk() { return kindAccent(QColor(0xD0, 0x32, 0x2B)); }
// A card seen from far away, and the wells of fields and bars on a face.
// The marks of a card changed in two places: a conflict copy's dot, the same in both
// appearances, and the dot of lines edited on both devices.
inline QColor conflictYellow() { return QColor(217, 164, 58); }
inline QColor clashBlue() { return pick(QColor(76, 123, 217), QColor(138, 169, 232)); }
inline QColor glancePlate() { return pick(QColor(0xF2, 0xF2, 0xF5), QColor(46, 44, 40)); }
// The ground of a canvas card without a colour of its own.
inline QColor portalGround()
{
    return pick(QColor::fromRgbF(0.905f, 0.882f, 0.835f), QColor::fromRgbF(0.149f, 0.141f, 0.125f));
}
// The pill of a short note on a card, such as the mark of an outside edit.
inline QColor tagGround() { return pick(QColor(0xFF, 0xF1, 0xB8), QColor(57, 53, 42)); }
// Plates that float over the canvas, such as the minimap, and their edge.
inline QColor floatingPlate() { return pick(QColor(0xEC, 0xEC, 0xEC), QColor(0x2B, 0x2B, 0x2D)); }
// In the dark look pictures are dimmed a little and edged, so they do not glare off the card.
inline QColor pictureDim() { return pick(QColor(0, 0, 0, 0), QColor(0, 0, 0, 36)); }
inline QColor pictureEdge() { return pick(QColor(0, 0, 0, 0), QColor(255, 255, 255, 20)); }
inline QColor separator() { return pick(QColor(0, 0, 0, 20), QColor(255, 255, 255, 31)); }

// The card colours by index; index 0 and indices past the palette have no colour.
inline std::optional<QColor> paletteColor(std::optional<qint64> index)
{
    struct Pair
    {
        QColor light, dark;
    };
    static const Pair colours[] = {
        {QColor(0xFF, 0xF1, 0xB8), QColor(0x39, 0x35, 0x2A)},  // 1 yellow
        {QColor(0xFF, 0xD9, 0xC2), QColor(0x3B, 0x31, 0x27)},  // 2 orange
        {QColor(0xFF, 0xCF, 0xD6), QColor(0x3A, 0x2D, 0x2E)},  // 3 pink
        {QColor(0xE4, 0xD8, 0xFF), QColor(0x2F, 0x2B, 0x3A)},  // 4 violet
        {QColor(0xCD, 0xE4, 0xFF), QColor(0x26, 0x30, 0x3B)},  // 5 blue
        {QColor(0xCC, 0xF2, 0xDC), QColor(0x28, 0x32, 0x2B)},  // 6 green
        {QColor(0x3A, 0x3A, 0x3C), QColor(0x2A, 0x29, 0x26)},  // 7 graphite
    };
    if (!index || *index <= 0 || *index > qint64(std::size(colours)))
        return std::nullopt;
    const Pair& pair = colours[*index - 1];
    return pick(pair.light, pair.dark);
}

inline bool needsLightText(const QColor& ground)
{
    return ground.lightnessF() < 0.45;
}

// The text colour that reads on a ground: the look's own ink where it fits, else its opposite.
inline QColor inkOn(const QColor& ground)
{
    if (needsLightText(ground))
        return isDark() ? ink() : QColor(Qt::white);
    return isDark() ? QColor(0x1C, 0x1C, 0x1E) : ink();
}

// A connection line: by the kind of relation it stands for, or a line of where a card came from.
inline QColor relationLine(std::optional<RelationLabel> label)
{
    if (!label)
        return pick(QColor(140, 135, 125), QColor(143, 138, 128));
    switch (*label) {
    case RelationLabel::because: return pick(QColor(169, 130, 26), QColor(216, 180, 74));
    case RelationLabel::supports: return pick(QColor(63, 138, 85), QColor(108, 192, 138));
    case RelationLabel::contradicts: return pick(QColor(200, 80, 79), QColor(232, 124, 120));
    case RelationLabel::leadsTo: return pick(QColor(63, 114, 194), QColor(122, 163, 232));
    case RelationLabel::questions: return pick(QColor(124, 95, 196), QColor(169, 146, 236));
    }
    return pick(QColor(140, 135, 125), QColor(143, 138, 128));
}
// The canvas's own ground, which lines cut themselves free with.
inline QColor canvasGround(bool dark) { return dark ? QColor(0x18, 0x17, 0x15) : QColor(0xF7, 0xF6, 0xF3); }
inline QColor canvasGround() { return canvasGround(isDark()); }
inline QColor provenanceLine() { return pick(QColor(147, 142, 131), QColor(126, 122, 114)); }

}  // namespace tivorel::CardTheme
