#include "store/persistence/SaveQueue.h"

#include <QMetaObject>

namespace tivorel {

SaveQueue::SaveQueue()
{
    m_thread.setObjectName(QStringLiteral("kestrune.app.cards-save"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

SaveQueue::~SaveQueue()
{
    waitForQueuedWork();
    m_thread.quit();
    m_thread.wait();
}

void SaveQueue::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

void SaveQueue::run(const std::function<void()>& work)
{
    if (isWorkerThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(m_worker, work, Qt::BlockingQueuedConnection);
}

void SaveQueue::waitForQueuedWork()
{
    run([] {});
}

bool SaveQueue::isWorkerThread() const
{
    return QThread::currentThread() == &m_thread;
}

}  // namespace tivorel
