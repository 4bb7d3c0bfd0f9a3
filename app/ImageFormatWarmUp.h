#pragma once

#include <memory>

class QThread;

namespace tivorel {

// Loads the picture-format plugins on a thread of its own while the library loads. Qt loads
// them all the first time anything reads a picture, which on the main thread happens while the
// window is put together, before the first frame. The plugins are shared by every thread and
// belong to the main thread once loaded, so what reads pictures later finds them the same as
// if it had loaded them itself. Destroying it waits for the thread.
class ImageFormatWarmUp
{
public:
    ImageFormatWarmUp();
    ~ImageFormatWarmUp();

    ImageFormatWarmUp(const ImageFormatWarmUp&) = delete;
    ImageFormatWarmUp& operator=(const ImageFormatWarmUp&) = delete;

    // Blocks until the plugins are loaded.
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

}  // namespace tivorel
