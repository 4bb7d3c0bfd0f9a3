#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;
class QTimer;

namespace tivorel {

// Tells when the system runs short of memory, from the kernel's pressure file. The kernel is
// asked to wake us when tasks stall on memory for long enough; where it refuses (older kernels
// allow that only to privileged programs) the file's recent average is read now and then. On a
// system without the pressure file nothing is watched and nothing is ever told.
class MemoryPressure final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* systemFile = "/proc/pressure/memory";
    // Every running task stalled on memory for this share (in percent) of the last ten seconds:
    // the system is thrashing, not just busy. A loaded machine often has some task waiting on
    // memory for a moment; that alone is no reason to close the person's pages.
    static constexpr double stalledPercent = 25.0;
    static constexpr int checkIntervalMs = 5000;
    // What the kernel is asked to wake us for: half a second of full stall within two seconds,
    // the shortest window it grants to unprivileged programs.
    static constexpr const char* kernelTrigger = "full 500000 2000000";

    explicit MemoryPressure(QObject* parent = nullptr);
    ~MemoryPressure() override;

    bool isWatching() const { return m_notifier || m_timer; }

    // The "full" line's ten-second average of a pressure file's text, in percent; none when
    // the text has no such line.
    static std::optional<double> recentStall(const QByteArray& text);
    // Whether a reading counts as a new shortage: past the threshold now and not at the last
    // reading, so a shortage that lasts is told once.
    static bool risesPast(std::optional<double> before, std::optional<double> now);

signals:
    void pressureRaised();

private:
    void readAverage();

    int m_triggerFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    std::optional<double> m_lastStall;
};

}  // namespace tivorel
