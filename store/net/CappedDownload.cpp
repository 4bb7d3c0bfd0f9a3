#include "store/net/CappedDownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace tivorel {

namespace {

constexpr int kMostRedirects = 5;

}  // namespace

CappedDownload::CappedDownload(QObject* parent, Done done)
    : QObject(parent)
    , m_done(std::move(done))
{
}

bool CappedDownload::isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QNetworkAccessManager& CappedDownload::sharedNetwork()
{
    // Goes with the application object; a later one (a test's) gets a session of its own.
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return *network;
}

QPointer<CappedDownload> CappedDownload::start(QNetworkAccessManager& network, const Request& asked, Done done)
{
    auto* download = new CappedDownload(&network, std::move(done));
    if (!isWeb(asked.url)) {
        download->m_failure = Failure::notWeb;
        QTimer::singleShot(0, download, [download] { download->finish(); });
        return download;
    }
    download->m_limit = asked.byteLimit;
    QNetworkRequest request(asked.url);
    request.setTransferTimeout(asked.timeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects stay on the web, and never go from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMostRedirects);
    if (asked.referer && asked.referer->isValid())
        request.setRawHeader("Referer", asked.referer->toString(QUrl::FullyEncoded).toUtf8());
    QNetworkReply* reply = network.get(request);
    download->m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, download, [download, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > download->m_limit)
            download->fail(Failure::tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, download, [download] { download->takeArrived(); });
    connect(reply, &QNetworkReply::finished, download, [download] { download->finish(); });
    return download;
}

void CappedDownload::takeArrived()
{
    if (!m_reply || m_failure)
        return;
    // Read as it comes, so the reply never holds more than one chunk past the cap.
    m_bytes += m_reply->read(m_limit + 1 - m_bytes.size());
    if (m_bytes.size() > m_limit)
        fail(Failure::tooLarge);
}

void CappedDownload::fail(Failure failure)
{
    if (m_failure)
        return;
    m_failure = failure;
    m_bytes.clear();
    if (m_reply)
        m_reply->abort();  // finishes the reply, which hands the failure back
}

void CappedDownload::finish()
{
    if (!m_done)
        return;
    Result result;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        if (!m_failure && m_reply->error() == QNetworkReply::NoError)
            takeArrived();
        result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!m_failure) {
            const QNetworkReply::NetworkError error = m_reply->error();
            if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
                m_failure = Failure::timedOut;  // our own stops are recorded before they abort
            else if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::InsecureRedirectError
                     || !isWeb(m_reply->url()))
                m_failure = Failure::notWeb;
            else if (result.status != 0 && (result.status < 200 || result.status > 299))
                m_failure = Failure::status;
            else if (error != QNetworkReply::NoError)
                m_failure = Failure::network;
            else if (m_bytes.isEmpty())
                m_failure = Failure::empty;
        }
    }
    result.failure = m_failure;
    if (result.ok())
        result.bytes = std::move(m_bytes);
    m_bytes.clear();
    const Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(result);
}

void CappedDownload::cancel()
{
    m_done = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    deleteLater();
}

}  // namespace tivorel
