#pragma once

class QWidget;

namespace tivorel {

class VelmStore;

// Crash reports of this app: a fatal signal leaves one in the app's crash-report folder, and
// 1.5 s after the window appears the person is offered, once per new report, to mail it.
void installCrashReports(VelmStore& store, QWidget& window);

}  // namespace tivorel
