// Downloads from the web keep their cap while the bytes arrive, leave the web never, and hand
// back either the whole body or nothing at all.
#include "store/net/CappedDownload.h"
#include "tests/support/ScriptedWebServer.h"
#include "tests/support/WaitUntil.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace tivorel {
namespace {

using Failure = CappedDownload::Failure;

constexpr qint64 kCap = 4096;

QByteArray pngBytes()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sends twice the cap and then holds the connection open without a word more: only a download
// that stops itself at the cap ends before the time-out.
void overTheCapThenSilence(QTcpSocket& socket, const QByteArray& head, const QByteArray& piece)
{
    socket.write(head);
    for (qint64 sent = 0; sent < 2 * kCap; sent += piece.size())
        socket.write(piece);
}

std::optional<CappedDownload::Result> download(QNetworkAccessManager& network, const CappedDownload::Request& request)
{
    std::optional<CappedDownload::Result> result;
    CappedDownload::start(network, request, [&](const CappedDownload::Result& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000));
    return result;
}

TEST(CappedDownload, EveryFailureIsReportedAndKeepsNothing)
{
    test::ScriptedWebServer server;
    ASSERT_TRUE(server.isListening());
    const QByteArray png = pngBytes();
    server.serveWhole(QStringLiteral("/good.png"), png, "image/png");
    server.serveWhole(QStringLiteral("/forbidden.png"), "no", "text/plain", 403);
    server.serveWhole(QStringLiteral("/empty.png"), QByteArray(), "image/png");
    server.serve(QStringLiteral("/announced.png"), [](QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(kCap + 1)
                     + "\r\nConnection: close\r\n\r\n" + QByteArray(kCap + 1, 'x'));
        socket.disconnectFromHost();
    });
    server.serve(QStringLiteral("/unannounced.png"), [](QTcpSocket& socket) {
        overTheCapThenSilence(socket, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n",
                              QByteArray(1024, 'x'));
    });
    server.serve(QStringLiteral("/chunked.png"), [](QTcpSocket& socket) {
        overTheCapThenSilence(socket, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n",
                              "400\r\n" + QByteArray(1024, 'x') + "\r\n");
    });
    server.serve(QStringLiteral("/to-file.png"), [](QTcpSocket& socket) {
        socket.write("HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket.disconnectFromHost();
    });
    server.serve(QStringLiteral("/silent.png"), [](QTcpSocket&) {});
    server.serve(QStringLiteral("/cut.png"), [](QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\n" + QByteArray(10, 'x'));
        socket.flush();
        socket.disconnectFromHost();
    });
    server.serve(QStringLiteral("/moved.png"), [&server](QTcpSocket& socket) {
        socket.write("HTTP/1.1 301 Moved\r\nLocation: " + server.url(QStringLiteral("/good.png")).toEncoded()
                     + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket.disconnectFromHost();
    });

    struct Case
    {
        const char* name;
        QUrl url;
        std::optional<Failure> failure;
        int status = 0;
        int timeoutMs = CappedDownload::defaultTimeoutMs;
    };
    const Case cases[] = {
        {"a good picture", server.url(QStringLiteral("/good.png")), std::nullopt, 200},
        {"a redirect to another web page", server.url(QStringLiteral("/moved.png")), std::nullopt, 200},
        {"over the cap by its length", server.url(QStringLiteral("/announced.png")), Failure::tooLarge},
        {"over the cap without a length", server.url(QStringLiteral("/unannounced.png")), Failure::tooLarge},
        {"over the cap in chunks", server.url(QStringLiteral("/chunked.png")), Failure::tooLarge},
        {"refused by the site", server.url(QStringLiteral("/forbidden.png")), Failure::status, 403},
        {"not found", server.url(QStringLiteral("/missing.png")), Failure::status, 404},
        {"an empty answer", server.url(QStringLiteral("/empty.png")), Failure::empty, 200},
        {"a file address", QUrl(QStringLiteral("file:///etc/hostname")), Failure::notWeb},
        {"a data address", QUrl(QStringLiteral("data:image/png;base64,AAAA")), Failure::notWeb},
        {"a redirect to a file", server.url(QStringLiteral("/to-file.png")), Failure::notWeb},
        {"no answer in time", server.url(QStringLiteral("/silent.png")), Failure::timedOut, 0, 300},
        {"the connection closed midway", server.url(QStringLiteral("/cut.png")), Failure::network},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype requestsBefore = server.heads.size();
        const std::optional<CappedDownload::Result> result =
            download(network, {.url = c.url, .byteLimit = kCap, .timeoutMs = c.timeoutMs});
        if (!result)
            continue;  // reported by download(); the other cases still run
        EXPECT_EQ(result->failure, c.failure);
        if (c.status != 0) {
            EXPECT_EQ(result->status, c.status);
        }
        if (c.failure) {
            EXPECT_TRUE(result->bytes.isEmpty()) << "nothing of a failed download is handed back";
        } else {
            EXPECT_EQ(result->bytes, png);
        }
        if (c.url.scheme() != u"http") {
            EXPECT_EQ(server.heads.size(), requestsBefore) << "nothing is asked of anything but the web";
        }
    }
}

TEST(CappedDownload, SendsTheRefererAndNoCookies)
{
    test::ScriptedWebServer server;
    server.serve(QStringLiteral("/set.png"), [](QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nSet-Cookie: visitor=42; Path=/\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
        socket.disconnectFromHost();
    });
    server.serveWhole(QStringLiteral("/again.png"), "def");
    QNetworkAccessManager network;
    const QUrl page(QStringLiteral("https://example.org/article?id=7"));
    ASSERT_TRUE(download(network, {.url = server.url(QStringLiteral("/set.png")), .referer = page}));
    ASSERT_TRUE(download(network, {.url = server.url(QStringLiteral("/again.png"))}));
    ASSERT_EQ(server.heads.size(), 2);
    EXPECT_TRUE(server.heads[0].contains("\r\nReferer: https://example.org/article?id=7"));
    EXPECT_FALSE(server.heads[1].toLower().contains("\r\nreferer:")) << "no Referer unless one is given";
    EXPECT_FALSE(server.heads[1].toLower().contains("\r\ncookie:")) << "a cookie the site set is not kept";
}

TEST(CappedDownload, ACancelledDownloadNeverAnswers)
{
    test::ScriptedWebServer server;
    server.serve(QStringLiteral("/slow.png"), [](QTcpSocket&) {});
    server.serveWhole(QStringLiteral("/next.png"), "ok");
    QNetworkAccessManager network;
    int answers = 0;
    QPointer<CappedDownload> slow = CappedDownload::start(
        network, {.url = server.url(QStringLiteral("/slow.png"))}, [&](const CappedDownload::Result&) { ++answers; });
    ASSERT_TRUE(test::waitUntil([&] { return server.heads.size() == 1; }));
    slow->cancel();
    // A later download's answer comes after anything the cancelled one could still have sent.
    ASSERT_TRUE(download(network, {.url = server.url(QStringLiteral("/next.png"))}));
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(test::waitUntil([&] { return slow.isNull(); }));
}

}  // namespace
}  // namespace tivorel
