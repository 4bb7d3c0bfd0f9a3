#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tivorel {

// One download of a picture or a document over the web, held in memory whole. Only http and
// https are fetched, and a redirect may lead only to http or https (never from https down to
// http). The size cap is kept while the bytes arrive: a reply that announces more, or brings
// more, is stopped at once, so an endless or huge answer never fills memory. No cookies are
// sent or kept; the Referer is sent only when given. A download that fails in any way hands
// back no bytes at all, never the part that arrived.
//
// Started and answered on the main thread; `done` runs once, later, from the event loop, and
// never after `cancel()`.
class CappedDownload final : public QObject
{
    Q_OBJECT

public:
    // The cap for a picture kept from a page or shown in a note; documents name their own.
    static constexpr qint64 pictureByteLimit = 32 * 1024 * 1024;
    static constexpr int defaultTimeoutMs = 60'000;

    struct Request
    {
        QUrl url;
        qint64 byteLimit = pictureByteLimit;
        // The page the picture or document was found on, sent as the Referer when given.
        std::optional<QUrl> referer;
        // How long the transfer may stand still before it counts as failed.
        int timeoutMs = defaultTimeoutMs;
    };

    enum class Failure {
        notWeb,       // the address, or a redirect, leads elsewhere than http or https
        tooLarge,     // announced or brought more than the cap
        status,       // answered with a status outside 200 to 299
        empty,        // answered with no body
        timedOut,     // the transfer stood still too long
        network,      // the connection failed or broke off
    };

    struct Result
    {
        QByteArray bytes;                 // the whole body; empty on failure
        std::optional<Failure> failure;   // none on success
        int status = 0;                   // the HTTP status, 0 when no answer came
        bool ok() const { return !failure; }
    };
    using Done = std::function<void(const Result& result)>;

    // Starts a download through `network`, which must live on the main thread. The download
    // goes with the session when that goes first (done is then not called).
    static QPointer<CappedDownload> start(QNetworkAccessManager& network, const Request& request, Done done);

    // The app's one session for such downloads, made on first use on the main thread.
    static QNetworkAccessManager& sharedNetwork();

    static bool isWeb(const QUrl& url);

    // Stops the download; done is not called any more.
    void cancel();

private:
    CappedDownload(QObject* parent, Done done);

    void fail(Failure failure);
    void takeArrived();
    void finish();

    Done m_done;
    QPointer<QNetworkReply> m_reply;
    qint64 m_limit = 0;
    QByteArray m_bytes;
    std::optional<Failure> m_failure;
    bool m_over = false;
};

}  // namespace tivorel
