#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/logic/CardLinks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace tivorel {

namespace {

constexpr int kDownloadTimeoutMs = 60000;

void downloadWithNetwork(const QUrl& url, std::function<void(std::optional<QByteArray>)> done)
{
    static QNetworkAccessManager* network = new QNetworkAccessManager();
    QNetworkRequest request(url);
    request.setTransferTimeout(kDownloadTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    // The document is held in memory whole before it is saved: a reply that announces more
    // than the cap, or brings more, is stopped and counts as a failed download.
    constexpr qint64 limit = NativeCardView::pagePDFByteLimit;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(std::nullopt);
            return;
        }
        QByteArray bytes = reply->read(limit + 1);
        if (bytes.size() > limit)
            done(std::nullopt);
        else
            done(std::move(bytes));
    });
}

}  // namespace

std::function<void(const QUrl&, std::function<void(std::optional<QByteArray>)>)>& NativeCardView::pdfDownloader()
{
    static std::function<void(const QUrl&, std::function<void(std::optional<QByteArray>)>)> downloader =
        downloadWithNetwork;
    return downloader;
}

bool NativeCardView::savePagePDF()
{
    if (!m_webView || !callbacks.onSavePDF)
        return false;
    const QUrl url = m_webView->property("url").toUrl();
    // Only what the card may show live is fetched again: a web address.
    if (!url.isValid() || !CardLinks::livePageURL(url.toString()))
        return false;
    const QString titleText = m_webView->property("title").toString();
    const std::optional<QString> title = titleText.isEmpty() ? std::nullopt : std::optional(titleText);
    QPointer<NativeCardView> self(this);
    pdfDownloader()(url, [self, url, title](std::optional<QByteArray> bytes) {
        if (!self)
            return;
        // An ordinary web page saved "as PDF" would land as a broken file: only a real PDF is kept.
        if (!bytes || !bytes->startsWith("%PDF")) {
            if (self->callbacks.onPDFSaveFailed)
                self->callbacks.onPDFSaveFailed();
            return;
        }
        if (self->callbacks.onSavePDF)
            self->callbacks.onSavePDF(*bytes, url.toString(QUrl::FullyEncoded), title);
    });
    return true;
}

}  // namespace tivorel
