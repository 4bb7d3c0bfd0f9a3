#pragma once

#include <QString>

namespace tivorel {

// Starting the app when the person logs in, through the desktop's autostart folder
// (an XDG autostart entry, "tivorel.desktop").
class LaunchAtLogin final
{
public:
    // The person's autostart folder ($XDG_CONFIG_HOME/autostart).
    static QString defaultFolder();

    // Adds the entry when on is true and removes it when false; true on success. A failure is
    // logged and not retried.
    static bool set(bool on, const QString& autostartFolder = defaultFolder(),
                    const QString& executable = QString());
    static bool isOn(const QString& autostartFolder = defaultFolder());

    static QString entryText(const QString& executable);
};

}  // namespace tivorel
