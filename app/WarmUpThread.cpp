#include "app/WarmUpThread.h"

#include <QThread>

namespace tivorel {

WarmUpThread::WarmUpThread(const QString& name, void (*work)())
    : m_thread(QThread::create(work))
{
    m_thread->setObjectName(name);
    m_thread->start();
}

WarmUpThread::~WarmUpThread()
{
    wait();
}

void WarmUpThread::wait()
{
    m_thread->wait();
}

}  // namespace tivorel
