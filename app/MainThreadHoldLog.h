#pragma once

class QObject;

namespace tivorel {

// For the developer measuring the app (TIVOREL_LIFECYCLE_DEBUG=1): from now on, every time the
// main thread was held longer than 100 ms between two turns of its event loop prints
// `LIFECYCLE main-thread-held ms=<n>` on stdout. Does nothing without the switch. Goes away
// with `owner`.
void logMainThreadHolds(QObject& owner);

}  // namespace tivorel
