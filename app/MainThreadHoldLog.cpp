#include "app/MainThreadHoldLog.h"

#include "platform/DeveloperSwitch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace tivorel {

namespace {

constexpr int kTickMs = 10;
constexpr qint64 kReportedHoldMs = 100;

// A timer that should fire every few milliseconds: when it fires late, the thread was busy
// with something else for that long.
class HoldWatch final : public QObject
{
public:
    explicit HoldWatch(QObject& owner)
        : QObject(&owner)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, &HoldWatch::tick);
        m_sinceLast.start();
        m_timer.start();
    }

private:
    void tick()
    {
        const qint64 held = m_sinceLast.restart() - kTickMs;
        if (held <= kReportedHoldMs)
            return;
        std::fprintf(stdout, "LIFECYCLE main-thread-held ms=%lld\n", static_cast<long long>(held));
        std::fflush(stdout);
    }

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
};

}  // namespace

void logMainThreadHolds(QObject& owner)
{
    if (developerSwitch("TIVOREL_LIFECYCLE_DEBUG"))
        new HoldWatch(owner);
}

}  // namespace tivorel
