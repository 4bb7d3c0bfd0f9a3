#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

namespace tivorel {

namespace {
constexpr qint64 kMaxMessageBytes = 1 << 20;
}

SingleInstance::SingleInstance(const QString& storageFolder, QObject* parent)
    : QObject(parent)
    , m_name(serverName(storageFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& storageFolder)
{
    QFileInfo info(storageFolder);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tivorel-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::claimOrForward(const QStringList& arguments, int timeoutMs)
{
    if (forward(arguments, timeoutMs))
        return false;
    return listen();
}

bool SingleInstance::forward(const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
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
        // A socket left by a crashed run: nobody answered above, so it is stale.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qWarning("tivorel: could not open the single-instance socket: %s",
                     qPrintable(m_server->errorString()));
            return true;
        }
    }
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

}  // namespace tivorel
