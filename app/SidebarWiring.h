#pragma once

namespace tivorel {

class MainWindow;
class NativeCanvas;
class SidebarView;
class VelmStore;

// Puts the sidebar into the window and keeps it on the store: the canvas tree as the store
// orders it, every change a person makes there done by the store, a new canvas named in its
// row, cards dragged off the canvas dropped on rows, and the sidebar shown or hidden with the
// store's preference. The store is held weakly.
SidebarView* installSidebar(VelmStore& store, MainWindow& window, NativeCanvas& canvas);

}  // namespace tivorel
