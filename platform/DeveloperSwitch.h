#pragma once

namespace tivorel {

// A developer switch is on only when its environment variable is exactly "1".
bool developerSwitch(const char* name);

}  // namespace tivorel
