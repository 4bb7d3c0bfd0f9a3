#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

namespace tivorel::test {

// A web server on 127.0.0.1 whose pages are scripts: each path is answered by a function that
// writes whatever it likes to the connection (a whole answer, a stream, a redirect, nothing at
// all). Paths without a script answer 404. The head of every request is kept, so a test can see
// the headers that were sent.
class ScriptedWebServer final
{
public:
    using Script = std::function<void(QTcpSocket& socket)>;

    ScriptedWebServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    const bool wasWhole = received->contains("\r\n\r\n");
                    received->append(socket->readAll());
                    if (wasWhole || !received->contains("\r\n\r\n"))
                        return;
                    const QByteArray head = received->left(received->indexOf("\r\n\r\n"));
                    heads.append(head);
                    const QByteArray path = head.split(' ').value(1);
                    if (const auto script = m_scripts.find(QString::fromUtf8(path)); script != m_scripts.end()) {
                        (*script)(*socket);
                    } else {
                        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void serve(const QString& path, Script script) { m_scripts.insert(path, std::move(script)); }

    // A whole answer with its length, then the connection closes.
    void serveWhole(const QString& path, const QByteArray& body, const QByteArray& type = "application/octet-stream",
                    int status = 200)
    {
        serve(path, [body, type, status](QTcpSocket& socket) {
            socket.write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type
                         + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket.disconnectFromHost();
        });
    }

    QList<QByteArray> heads;

private:
    QTcpServer m_server;
    QHash<QString, Script> m_scripts;
};

}  // namespace tivorel::test
