#include "platform/ReducedMotion.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVariant>

namespace tivorel {

namespace {

// The portal answers quickly or not at all; a start-up must never wait on a stuck bus.
constexpr int kPortalTimeoutMs = 300;

std::optional<QVariant> portalSetting(const QString& nameSpace, const QString& key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusInterface settings(QStringLiteral("org.freedesktop.portal.Desktop"),
                            QStringLiteral("/org/freedesktop/portal/desktop"),
                            QStringLiteral("org.freedesktop.portal.Settings"), bus);
    if (!settings.isValid())
        return std::nullopt;
    settings.setTimeout(kPortalTimeoutMs);
    const QDBusReply<QDBusVariant> reply = settings.call(QStringLiteral("Read"), nameSpace, key);
    if (!reply.isValid())
        return std::nullopt;
    // Older portals wrap the value in one more variant.
    QVariant value = reply.value().variant();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QString> configFile(const QString& relativePath)
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, relativePath);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(file.read(64 * 1024));
}

// The value of `key` in the `[section]` of an ini-style text; none when absent.
std::optional<QString> iniValue(const QString& text, const QString& section, const QString& key)
{
    QString current;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        if (current != section)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> ReducedMotion::fromKdeGlobals(const QString& text)
{
    const std::optional<QString> factor = iniValue(text, QStringLiteral("KDE"), QStringLiteral("AnimationDurationFactor"));
    if (!factor)
        return std::nullopt;
    bool ok = false;
    const double value = factor->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value <= 0;
}

std::optional<bool> ReducedMotion::fromGtkSettings(const QString& text)
{
    const std::optional<QString> enabled = iniValue(text, QStringLiteral("Settings"), QStringLiteral("gtk-enable-animations"));
    if (!enabled)
        return std::nullopt;
    const QString value = enabled->toLower();
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return true;
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return false;
    return std::nullopt;
}

bool ReducedMotion::desktopAsksForLessMotion()
{
    // 0: no preference, 1: reduced motion.
    if (const std::optional<QVariant> motion = portalSetting(QStringLiteral("org.freedesktop.appearance"),
                                                             QStringLiteral("reduced-motion")))
        return motion->toUInt() == 1;
    if (const std::optional<QVariant> animations = portalSetting(QStringLiteral("org.gnome.desktop.interface"),
                                                                 QStringLiteral("enable-animations")))
        return !animations->toBool();
    if (const std::optional<QString> kde = configFile(QStringLiteral("kdeglobals")))
        if (const std::optional<bool> answer = fromKdeGlobals(*kde))
            return *answer;
    for (const QString& gtk : {QStringLiteral("gtk-4.0/settings.ini"), QStringLiteral("gtk-3.0/settings.ini")})
        if (const std::optional<QString> text = configFile(gtk))
            if (const std::optional<bool> answer = fromGtkSettings(*text))
                return *answer;
    return false;
}

}  // namespace tivorel
