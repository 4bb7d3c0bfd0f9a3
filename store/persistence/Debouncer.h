#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tivorel {

// How long each kind of save waits after the last change.
namespace debounce {
inline constexpr std::chrono::milliseconds cardsSave{250};
inline constexpr std::chrono::milliseconds layoutSave{350};  // layout, folder scans, view states
inline constexpr std::chrono::milliseconds smallStoreSave{400};
inline constexpr std::chrono::milliseconds viewportReport{150};
}  // namespace debounce

// Runs an action once changes have stopped for a while: every schedule() cancels the pending
// run and starts the wait again. Owners flush() before quitting; a pending run is dropped
// when the debouncer is destroyed, since its owner is going away with it.
class Debouncer final : public QObject
{
    Q_OBJECT

public:
    Debouncer(std::chrono::milliseconds delay, std::function<void()> action, QObject* parent = nullptr);

    void schedule();
    // Runs the pending action now; nothing happens when none is pending.
    void flush();
    void cancel();
    bool isPending() const;

    std::chrono::milliseconds delay() const;

private:
    void run();

    QTimer m_timer;
    std::function<void()> m_action;
};

}  // namespace tivorel
