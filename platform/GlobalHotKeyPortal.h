#pragma once

#include <QDBusObjectPath>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tivorel {

// A key combination held through the desktop portal's global shortcuts, for sessions where no
// program may grab keys itself (Wayland). The desktop asks the person to confirm the
// combination, so binding is answered later: `bound` tells whether the desktop agreed. Presses
// then arrive as the portal's Activated signal and run the action on the main thread.
class GlobalHotKeyPortal final : public QObject
{
    Q_OBJECT

public:
    // Whether the session bus offers the global shortcuts portal.
    static bool isAvailable();

    // Starts a session and asks for the combination; nothing is held until `bound` says so.
    GlobalHotKeyPortal(const QKeySequence& combination, const QString& description, std::function<void()> action,
                       std::function<void(bool)> bound);
    ~GlobalHotKeyPortal() override;

    // The combination in the portal's trigger notation, such as "CTRL+ALT+p".
    static QString preferredTrigger(const QKeySequence& combination);

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void activated(const QDBusObjectPath& session, const QString& shortcutID, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // The object the portal answers a request on, known before the request is sent so that
    // no answer can be missed.
    QString requestPath(const QString& token) const;
    bool listenForResponse(const QString& token, const char* slot);

    QKeySequence m_combination;
    QString m_description;
    std::function<void()> m_action;
    std::function<void(bool)> m_bound;
    QString m_session;
};

}  // namespace tivorel
