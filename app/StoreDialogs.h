#pragma once

#include <QPointer>

class QSystemTrayIcon;
class QWidget;

namespace tivorel {

class VelmStore;

// The questions and system hand-offs the store asks of the app: how a file comes in, which
// share bundle to open, showing a canvas folder in the file manager, and the count of quiet
// captures on the tray icon (Linux has no common dock badge). The store keeps them as
// callbacks; each one is a no-op once the window or tray is gone.
void installStoreDialogs(VelmStore& store, QWidget& window, QPointer<QSystemTrayIcon> tray);

}  // namespace tivorel
