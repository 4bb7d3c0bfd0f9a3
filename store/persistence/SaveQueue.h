#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace tivorel {

// One worker thread on which the cards and boards files are written, strictly in the order
// the writes were queued, so two saves never overlap and an older list never lands after a
// newer one. The main thread never waits for a background write; run() waits for its own
// work and, by the queue's order, for everything queued before it.
class SaveQueue final
{
public:
    SaveQueue();
    ~SaveQueue();  // finishes every queued write before the thread ends

    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    void post(std::function<void()> work);
    void run(const std::function<void()>& work);
    void waitForQueuedWork();

    bool isWorkerThread() const;

private:
    QThread m_thread;
    QObject* m_worker = nullptr;  // lives on m_thread; queued calls to it run there in order
};

}  // namespace tivorel
