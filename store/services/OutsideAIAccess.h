#pragma once

#include "store/services/ExternalAIOpener.h"
#include "store/services/OutsideAIPermission.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tivorel {

// The store's side of outside AI access: connecting the library (guide files and the
// connections mirror), the access level, the outside app last seen at work, and opening the
// library in an outside app. Everything the store owns comes in as small callbacks, so this
// runs without a store. Main thread.
class OutsideAIAccess final
{
public:
    // Preference keys; "externalAIConnected" (the library is connected) and
    // "outsideAIConnected" (the app last seen at work) are easy to confuse.
    static inline const QString libraryConnectedKey = QStringLiteral("externalAIConnected");
    static inline const QString lastSeenAppKey = QStringLiteral("outsideAIConnected");
    static inline const QString openExplainedKey = QStringLiteral("aiOpenExplained");

    struct Hooks
    {
        std::function<std::optional<QString>()> libraryRoot;
        std::function<void()> announceChange;         // the store's change notice
        std::function<void()> writeConnectionMirror;  // .tivorel/connections.json
        std::function<void(const QUrl&)> openExternally;
        std::function<void(const QString&)> copyToClipboard;
        std::function<bool(ExternalAIOpener)> isInstalled;
        std::function<ResolvedLanguage()> language;
    };

    OutsideAIAccess(QSettings& settings, Hooks hooks);

    // Marks the library connected and brings its guide files and connections mirror up to
    // date; returns the guide files written.
    QStringList connectExternalAI();
    bool isConnected() const;

    OutsideAIPermission outsideAIPermission() const;
    void setOutsideAIPermission(OutsideAIPermission level);

    std::optional<ExternalAIOpener> connectedOutsideAI() const;
    void setConnectedOutsideAI(std::optional<ExternalAIOpener> app);

    bool aiOpenWasExplained() const;
    void setAiOpenWasExplained(bool explained);

    // Opens the library in the app with a first prompt. When the app is not installed the
    // library is still connected, its folder opens in the file manager and the prompt goes
    // to the clipboard, so any AI tool can be pointed at it. Returns what was opened.
    std::optional<QUrl> openLibrary(ExternalAIOpener app, std::optional<bool> installed,
                                    const std::optional<QString>& prompt);
    QString canvasTaskPrompt(const QString& canvasName) const;
    // Shows the library folder in the file manager; nothing without a library root.
    void revealLibraryInFileManager();

    // The apps offered for one-click opening, in the order of all apps.
    QList<ExternalAIOpener> offeredApps() const;

private:
    void announce();
    ResolvedLanguage language() const;

    QSettings& m_settings;
    Hooks m_hooks;
};

}  // namespace tivorel
