#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// The window appearance the person chose; system follows the desktop's.
enum class AppearanceChoice { system, light, dark };

inline constexpr RawValueTable<AppearanceChoice, 3> kAppearanceChoiceValues{{{
    {AppearanceChoice::system, "system"},
    {AppearanceChoice::light, "light"},
    {AppearanceChoice::dark, "dark"},
}}};
constexpr const auto& rawValueTable(AppearanceChoice) { return kAppearanceChoiceValues; }

}  // namespace tivorel
