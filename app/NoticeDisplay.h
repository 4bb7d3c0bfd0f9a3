#pragma once

class QMainWindow;

namespace tivorel {

class VelmStore;

// What the store tells the person, shown at the foot of the window: the notice about files and
// saving stays until the store clears it; a toast shows for a few seconds. Until the window
// has its own toast and notice views, this is where nothing the store says goes unseen.
void installNoticeDisplay(VelmStore& store, QMainWindow& window);

}  // namespace tivorel
