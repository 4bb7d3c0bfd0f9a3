#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// Who made a card. Features that look only at the person's own writing leave "ai" cards out;
// cards the app places itself (welcome and sample cards) are "system".
enum class CardAuthor { user, ai, system };

inline constexpr RawValueTable<CardAuthor, 3> kCardAuthorValues{{{
    {CardAuthor::user, "user"},
    {CardAuthor::ai, "ai"},
    {CardAuthor::system, "system"},
}}};
constexpr const auto& rawValueTable(CardAuthor) { return kCardAuthorValues; }

}  // namespace tivorel
