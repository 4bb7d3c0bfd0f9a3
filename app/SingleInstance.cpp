#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace tivorel {

namespace {
constexpr qint64 kMaxMessageBytes = 1 << 20;
// How often a later start looks again for the socket of an instance that is still starting.
constexpr int kRetryMs = 50;
}

SingleInstance::SingleInstance(const QString& storageFolder, QObject* parent)
    : QObject(parent)
    , m_folder(storageFolder)
    , m_name(serverName(storageFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString& storageFolder)
{
    return QDir(storageFolder).filePath(QStringLiteral(".tivorel-instance.lock"));
}

QString SingleInstance::socketNotePath(const QString& storageFolder)
{
    return QDir(storageFolder).filePath(QStringLiteral(".tivorel-instance.socket"));
}

QString SingleInstance::serverName(const QString& storageFolder)
{
    QFileInfo info(storageFolder);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tivorel-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::claimOrForward(const QStringList& arguments, int timeoutMs)
{
    auto lock = std::make_unique<QLockFile>(lockFilePath(m_folder));
    // Held for as long as the process lives, however long that is; a lock left by a process
    // that has ended is recognised by its process id and taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        listen();
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        if (!forwardToHolder(arguments, timeoutMs))
            qWarning("tivorel: another Tivorel runs on this data folder and did not answer; not starting a second one");
        return false;
    }
    // No lock can be made here (a folder that cannot be written): the socket alone decides.
    qWarning("tivorel: could not make the single-instance lock file in %s", qPrintable(m_folder));
    if (forward(m_name, arguments, timeoutMs))
        return false;
    return listen();
}

bool SingleInstance::forwardToHolder(const QStringList& arguments, int timeoutMs)
{
    // The holder may still be on its way to listening, or listen in a temporary folder other
    // than ours: it notes where, so look there first, and keep looking until the time-out.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QFile note(socketNotePath(m_folder));
        QString noted;
        if (note.open(QIODevice::ReadOnly))
            noted = QString::fromUtf8(note.readAll()).trimmed();
        const int attemptMs = int(std::clamp<qint64>(deadline.remainingTime(), 1, kRetryMs * 4));
        if (!noted.isEmpty() && forward(noted, arguments, attemptMs))
            return true;
        if (forward(m_name, arguments, attemptMs))
            return true;
        QThread::msleep(kRetryMs);
    } while (!deadline.hasExpired());
    return false;
}

bool SingleInstance::forward(const QString& server, const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QJsonArray list;
    for (const QString& argument : arguments)
        list.append(argument);
    socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may hand arguments to the running app.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a crashed run: this process holds the lock, so nobody else is
        // listening for this folder.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qWarning("tivorel: could not open the single-instance socket: %s",
                     qPrintable(m_server->errorString()));
            return true;
        }
    }
    noteSocket();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->size() > kMaxMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                socket->deleteLater();
                const QJsonDocument document = QJsonDocument::fromJson(*buffer);
                if (!document.isArray())
                    return;
                QStringList arguments;
                for (const QJsonValue& value : document.array())
                    if (value.isString())
                        arguments.append(value.toString());
                emit argumentsReceived(arguments);
            });
        }
    });
    return true;
}

void SingleInstance::noteSocket()
{
    if (!m_lock)
        return;
    QSaveFile note(socketNotePath(m_folder));
    if (!note.open(QIODevice::WriteOnly) || note.write(m_server->fullServerName().toUtf8()) < 0 || !note.commit())
        qWarning("tivorel: could not note the single-instance socket in %s", qPrintable(m_folder));
}

}  // namespace tivorel
