#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// How far the research agent has got with an instruction card.
enum class InstructionState { pending, queued, running, needsInput, done, skipped };

inline constexpr RawValueTable<InstructionState, 6> kInstructionStateValues{{{
    {InstructionState::pending, "pending"},
    {InstructionState::queued, "queued"},
    {InstructionState::running, "running"},
    {InstructionState::needsInput, "needsInput"},
    {InstructionState::done, "done"},
    {InstructionState::skipped, "skipped"},
}}};
constexpr const auto& rawValueTable(InstructionState) { return kInstructionStateValues; }

}  // namespace tivorel
