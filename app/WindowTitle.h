#pragma once

#include <QString>

class QWidget;

namespace tivorel {

class VelmStore;

// The main window names the canvas on screen, so a person always knows where they are:
// "<canvas> — Tivorel".
QString mainWindowTitle(const QString& canvasName);
// Whether a window title is the main window's: the app's bare name or a canvas's title above.
bool isMainWindowTitle(const QString& title);

// Keeps the window's title on the canvas on screen as it changes, is renamed or the interface
// language changes. The store is held weakly; once it is gone the title stays as it was.
void installWindowTitle(VelmStore& store, QWidget& window);

}  // namespace tivorel
