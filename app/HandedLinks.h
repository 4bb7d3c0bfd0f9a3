#pragma once

#include <QList>
#include <QUrl>

#include <optional>

namespace tivorel::HandedLinks {

// What a file or link handed to the app is.
enum class Kind {
    importLink,    // tivorel://import?url=<https address of a shared canvas>
    otherAppLink,  // any other link of the app's own scheme
    shareBundle,   // a local .tivorel share bundle
    file,          // any other local file: it becomes a card
    refused,       // anything else (web and other links): not taken
};

struct Handed
{
    Kind kind = Kind::refused;
    QUrl url;
    std::optional<QUrl> importAddress;  // for an import link: the shared canvas's https address
};

// The scheme and the bundle extension compare without regard to case. An import link needs
// the host "import" (or a path that contains "import") and an https address in its "url" item.
Handed classify(const QUrl& url);

}  // namespace tivorel::HandedLinks
