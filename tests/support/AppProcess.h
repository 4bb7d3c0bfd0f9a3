#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tivorel::test {

// Starts the real tivorel binary on a given storage folder, off-screen, with the lifecycle
// switch on so it reports when its window is up and when it quits.
class AppProcess final
{
public:
    explicit AppProcess(const QString& storageFolder);
    ~AppProcess();

    static QString binaryPath();
    QProcessEnvironment& environment() { return m_environment; }

    void start(const QStringList& arguments = {});
    bool waitForOutputLine(const QString& prefix, int timeoutMs);
    bool waitForReady(int timeoutMs = 20000) { return waitForOutputLine(QStringLiteral("LIFECYCLE ready"), timeoutMs); }
    void sendSignal(int signalNumber);
    bool waitForExit(int timeoutMs);

    QProcess& process() { return m_process; }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QProcessEnvironment m_environment;
    QString m_output;
};

}  // namespace tivorel::test
