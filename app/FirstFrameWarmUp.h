#pragma once

#include "app/WarmUpThread.h"

namespace tivorel {

// Does on a thread of its own, while the library loads, work the main thread would otherwise
// do while the window is put together and first drawn: loads the picture-format plugins (Qt
// loads them all the first time anything reads a picture, as the menu bar does) and compiles
// the patterns that find times in notes (the first note face drawn reads its times). Both are
// shared by every thread, the plugins belonging to the main thread once loaded, so what comes
// later finds them as if it had made them itself.
class FirstFrameWarmUp : public WarmUpThread
{
public:
    FirstFrameWarmUp();
};

}  // namespace tivorel
