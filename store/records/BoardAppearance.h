#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// The look of a canvas's paper. A board without one shows paper.
enum class BoardAppearance { paper, mist, dawn, moss, sand, dusk };

inline constexpr RawValueTable<BoardAppearance, 6> kBoardAppearanceValues{{{
    {BoardAppearance::paper, "paper"},
    {BoardAppearance::mist, "mist"},
    {BoardAppearance::dawn, "dawn"},
    {BoardAppearance::moss, "moss"},
    {BoardAppearance::sand, "sand"},
    {BoardAppearance::dusk, "dusk"},
}}};
constexpr const auto& rawValueTable(BoardAppearance) { return kBoardAppearanceValues; }

}  // namespace tivorel
