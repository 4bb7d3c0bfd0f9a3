#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

namespace tivorel {

// One running app per storage folder. The first start takes a lock file in the folder and holds
// it for the life of the process, then listens on a local socket named after the folder and
// notes the socket's path next to the lock. A later start finds the lock taken, hands its
// arguments to the socket noted there and exits. The lock, not the socket, decides who runs:
// a socket's place depends on the temporary folder of each start, and two starts racing for
// it could both end up listening.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& storageFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process became the running instance. False when another instance holds
    // the folder (the caller then exits); it got the arguments unless it did not answer within
    // the time-out, and even then this start does not run beside it.
    bool claimOrForward(const QStringList& arguments, int timeoutMs = 2000);

    static QString serverName(const QString& storageFolder);
    // The lock file and the note of the running instance's socket, both in the storage folder.
    static QString lockFilePath(const QString& storageFolder);
    static QString socketNotePath(const QString& storageFolder);

signals:
    // Arguments a later start handed over; an empty list means "show yourself".
    void argumentsReceived(const QStringList& arguments);

private:
    bool forward(const QString& server, const QStringList& arguments, int timeoutMs);
    bool forwardToHolder(const QStringList& arguments, int timeoutMs);
    bool listen();
    void noteSocket();

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace tivorel
