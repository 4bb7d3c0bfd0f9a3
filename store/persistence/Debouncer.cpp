#include "store/persistence/Debouncer.h"

namespace tivorel {

Debouncer::Debouncer(std::chrono::milliseconds delay, std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &Debouncer::run);
}

void Debouncer::schedule()
{
    m_timer.start();  // restarts a running wait
}

void Debouncer::flush()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    run();
}

void Debouncer::cancel()
{
    m_timer.stop();
}

bool Debouncer::isPending() const
{
    return m_timer.isActive();
}

std::chrono::milliseconds Debouncer::delay() const
{
    return m_timer.intervalAsDuration();
}

void Debouncer::run()
{
    // The action may schedule again; the timer is already stopped, so that starts a new wait.
    if (m_action)
        m_action();
}

}  // namespace tivorel
