#pragma once

class QWidget;

namespace tivorel {

class VelmStore;

// The canvas is drawn from the cards file first; the look at the library's folders that
// start-up left waiting begins once the canvas has been painted, so a large library never
// holds back the first frame. A window that is not on screen when the event loop first turns
// (or is never painted, such as one started minimized) does not keep the look waiting.
void lookAtTheLibraryAfterFirstPaint(VelmStore& store, QWidget& window, QWidget& canvasViewport);

}  // namespace tivorel
