#pragma once

#include <QString>

#include <memory>

class QThread;

namespace tivorel {

// Runs one piece of start-up work on a thread of its own while the main thread loads the
// library, so that what the window needs first is already made when it asks. Destroying it
// waits for the thread.
class WarmUpThread
{
public:
    WarmUpThread(const QString& name, void (*work)());
    ~WarmUpThread();

    WarmUpThread(const WarmUpThread&) = delete;
    WarmUpThread& operator=(const WarmUpThread&) = delete;

    // Blocks until the work is done; for whoever must not start before.
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

}  // namespace tivorel
