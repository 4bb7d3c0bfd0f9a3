#pragma once

namespace tivorel {

class MainWindow;
class NativeCanvas;
class VelmStore;

// Connects the main window's shell to the store and the canvas: the sidebar's and the side
// panel's switches and widths, the paper's margins and the room the canvas keeps at its top,
// the zoom corner, the toast, the agent's review tour, the Recently Deleted header and the
// moved-to-bin line, the hint on an empty canvas, the notice about an emptied library, and
// the window's size, place and last canvas kept for the next start. Everything holds the
// store weakly.
void installWindowShell(VelmStore& store, MainWindow& window, NativeCanvas& canvas);

// Saves what the next start restores: the window's frame and the canvas on screen.
void rememberWindowShell(VelmStore& store, const MainWindow& window);

}  // namespace tivorel
