#include "tests/support/AppProcess.h"

#include <QDeadlineTimer>
#include <QDir>

#include <csignal>

#ifndef TIVOREL_APP_BINARY
#define TIVOREL_APP_BINARY ""
#endif

namespace tivorel::test {

AppProcess::AppProcess(const QString& storageFolder)
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(QStringLiteral("TIVOREL_STORAGE_DIR"), storageFolder);
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("TIVOREL_LIFECYCLE_DEBUG"), QStringLiteral("1"));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

AppProcess::~AppProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString AppProcess::binaryPath()
{
    return QString::fromUtf8(TIVOREL_APP_BINARY);
}

void AppProcess::start(const QStringList& arguments)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.start(binaryPath(), arguments);
    m_process.waitForStarted(10000);
}

bool AppProcess::waitForOutputLine(const QString& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        m_output += QString::fromUtf8(m_process.readAll());
        const QStringList lines = m_output.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

void AppProcess::sendSignal(int signalNumber)
{
    ::kill(pid_t(m_process.processId()), signalNumber);
}

bool AppProcess::waitForExit(int timeoutMs)
{
    const bool finished = m_process.waitForFinished(timeoutMs);
    m_output += QString::fromUtf8(m_process.readAll());
    return finished;
}

}  // namespace tivorel::test
