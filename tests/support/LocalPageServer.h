#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tivorel::test {

// A local web server on 127.0.0.1 that answers each path with the HTML page or bytes set for
// it (404 for any other), and keeps the count and the last head of the requests for each path.
class LocalPageServer final
{
public:
    LocalPageServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    received->append(socket->readAll());
                    if (!received->contains("\r\n\r\n"))
                        return;
                    const QList<QByteArray> head = received->left(received->indexOf("\r\n")).split(' ');
                    const QString path = head.size() > 1 ? QString::fromLatin1(head.at(1)) : QString();
                    heads[path] = QString::fromLatin1(received->left(received->indexOf("\r\n\r\n")));
                    received->clear();
                    ++requests[path];
                    const auto page = pages.constFind(path);
                    const auto file = files.constFind(path);
                    if (file != files.cend()) {
                        const QByteArray type = fileTypes.value(path, QByteArrayLiteral("application/octet-stream"));
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                                      QByteArray::number(file->size()) + "\r\nConnection: close\r\n\r\n" + *file);
                    } else if (page == pages.cend()) {
                        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    } else {
                        const QByteArray body = page->toUtf8();
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    }
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    QHash<QString, QString> pages;
    // Other bytes to serve, by path.
    QHash<QString, QByteArray> files;
    // The content type of a file, by path, when it is not "application/octet-stream".
    QHash<QString, QByteArray> fileTypes;
    QHash<QString, int> requests;
    // The head of the last request for each path.
    QHash<QString, QString> heads;

private:
    QTcpServer m_server;
};

}  // namespace tivorel::test
