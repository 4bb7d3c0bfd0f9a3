#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

namespace tivorel::test {

// A local web server on every loopback address whose pages all fail (404). It can hold each
// request until the test answers it, so a test sees how many requests are open at once.
class FailingPageServer final
{
public:
    FailingPageServer()
    {
        m_server.listen(QHostAddress::AnyIPv4, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    const bool wasWhole = received->contains("\r\n\r\n");
                    received->append(socket->readAll());
                    if (wasWhole || !received->contains("\r\n\r\n"))
                        return;
                    ++requests;
                    m_open.append(socket);
                    maxOpen = std::max(maxOpen, open());
                    if (answersAtOnce)
                        answerOne();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    m_open.removeAll(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    // A page on loopback address 127.0.0.<host>; each host is a connection of its own.
    QString page(int host = 1, const QString& path = QStringLiteral("/page")) const
    {
        return QStringLiteral("http://127.0.0.%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path);
    }

    // Requests whose head arrived and that are not answered yet.
    int open() const
    {
        return int(std::count_if(m_open.begin(), m_open.end(), [](const QPointer<QTcpSocket>& s) { return !s.isNull(); }));
    }
    void answerOne()
    {
        while (!m_open.isEmpty()) {
            QPointer<QTcpSocket> socket = m_open.takeFirst();
            if (!socket)
                continue;
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
    }

    bool answersAtOnce = true;
    int requests = 0;
    int maxOpen = 0;

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_open;
};

}  // namespace tivorel::test
