#pragma once

class QWidget;

namespace tivorel {

class VelmStore;

// The open panels the library asks the window for: choosing (or moving) the library folder,
// and choosing files, or a folder, to add to the canvas on screen. Both are shown without blocking the
// window, and answer nothing once the store is gone.
void installLibraryPanels(VelmStore& store, QWidget& window);

}  // namespace tivorel
