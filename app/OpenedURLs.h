#pragma once

#include <QList>
#include <QUrl>

namespace tivorel {

class VelmStore;

// Hands what the system gave the app to the store, in the order given: import links and share
// bundles to the shared-canvas import (asked about one at a time), other links of the app's
// own scheme to a notice that they are not share links, local files, as one list, to the file
// intake, and everything else is refused with a short message.
void openHandedURLs(VelmStore& store, const QList<QUrl>& urls);

}  // namespace tivorel
