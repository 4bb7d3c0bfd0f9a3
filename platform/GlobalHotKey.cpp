#include "platform/GlobalHotKey.h"

#include "platform/GlobalHotKeyPortal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace tivorel {

namespace {

// X11 key symbols of the keys a combination may end in: letters and digits are their Latin-1
// codes, lower case for letters.
std::optional<xcb_keysym_t> keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t('0' + (key - Qt::Key_0));
    if (key == Qt::Key_Space)
        return xcb_keysym_t(0x20);
    return std::nullopt;
}

uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Caps Lock and Num Lock change nothing about the combination, so each is grabbed with and
// without them.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

}  // namespace

class GlobalHotKey::X11Grab final : public QAbstractNativeEventFilter
{
public:
    X11Grab(xcb_connection_t* connection, xcb_window_t root)
        : m_connection(connection)
        , m_root(root)
    {
    }

    ~X11Grab() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        release();
    }

    Status grab(xcb_keysym_t keysym, uint16_t modifiers, std::function<void()> action)
    {
        const std::optional<xcb_keycode_t> code = keycodeOf(keysym);
        if (!code)
            return Status::unavailable;
        bool taken = false;
        for (uint16_t lock : kLockMasks) {
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers | lock, *code,
                                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                taken = true;
                std::free(error);
            }
        }
        if (taken) {
            m_code = *code;
            m_modifiers = modifiers;
            release();
            return Status::taken;
        }
        m_code = *code;
        m_modifiers = modifiers;
        m_action = std::move(action);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return Status::registered;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !m_code)
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        const uint16_t relevant = press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
        if (press->detail != *m_code || relevant != m_modifiers)
            return false;
        // Never inside the event dispatch: the action may open windows.
        QTimer::singleShot(0, QCoreApplication::instance(), [action = m_action] {
            if (action)
                action();
        });
        return true;
    }

private:
    std::optional<xcb_keycode_t> keycodeOf(xcb_keysym_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const xcb_keycode_t first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, uint8_t(count)), nullptr);
        if (!reply)
            return std::nullopt;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        std::optional<xcb_keycode_t> found;
        for (int i = 0; i < count && !found; ++i)
            for (int j = 0; j < perCode; ++j)
                if (syms[i * perCode + j] == keysym) {
                    found = xcb_keycode_t(first + i);
                    break;
                }
        std::free(reply);
        return found;
    }

    void release()
    {
        if (!m_code)
            return;
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(m_connection, *m_code, m_root, m_modifiers | lock);
        xcb_flush(m_connection);
        m_code.reset();
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::optional<xcb_keycode_t> m_code;
    uint16_t m_modifiers = 0;
    std::function<void()> m_action;
};

GlobalHotKey::GlobalHotKey() = default;

GlobalHotKey::~GlobalHotKey() = default;

GlobalHotKey::Status GlobalHotKey::registerKey(const QKeySequence& combination, std::function<void()> action,
                                               const QString& description)
{
    unregisterKey();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if ((!x11 || !x11->connection()) && !combination.isEmpty() && GlobalHotKeyPortal::isAvailable()) {
        m_status = Status::requested;
        m_portal = std::make_unique<GlobalHotKeyPortal>(combination, description, std::move(action), [this](bool bound) {
            m_status = bound ? Status::registered : Status::unavailable;
        });
        return m_status;
    }
    if (!x11 || !x11->connection() || combination.isEmpty()) {
        m_status = Status::unavailable;
        return m_status;
    }
    const QKeyCombination key = combination[0];
    const std::optional<xcb_keysym_t> keysym = keysymOf(key.key());
    if (!keysym) {
        m_status = Status::unavailable;
        return m_status;
    }
    xcb_connection_t* connection = x11->connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        m_status = Status::unavailable;
        return m_status;
    }
    auto grab = std::make_unique<X11Grab>(connection, screen->root);
    m_status = grab->grab(*keysym, x11Modifiers(key.keyboardModifiers()), std::move(action));
    if (m_status == Status::registered)
        m_grab = std::move(grab);
    return m_status;
}

void GlobalHotKey::unregisterKey()
{
    m_grab.reset();
    m_portal.reset();
    m_status = Status::notRegistered;
}

QString GlobalHotKey::describe(Status status)
{
    switch (status) {
    case Status::notRegistered:
        return QStringLiteral("notRegistered");
    case Status::registered:
        return QStringLiteral("registered");
    case Status::taken:
        return QStringLiteral("taken");
    case Status::unavailable:
        return QStringLiteral("unavailable");
    case Status::requested:
        return QStringLiteral("requested from the desktop portal");
    }
    return {};
}

}  // namespace tivorel
