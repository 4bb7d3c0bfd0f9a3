#pragma once

#include "app/WarmUpThread.h"

namespace tivorel {

// Reads the desktop's font configuration and lists the installed fonts while the library
// loads, so the window's first use of a font finds the list made. The list is shared by every
// thread and is the one the main thread would have made itself, so nothing drawn changes.
class FontWarmUp : public WarmUpThread
{
public:
    FontWarmUp();
};

}  // namespace tivorel
