#pragma once

#include <QDateTime>

#include <functional>

namespace tivorel {

class MainWindow;
class VelmStore;

// Crash reports of this app: a fatal signal leaves one in the app's crash-report folder, and
// 1.5 s after each showing of the window the person is offered, once per new report, to mail
// it. The time of each look comes from `now`, the app's clock unless a test steers it.
void installCrashReports(VelmStore& store, MainWindow& window,
                         std::function<QDateTime()> now = {});

}  // namespace tivorel
