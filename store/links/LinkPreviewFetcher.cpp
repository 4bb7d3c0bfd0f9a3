#include "store/links/LinkPreviewFetcher.h"

#include "platform/Clock.h"

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace tivorel::LinkPreviewFetcher {

namespace {

constexpr int kTransferTimeoutMs = 10'000;
constexpr int kWholeFetchMs = 20'000;
constexpr qint64 kPageLimit = 2 * 1024 * 1024;
constexpr qint64 kPictureLimit = 8 * 1024 * 1024;

QString plain(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The content of the first meta tag whose property or name is one of the keys.
QString meta(const QString& html, const QStringList& keys)
{
    static const QRegularExpression tag(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(QStringLiteral("([a-zA-Z:-]+)\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    for (const QString& key : keys) {
        auto tags = tag.globalMatch(html);
        while (tags.hasNext()) {
            const QString text = tags.next().captured(0);
            QString name;
            QString content;
            auto attributes = attribute.globalMatch(text);
            while (attributes.hasNext()) {
                const auto match = attributes.next();
                const QString attributeName = match.captured(1).toLower();
                const QString value = match.captured(3).isNull() ? match.captured(4) : match.captured(3);
                if (attributeName == QStringLiteral("property") || attributeName == QStringLiteral("name"))
                    name = value.toLower();
                else if (attributeName == QStringLiteral("content"))
                    content = value;
            }
            if (name == key && !content.trimmed().isEmpty())
                return plain(content);
        }
    }
    return {};
}

// One request: no cookies sent or kept, redirects followed only to http and https.
QNetworkReply* get(QNetworkAccessManager& network, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return network.get(request);
}

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

}  // namespace

std::optional<Parsed> parse(const QByteArray& bytes, const QUrl& address)
{
    const QString html = QString::fromUtf8(bytes);
    static const QRegularExpression titleTag(QStringLiteral("<title[^>]*>([\\s\\S]*?)</title>"),
                                             QRegularExpression::CaseInsensitiveOption);
    Parsed parsed;
    LinkPreview& preview = parsed.preview;
    preview.url = address.toString();
    preview.title = meta(html, {QStringLiteral("og:title"), QStringLiteral("twitter:title")});
    if (preview.title.isEmpty())
        preview.title = plain(titleTag.match(html).captured(1));
    preview.summary = meta(html, {QStringLiteral("og:description"), QStringLiteral("description"),
                                  QStringLiteral("twitter:description")});
    preview.siteName = meta(html, {QStringLiteral("og:site_name")});
    preview.fetchedAt = Clock::now();
    const QString image = meta(html, {QStringLiteral("og:image"), QStringLiteral("twitter:image")});
    if (!image.isEmpty()) {
        const QUrl resolved = address.resolved(QUrl(image));
        if (isWeb(resolved))
            parsed.imageURL = resolved;
    }
    if (preview.title.isEmpty() && preview.summary.isEmpty() && !parsed.imageURL)
        return std::nullopt;
    return parsed;
}

void fetch(QNetworkAccessManager& network, const QString& address, const std::optional<QString>& imageDirectory,
           Done done)
{
    const std::optional<QUrl> url = webURL(address);
    if (!url) {
        QTimer::singleShot(0, &network, [done] { done(std::nullopt); });
        return;
    }
    // One fetch's own object: its time limit and reply handlers go with it, and with the
    // session when that goes first.
    auto* context = new QObject(&network);
    auto current = std::make_shared<QPointer<QNetworkReply>>();
    auto finished = std::make_shared<bool>(false);
    auto finish = [context, finished, done](const std::optional<LinkPreview>& preview) {
        if (*finished)
            return;
        *finished = true;
        context->deleteLater();
        done(preview);
    };
    QTimer::singleShot(kWholeFetchMs, context, [current, finish] {
        if (*current)
            (*current)->abort();
        finish(std::nullopt);
    });

    QNetworkReply* page = get(network, *url);
    *current = page;
    QObject::connect(page, &QNetworkReply::downloadProgress, page, [page](qint64 received, qint64) {
        if (received > kPageLimit)
            page->abort();
    });
    QObject::connect(page, &QNetworkReply::finished, context, [&network, context, page, current, imageDirectory, finish] {
        page->deleteLater();
        if (page->error() != QNetworkReply::NoError) {
            finish(std::nullopt);
            return;
        }
        std::optional<Parsed> parsed = parse(page->read(kPageLimit), page->url());
        if (!parsed) {
            finish(std::nullopt);
            return;
        }
        if (!parsed->imageURL || !imageDirectory) {
            finish(parsed->preview);
            return;
        }
        QNetworkReply* picture = get(network, *parsed->imageURL);
        *current = picture;
        QObject::connect(picture, &QNetworkReply::downloadProgress, picture, [picture](qint64 received, qint64) {
            if (received > kPictureLimit)
                picture->abort();
        });
        LinkPreview preview = parsed->preview;
        QObject::connect(picture, &QNetworkReply::finished, context, [picture, preview, imageDirectory, finish] {
            picture->deleteLater();
            LinkPreview result = preview;
            const QImage image = picture->error() == QNetworkReply::NoError
                                   ? QImage::fromData(picture->read(kPictureLimit))
                                   : QImage();
            if (!image.isNull()) {
                const QString name = QStringLiteral("preview-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                   + QStringLiteral(".png");
                QDir().mkpath(*imageDirectory);
                if (image.save(*imageDirectory + u'/' + name, "PNG"))
                    result.imagePath = name;
            }
            finish(result);
        });
    });
}

}  // namespace tivorel::LinkPreviewFetcher
