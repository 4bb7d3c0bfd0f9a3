#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// Where an instruction card came from: this computer, the phone, the phone's share
// extension, voice, or a suggestion of the app. The raw texts are shared with the phone.
enum class InstructionSource { mac, iphone, shareExtension, voice, systemSuggestion };

inline constexpr RawValueTable<InstructionSource, 5> kInstructionSourceValues{{{
    {InstructionSource::mac, "mac"},
    {InstructionSource::iphone, "iphone"},
    {InstructionSource::shareExtension, "shareExtension"},
    {InstructionSource::voice, "voice"},
    {InstructionSource::systemSuggestion, "systemSuggestion"},
}}};
constexpr const auto& rawValueTable(InstructionSource) { return kInstructionSourceValues; }

}  // namespace tivorel
