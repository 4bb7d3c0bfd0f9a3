#pragma once

#include <functional>

class QWidget;

namespace tivorel {

// Runs work the first frame does not need once the canvas has been painted for the first
// time, on the next turn of the event loop so that frame reaches the screen first. A window
// that is not on screen when the event loop first turns (or is never painted, such as one
// started minimized) does not hold the work back. The work runs once, and not at all if the
// viewport goes away first.
void runAfterFirstPaint(QWidget& window, QWidget& canvasViewport, std::function<void()> work);

}  // namespace tivorel
