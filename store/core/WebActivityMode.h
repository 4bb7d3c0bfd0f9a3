#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tivorel {

// How many web-card pages stay live at once. The raw value is that count; 0 means no count
// limit (every page of the current canvas may stay live).
enum class WebActivityMode { focused = 1, balanced = 3, expanded = 6, allCurrentCanvas = 0 };

// In the order pickers list them.
inline constexpr std::array<WebActivityMode, 4> allWebActivityModes{
    WebActivityMode::focused, WebActivityMode::balanced, WebActivityMode::expanded,
    WebActivityMode::allCurrentCanvas};

inline int rawValue(WebActivityMode mode) { return int(mode); }
// 0, 1, 3 and 6 name a mode; every other count gives none.
std::optional<WebActivityMode> webActivityModeFromRaw(int raw);
// Looked up on every call, so a language change shows at once.
QString title(WebActivityMode mode);

}  // namespace tivorel
