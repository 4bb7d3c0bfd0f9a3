#pragma once

#include <QString>

namespace tivorel {

// How link cards' pages name their browser to the sites they visit.
namespace BrowserIdentity {

// The engine's own desktop user agent without the token that names the embedding toolkit.
// Sites know the rest as an ordinary desktop browser and serve their full pages; with the token
// some serve reduced pages or refuse to sign in. The engine, platform and version claims are
// left as they are, so what the site sends is what this engine runs.
QString desktopUserAgent(const QString& engineUserAgent);

}  // namespace BrowserIdentity

}  // namespace tivorel
