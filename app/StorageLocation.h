#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace tivorel {

// Where the data folder and the library live. Chosen once at start-up.
class StorageLocation final
{
public:
    // A test build's own folder, else TIVOREL_STORAGE_DIR (leading tilde expanded), else none.
    // The chosen folder is created when missing; a failure to create it is not reported here.
    static std::optional<QString> storageOverride(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // The data folder the store uses when there is no override: "Kestrune" in the user's
    // application-data area (XDG data home).
    static QString defaultDataFolder();

    // The folder the running app keeps its data in: the override or the default.
    static QString dataFolder(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // The library root that goes with an override: its subfolder "Library".
    static QString libraryRootFor(const QString& storageOverride);

    static QString expandTilde(const QString& path);
};

}  // namespace tivorel
