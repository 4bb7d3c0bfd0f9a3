#pragma once

#include "store/json/JsonEnum.h"

#include <QString>

namespace tivorel {

// What happens to files handed to the app from outside (dropped on its launcher icon or
// opened with it from the file manager): taken in quietly, or shown on the default canvas
// with the app brought to the front.
enum class DockDropBehavior { quiet, reveal };

inline constexpr RawValueTable<DockDropBehavior, 2> kDockDropBehaviorValues{{{
    {DockDropBehavior::quiet, "quiet"},
    {DockDropBehavior::reveal, "reveal"},
}}};
constexpr const auto& rawValueTable(DockDropBehavior) { return kDockDropBehaviorValues; }

// Looked up on every call, so a language change shows at once.
QString title(DockDropBehavior behavior);

}  // namespace tivorel
