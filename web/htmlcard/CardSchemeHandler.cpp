#include "web/htmlcard/CardSchemeHandler.h"

#include "web/htmlcard/HTMLCardSandbox.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>

namespace tivorel {

CardSchemeHandler::CardSchemeHandler(const QUuid& cardID, const QString& pagePath, const QSet<QString>& allowedHosts,
                                     QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_cardID(cardID)
    , m_pagePath(pagePath)
    , m_allowedHosts(allowedHosts)
{
}

void CardSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != HTMLCardSandbox::host(m_cardID)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    std::optional<QString> file = HTMLCardSandbox::libraryFile(url.path().mid(1));
    if (!file)
        file = HTMLCardSandbox::cardFileFor(url, m_cardID, m_pagePath);
    QFile source(file.value_or(QString()));
    if (!file || !QFileInfo(*file).isFile() || !source.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray bytes = source.readAll();
    QByteArray type = QMimeDatabase().mimeTypeForFile(*file, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type.isEmpty())
        type = "application/octet-stream";
    if (type == "text/html") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError()) {
            bytes = HTMLCardSandbox::servedPage(text, m_cardID, m_allowedHosts, true).toUtf8();
            type = "text/html;charset=utf-8";
        } else {
            // Served as it is, the page would run without its policy; the request filter still
            // holds, but a page that cannot carry the policy is not shown.
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
    }
    auto* body = new QBuffer(job);
    body->setData(bytes);
    job->reply(type, body);
}

HTMLCardRequestFilter::HTMLCardRequestFilter(const QUuid& cardID, const QSet<QString>& allowedHosts,
                                             std::function<void(const QString&, const QString&)> onBlocked,
                                             QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_cardID(cardID)
    , m_allowedHosts(HTMLCardSandbox::cleaned(allowedHosts))
    , m_onBlocked(std::move(onBlocked))
{
}

namespace {

QString kindOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame: return QStringLiteral("frame");
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet: return QStringLiteral("style");
    case QWebEngineUrlRequestInfo::ResourceTypeScript: return QStringLiteral("script");
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon: return QStringLiteral("img");
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource: return QStringLiteral("font");
    case QWebEngineUrlRequestInfo::ResourceTypeMedia: return QStringLiteral("media");
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker: return QStringLiteral("worker");
    default: return QStringLiteral("connect");
    }
}

}  // namespace

void HTMLCardRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (HTMLCardSandbox::mayLoad(url, m_cardID, m_allowedHosts))
        return;
    info.block(true);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                     scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
    if (web && !url.host().isEmpty() && m_onBlocked)
        m_onBlocked(url.host().toLower(), kindOf(info.resourceType()));
}

}  // namespace tivorel
