#include "platform/MemoryPressure.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tivorel {

MemoryPressure::MemoryPressure(QObject* parent)
    : QObject(parent)
{
    if (!QFileInfo::exists(QString::fromLatin1(systemFile)))
        return;
    m_triggerFd = ::open(systemFile, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_triggerFd >= 0) {
        // The trigger text goes with its terminating zero, as the kernel expects.
        if (::write(m_triggerFd, kernelTrigger, std::strlen(kernelTrigger) + 1) >= 0) {
            m_notifier = new QSocketNotifier(m_triggerFd, QSocketNotifier::Exception, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] { emit pressureRaised(); });
            return;
        }
        ::close(m_triggerFd);
        m_triggerFd = -1;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(checkIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MemoryPressure::readAverage);
    m_timer->start();
}

MemoryPressure::~MemoryPressure()
{
    delete m_notifier;
    if (m_triggerFd >= 0)
        ::close(m_triggerFd);
}

void MemoryPressure::readAverage()
{
    QFile file(QString::fromLatin1(systemFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<double> now = recentStall(file.read(4096));
    if (risesPast(std::exchange(m_lastStall, now), now))
        emit pressureRaised();
}

std::optional<double> MemoryPressure::recentStall(const QByteArray& text)
{
    // "full avg10=0.00 avg60=0.00 avg300=0.00 total=0"
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.value(0) != "full")
            continue;
        for (const QByteArray& field : fields) {
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            const double value = field.mid(6).toDouble(&ok);
            if (ok && value >= 0)
                return value;
        }
    }
    return std::nullopt;
}

bool MemoryPressure::risesPast(std::optional<double> before, std::optional<double> now)
{
    return now && *now >= stalledPercent && !(before && *before >= stalledPercent);
}

}  // namespace tivorel
