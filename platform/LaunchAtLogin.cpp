#include "platform/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

namespace tivorel {

Q_LOGGING_CATEGORY(lcLaunchAtLogin, "tivorel.platform.login")

namespace {

const QString kEntryName = QStringLiteral("tivorel.desktop");

bool fail(const QString& why)
{
    qCWarning(lcLaunchAtLogin).noquote() << QStringLiteral("Tivorel: launch at login could not change: %1").arg(why);
    return false;
}

// The Exec key quotes an argument holding spaces or specials and escapes these inside it.
QString quotedForExec(const QString& path)
{
    static const QString specials = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : path)
        needsQuotes = needsQuotes || specials.contains(c);
    if (!needsQuotes)
        return path;
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace

QString LaunchAtLogin::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString LaunchAtLogin::entryText(const QString& executable)
{
    // A desktop entry escapes backslashes once more around the Exec quoting.
    QString exec = quotedForExec(executable);
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tivorel\n"
                          "Exec=%1\n"
                          "Icon=tivorel\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

bool LaunchAtLogin::set(bool on, const QString& autostartFolder, const QString& executable)
{
    const QString path = QDir(autostartFolder).filePath(kEntryName);
    if (!on) {
        if (!QFile::exists(path))
            return true;
        QFile entry(path);
        return entry.remove() || fail(entry.errorString());
    }
    if (!QDir().mkpath(autostartFolder))
        return fail(QStringLiteral("the folder %1 could not be made").arg(autostartFolder));
    const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly))
        return fail(entry.errorString());
    entry.write(entryText(program).toUtf8());
    return entry.commit() || fail(entry.errorString());
}

bool LaunchAtLogin::isOn(const QString& autostartFolder)
{
    return QFile::exists(QDir(autostartFolder).filePath(kEntryName));
}

}  // namespace tivorel
