#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// Who made a group: the person (also templates and the filing of AI output) or AI grouping,
// whose groups a new grouping replaces.
enum class AISuggestedClusterSource { user, ai };

inline constexpr RawValueTable<AISuggestedClusterSource, 2> kAISuggestedClusterSourceValues{{{
    {AISuggestedClusterSource::user, "user"},
    {AISuggestedClusterSource::ai, "ai"},
}}};
constexpr const auto& rawValueTable(AISuggestedClusterSource) { return kAISuggestedClusterSourceValues; }

}  // namespace tivorel
