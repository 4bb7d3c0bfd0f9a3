#include "platform/GlobalHotKeyPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QUuid>

namespace tivorel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kShortcutID = QStringLiteral("tivorel-hotkey");

// One entry of the portal's shortcut list: an id and its properties, a(sa{sv}) on the bus.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

QString freshToken()
{
    return QStringLiteral("tivorel_") + QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

}  // namespace tivorel

Q_DECLARE_METATYPE(tivorel::PortalShortcut)

namespace tivorel {

bool GlobalHotKeyPortal::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService).value())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << kInterface << QStringLiteral("version");
    // A portal without the interface answers the property with an error.
    return bus.call(ask, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

QString GlobalHotKeyPortal::preferredTrigger(const QKeySequence& combination)
{
    if (combination.isEmpty())
        return {};
    const QKeyCombination key = combination[0];
    QStringList parts;
    if (key.keyboardModifiers() & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (key.keyboardModifiers() & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (key.keyboardModifiers() & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (key.keyboardModifiers() & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << QKeySequence(key.key()).toString(QKeySequence::PortableText).toLower();
    return parts.join(u'+');
}

GlobalHotKeyPortal::GlobalHotKeyPortal(const QKeySequence& combination, const QString& description,
                                       std::function<void()> action, std::function<void(bool)> bound)
    : m_combination(combination)
    , m_description(description)
    , m_action(std::move(action))
    , m_bound(std::move(bound))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    const QString token = freshToken();
    if (!listenForResponse(token, SLOT(sessionCreated(uint, QVariantMap)))) {
        m_bound(false);
        return;
    }
    QDBusMessage create = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), freshToken()}};
    QDBusConnection::sessionBus().asyncCall(create);
}

GlobalHotKeyPortal::~GlobalHotKeyPortal()
{
    if (m_session.isEmpty())
        return;
    // Closing the session gives the combination back to the desktop.
    QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        kService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
}

QString GlobalHotKeyPortal::requestPath(const QString& token) const
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

// Qt D-Bus connects signals of remote objects only by slot signature.
bool GlobalHotKeyPortal::listenForResponse(const QString& token, const char* slot)
{
    return QDBusConnection::sessionBus().connect(kService, requestPath(token), kRequestInterface,
                                                 QStringLiteral("Response"), this, slot);
}

void GlobalHotKeyPortal::sessionCreated(uint response, const QVariantMap& results)
{
    m_session = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0 || m_session.isEmpty()) {
        m_bound(false);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const QString token = freshToken();
    if (!listenForResponse(token, SLOT(shortcutsBound(uint, QVariantMap)))) {
        m_bound(false);
        return;
    }
    const QList<PortalShortcut> shortcuts = {
        {kShortcutID,
         {{QStringLiteral("description"), m_description},
          {QStringLiteral("preferred_trigger"), preferredTrigger(m_combination)}}}};
    QDBusMessage bind = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
    bind << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    bus.asyncCall(bind);
}

void GlobalHotKeyPortal::shortcutsBound(uint response, const QVariantMap&)
{
    m_bound(response == 0);
}

void GlobalHotKeyPortal::activated(const QDBusObjectPath& session, const QString& shortcutID, qulonglong,
                                   const QVariantMap&)
{
    if (session.path() == m_session && shortcutID == kShortcutID && m_action)
        m_action();
}

}  // namespace tivorel
