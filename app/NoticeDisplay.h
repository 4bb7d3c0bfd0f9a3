#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QMainWindow;

namespace tivorel {

class VelmStore;

// What the store tells the person, at the foot of the window: the notice stays until the
// person answers it or the store clears it. A notice that offers an address has "Download"
// and "Not now"; any other has "OK". (Toasts float over the canvas: app/WindowShell.)
void installNoticeDisplay(VelmStore& store, QMainWindow& window);

// Whether a notice may hand this address to the system: web addresses, and files inside the
// library. Anything else (other schemes, files elsewhere) is not opened, whoever wrote it.
bool noticeAddressMayOpen(const QUrl& address, const std::optional<QString>& libraryRoot);

}  // namespace tivorel
