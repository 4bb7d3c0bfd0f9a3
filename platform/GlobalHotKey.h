#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>

namespace tivorel {

class GlobalHotKeyPortal;

// One key combination that works whichever program is in front: while registered, pressing it
// runs the action on the main thread. On X11 the key is grabbed on the root window. Elsewhere (a
// Wayland session) the desktop portal's global shortcuts are asked: the desktop may ask the
// person first, so the status is `requested` until it answers. Where neither exists,
// registering answers `unavailable` and the caller keeps its menu command.
class GlobalHotKey final
{
public:
    enum class Status { notRegistered, registered, taken, unavailable, requested };

    GlobalHotKey();
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Registers the combination (one key with Ctrl, Alt, Shift or Meta), replacing an earlier
    // registration of this object; the status it ends in. The description is what the desktop
    // shows when it asks the person about the combination.
    Status registerKey(const QKeySequence& combination, std::function<void()> action,
                       const QString& description = {});
    void unregisterKey();
    Status status() const { return m_status; }

    // The status in words for a log line.
    static QString describe(Status status);

private:
    class X11Grab;
    std::unique_ptr<X11Grab> m_grab;
    std::unique_ptr<GlobalHotKeyPortal> m_portal;
    Status m_status = Status::notRegistered;
};

}  // namespace tivorel
