#pragma once

#include <memory>

class QThread;

namespace tivorel {

// Reads the desktop's font configuration and lists the installed fonts on a thread of its own
// while the main thread loads the library, so the window's first use of a font finds the list
// made. The list is shared by every thread and is the one the main thread would have made
// itself, so nothing drawn changes. Destroying it waits for the thread.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Blocks until the lists are made; for whoever must not start before.
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

}  // namespace tivorel
