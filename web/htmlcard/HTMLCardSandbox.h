#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tivorel {

// What confines an HTML card's page: its files are served under a private scheme, one card
// per host; the page may load only its own card's files (and, where the person allowed a
// host, that host over https and wss); it never navigates away or opens windows.
//
// The confinement is two layers that do not trust each other: a content policy written into
// every served page as a meta element, and a request filter on the card's own web profile that
// refuses every load the policy forbids, whatever the page does.
namespace HTMLCardSandbox {

inline constexpr char scheme[] = "tivorel-card";

// Registers the scheme with the web engine, once. Must run before any web engine object exists.
void registerScheme();

// tivorel-card://<card id lower-cased>/<file name>
QUrl address(const QUuid& cardID, const QString& filePath);

// The card's host: its id in lower case, without braces.
QString host(const QUuid& cardID);

// Allowed hosts that are plain public names, lower-cased and sorted; the rest are dropped.
QStringList cleaned(const QSet<QString>& hosts);

// The content policy for the card's pages.
QString policy(const QSet<QString>& allowedHosts);

enum class Decision { allow, cancel, openOutside };
// What a navigation to `url` does in the card's page.
Decision decide(const std::optional<QUrl>& url, const QUuid& cardID, bool isMainFrame, bool clickedByPerson);

// Whether the page may load `url` at all: its own card's addresses, data and blob addresses,
// and the allowed hosts over https and wss. Everything else is refused.
bool mayLoad(const QUrl& url, const QUuid& cardID, const QStringList& cleanedAllowedHosts);

// The file in `folder` that a card address names, or none: other cards' addresses, "..",
// the folder itself and anything a symbolic link leads out of the folder are refused.
std::optional<QString> fileFor(const QUrl& url, const QUuid& cardID, const QString& folder);

// The card's own file that an address names: the page itself, or a file in the page's own
// folder beside it ("<name>_files" or "<name>", as saved pages keep their parts). Other files
// in the same folder belong to other cards and are refused, like everything fileFor refuses.
std::optional<QString> cardFileFor(const QUrl& url, const QUuid& cardID, const QString& pagePath);

// A served HTML page: resource hints removed (they open connections nothing else sees), known
// public script libraries pointed at their local copies, and the policy as the first element
// of the head.
QString servedPage(const QString& html, const QUuid& cardID, const QSet<QString>& allowedHosts,
                   bool librariesAvailable);

// A local script library the page asks for by its "__lib/" path; none for any other path.
std::optional<QString> libraryFile(const QString& pathWithoutSlash);

}  // namespace HTMLCardSandbox

}  // namespace tivorel
