#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// The panes of the settings window; a notice may name one to open.
enum class SettingsSection { general, ai, files, phone, advanced };

inline constexpr RawValueTable<SettingsSection, 5> kSettingsSectionValues{{{
    {SettingsSection::general, "general"},
    {SettingsSection::ai, "ai"},
    {SettingsSection::files, "files"},
    {SettingsSection::phone, "phone"},
    {SettingsSection::advanced, "advanced"},
}}};
constexpr const auto& rawValueTable(SettingsSection) { return kSettingsSectionValues; }

}  // namespace tivorel
