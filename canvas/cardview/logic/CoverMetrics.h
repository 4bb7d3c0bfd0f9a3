#pragma once

// The one table of cover sizes, in points, that every card face shares, so faces of different
// kinds line up with each other on the canvas.
namespace tivorel::CoverMetrics {

inline constexpr double padding = 16;
inline constexpr double cornerRadius = 12;
inline constexpr double titleSize = 20;
inline constexpr double titleLine = 25;
inline constexpr double bodySize = 14;
inline constexpr double bodyLine = 22;
inline constexpr double metaSize = 11;
inline constexpr double metaLine = 16;
inline constexpr double gap = 8;
inline constexpr double mediaGap = 12;
inline constexpr double mediaInset = 6;
inline constexpr double mediaRadius = 6;
inline constexpr double footerHeight = 16;
inline constexpr double compactBelow = 176;
inline constexpr double todoRow = 28;
inline constexpr double checkbox = 16;
inline constexpr double todoGap = 8;
inline constexpr double thumbnail = 56;
inline constexpr double columnsFromWidth = 400;
inline constexpr double columnsMinText = 168;
inline constexpr double hysteresis = 8;

}  // namespace tivorel::CoverMetrics
