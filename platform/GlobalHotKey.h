#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>

namespace tivorel {

// One key combination that works whichever program is in front: while registered, pressing it
// runs the action on the main thread. On X11 the key is grabbed on the root window; where the
// desktop offers no such grab (a Wayland session), registering answers `unavailable` and the
// caller keeps its menu command.
class GlobalHotKey final
{
public:
    enum class Status { notRegistered, registered, taken, unavailable };

    GlobalHotKey();
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Registers the combination (one key with Ctrl, Alt, Shift or Meta), replacing an earlier
    // registration of this object; the status it ends in.
    Status registerKey(const QKeySequence& combination, std::function<void()> action);
    void unregisterKey();
    Status status() const { return m_status; }

    // The status in words for a log line.
    static QString describe(Status status);

private:
    class X11Grab;
    std::unique_ptr<X11Grab> m_grab;
    Status m_status = Status::notRegistered;
};

}  // namespace tivorel
