#pragma once

#include "store/core/SettingsSection.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tivorel {

// A notice the store publishes for the main window to show. At most one is shown; a newer
// one replaces it. A notice is identified by its id: two notices with the same id are the
// same notice whatever their texts, and two made with the same texts are different.
struct AppNotice
{
    QUuid id;
    QString title;
    QString message;
    std::optional<SettingsSection> openSettings;  // a settings pane the notice offers to open
    std::optional<QUrl> openURL;                  // an address the notice offers to open

    bool operator==(const AppNotice& other) const { return id == other.id; }

    // A new notice with a fresh id. Texts are passed already looked up.
    static AppNotice make(const QString& title, const QString& message,
                          std::optional<SettingsSection> openSettings = std::nullopt,
                          std::optional<QUrl> openURL = std::nullopt);

    // The notice about files and saving: titled "Files" in the current language, the message
    // as given (callers look it up), no settings pane and no address.
    static AppNotice workspace(const QString& message);
    // What assigning the store's workspace text publishes: none clears the notice.
    static std::optional<AppNotice> workspace(const std::optional<QString>& message);
};

}  // namespace tivorel
