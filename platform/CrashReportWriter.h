#pragma once

#include <QString>

namespace tivorel {

// Writes a crash report when the process dies of a fatal signal (a bad memory access, an
// abort, an illegal instruction, a floating-point fault): a text file named
// "Tivorel-<seconds since 1970>-<process id>.crash" in the given folder, owner-only, holding
// the signal and the call stack. The next start can then offer to mail it. The folder is made
// now, since nothing may be allocated once the process is failing.
namespace CrashReportWriter {

bool install(const QString& folder);

}  // namespace CrashReportWriter
}  // namespace tivorel
