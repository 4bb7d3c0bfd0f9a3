#pragma once

namespace tivorel {

class MainWindow;
class TopStrip;
class VelmStore;

// Puts the top strip over the canvas and keeps it on the store: the name of the canvas on
// screen, the search box with what the store's search reaches (Ctrl+F gives it the focus),
// and the canvas menu. The store is held weakly.
TopStrip* installTopStrip(VelmStore& store, MainWindow& window);

}  // namespace tivorel
