#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tivorel::ChildProcess {

// What a helper program left behind: what it wrote to its standard output, up to the cap, and
// how it ended.
struct Output
{
    QByteArray bytes;
    bool started = false;
    // Ended by itself with exit code 0.
    bool succeeded = false;
    // Killed because it ran past the time limit.
    bool timedOut = false;
    // Killed because it wrote more than the cap; bytes holds the first `cap` bytes.
    bool cut = false;
};

// Runs the program with the arguments as given (no shell ever sees them), reading its standard
// output until it ends, until it has written more than `cap` bytes, or until `timeLimitMs` has
// passed, whichever comes first; in the last two cases the program is killed. Standard input is
// closed and standard error discarded. Blocks the calling thread, so it belongs on a worker;
// it runs no event loop.
Output run(const QString& program, const QStringList& arguments, int timeLimitMs, qint64 cap);

}  // namespace tivorel::ChildProcess
