#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace tivorel::ChildProcess {

Output run(const QString& program, const QStringList& arguments, int timeLimitMs, qint64 cap)
{
    Output output;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const QDeadlineTimer deadline(timeLimitMs);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(int(qMax<qint64>(0, deadline.remainingTime())))) {
        process.kill();
        process.waitForFinished(-1);
        return output;
    }
    output.started = true;

    auto kill = [&] {
        process.kill();
        process.waitForFinished(-1);
    };
    while (true) {
        output.bytes += process.readAllStandardOutput();
        if (output.bytes.size() > cap) {
            output.bytes.truncate(cap);
            output.cut = true;
            kill();
            return output;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            output.timedOut = true;
            kill();
            return output;
        }
        // Wakes for new output or the end; a quiet program is looked at again at the deadline.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    output.bytes += process.readAllStandardOutput();
    if (output.bytes.size() > cap) {
        output.bytes.truncate(cap);
        output.cut = true;
    }
    output.succeeded = !output.cut && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return output;
}

}  // namespace tivorel::ChildProcess
