#pragma once

#include "app/Localization.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tivorel {

// The outside AI desktop apps that can open the library folder.
enum class ExternalAIOpener { claude, chatGPT };

namespace ExternalAIOpeners {

QList<ExternalAIOpener> all();
QString storedName(ExternalAIOpener app);  // "claude", "chatGPT"
QString displayName(ExternalAIOpener app); // "Claude", "ChatGPT"
// Exact, case-sensitive match of a stored name; anything else is none.
std::optional<ExternalAIOpener> fromStoredName(const QString& text);

// Recognises an app in a name that an agent wrote into a card ("Claude 3", "codex").
// This is only the writer's claim; callers show it as such.
std::optional<ExternalAIOpener> named(const std::optional<QString>& name);

// The apps whose one-click opening has been tried in practice.
QSet<ExternalAIOpener> triedOnARealMac();

// The URL scheme each app registers, and its download page.
QString scheme(ExternalAIOpener app);
QUrl downloadPage(ExternalAIOpener app);

// The URL that opens the library folder in the app with a first prompt (the default prompt
// of the language when none is given); none when no URL can be formed.
std::optional<QUrl> url(ExternalAIOpener app, const QString& libraryPath, ResolvedLanguage language,
                        const std::optional<QString>& prompt);

QString defaultPrompt(ResolvedLanguage language);
QString canvasTask(const QString& canvasName, ResolvedLanguage language);

// Percent-encodes a query value so that it survives whole: only ASCII letters, digits and
// "-._~!$'()*,;:@" stay as they are.
QByteArray encodeQueryValue(const QString& value);

// The desktop entry of an installed app that handles the app's URL scheme, searched in the
// XDG application folders given (the system's when empty); none when the app is not installed.
std::optional<QString> desktopEntry(ExternalAIOpener app, const QStringList& applicationFolders = {});
// The icon name of that entry, or the generic application icon's name.
QString iconName(ExternalAIOpener app, const QStringList& applicationFolders = {});

}  // namespace ExternalAIOpeners
}  // namespace tivorel
