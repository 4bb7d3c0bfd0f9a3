// Keeping what a live page shows as new cards: the page, its selected text, one picture.
#include "web/views/CanvasWebView.h"

#include "app/Localization.h"

#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace tivorel {

namespace {

constexpr int kPictureTimeoutMs = 60 * 1000;

// The first article, else main, else the body; runs of spaces and of blank lines shortened;
// the title on the first line. Read in a world of its own, so the page's scripts cannot change it.
const char kReadablePageScript[] = R"JS((function () {
  const root = document.querySelector('article') || document.querySelector('main') || document.body;
  let text = root ? root.innerText : '';
  text = text.replace(/[ \t]+/g, ' ').replace(/\n{3,}/g, '\n\n').trim();
  return ((document.title || '') + '\n' + text).slice(0, 20000);
})())JS";

bool isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

void CanvasWebView::saveCurrentPage()
{
    if (!onSavePage)
        return;
    const QString address = url().toString();
    QPointer<CanvasWebView> self(this);
    m_page->runJavaScript(QString::fromUtf8(kReadablePageScript), QWebEngineScript::ApplicationWorld,
                          [self, address](const QVariant& result) {
                              if (!self || !self->onSavePage)
                                  return;
                              const QString text = result.typeId() == QMetaType::QString ? result.toString() : QString();
                              self->onSavePage(address, self->title(), text);
                          });
}

void CanvasWebView::saveSelection()
{
    if (!onSaveSelection)
        return;
    const QString address = url().toString();
    const QString pageTitle = title();
    QPointer<CanvasWebView> self(this);
    m_page->runJavaScript(QStringLiteral("window.getSelection().toString()"), QWebEngineScript::ApplicationWorld,
                          [self, address, pageTitle](const QVariant& result) {
                              if (!self || !self->onSaveSelection || result.typeId() != QMetaType::QString)
                                  return;
                              const QString text = result.toString();
                              if (!text.trimmed().isEmpty())
                                  self->onSaveSelection(text, address, pageTitle);
                          });
}

void CanvasWebView::saveImage(const QUrl& picture, const std::function<void(bool kept)>& done)
{
    if (!onSaveImage) {
        if (done)
            done(false);
        return;
    }
    const auto failed = [this, done](const QString& message) {
        if (onSaveImageFailed)
            onSaveImageFailed(message);
        if (done)
            done(false);
    };
    // Only the web is asked: a file, data or custom-scheme picture is not fetched.
    if (!isFetchable(picture)) {
        failed(L(QStringLiteral("这种图存不了，可以截图放进来。")));
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(picture);
    request.setTransferTimeout(kPictureTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // No cookies go with it and none are kept: the picture is fetched as a stranger would.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (isFetchable(url()))
        request.setRawHeader("Referer", url().toEncoded());
    QNetworkReply* reply = m_network->get(request);
    // The picture is held in memory whole: one that announces or brings more than the cap is stopped.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > pictureByteLimit || total > pictureByteLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, failed, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->read(pictureByteLimit + 1) : QByteArray();
        if (status < 200 || status > 299 || bytes.isEmpty() || bytes.size() > pictureByteLimit) {
            failed(status == 401 || status == 403 ? L(QStringLiteral("这个网站不让下载这张图，可以截图。"))
                                                  : L(QStringLiteral("这张图没下载下来，稍后再试。")));
            return;
        }
        if (!onSaveImage || !onSaveImage(bytes))
            failed(L(QStringLiteral("这种图存不了，可以截图放进来。")));
        else if (done)
            done(true);
    });
}

QMenu* CanvasWebView::makePageMenu()
{
    // The engine's own items need the request of a secondary click on the page.
    const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
    QMenu* menu = request ? m_view->createStandardContextMenu() : new QMenu(m_view);
    // Downloads and the page's source have nowhere to go from a card: the profile takes no
    // downloads and the page stays on the web. Those items would do nothing.
    for (const QWebEnginePage::WebAction dead :
         {QWebEnginePage::SavePage, QWebEnginePage::ViewSource, QWebEnginePage::DownloadLinkToDisk,
          QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk}) {
        menu->removeAction(m_view->pageAction(dead));
    }
    QList<QAction*> keeping;
    if (onSaveSelection && request && !request->selectedText().trimmed().isEmpty()) {
        auto* action = new QAction(L(QStringLiteral("把选中文字存成卡片")), menu);
        action->setObjectName(QStringLiteral("saveSelectionAsCard"));
        connect(action, &QAction::triggered, this, [this] { saveSelection(); });
        keeping << action;
    }
    if (onSavePage) {
        auto* action = new QAction(L(QStringLiteral("把这页存到画布")), menu);
        action->setObjectName(QStringLiteral("savePageToCanvas"));
        connect(action, &QAction::triggered, this, [this] { saveCurrentPage(); });
        keeping << action;
    }
    if (const std::optional<QString> switchTitle = siteKeepTitle()) {
        auto* action = new QAction(*switchTitle, menu);
        action->setObjectName(QStringLiteral("toggleSiteKeep"));
        connect(action, &QAction::triggered, this, [this] { toggleSiteKeep(); });
        keeping << action;
    }
    if (onSaveImage && request && request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage &&
        request->mediaUrl().isValid()) {
        auto* action = new QAction(L(QStringLiteral("把这张图存到画布")), menu);
        action->setObjectName(QStringLiteral("saveImageToCanvas"));
        connect(action, &QAction::triggered, this, [this, picture = request->mediaUrl()] { saveImage(picture); });
        keeping << action;
    }
    if (!keeping.isEmpty()) {
        QAction* first = menu->actions().value(0);
        for (QAction* action : std::as_const(keeping))
            menu->insertAction(first, action);
        if (first)
            menu->insertSeparator(first);
    }
    // A link under the pointer can open on a card of its own, where the menu was opened.
    if (onPreviewLinkOnNewCard && request && isFetchable(request->linkUrl())) {
        QAction* first = menu->actions().value(0);
        auto* action = new QAction(L(QStringLiteral("在新卡片预览此链接")), menu);
        action->setObjectName(QStringLiteral("previewLinkOnNewCard"));
        const QPoint screenPoint = m_view->mapToGlobal(request->position());
        connect(action, &QAction::triggered, this,
                [this, link = request->linkUrl(), text = request->linkText(), screenPoint] {
                    if (onPreviewLinkOnNewCard)
                        onPreviewLinkOnNewCard(link, text, screenPoint);
                });
        menu->insertAction(first, action);
        if (first)
            menu->insertSeparator(first);
    }
    return menu;
}

void CanvasWebView::showPageMenu(const QPoint& at)
{
    QMenu* menu = makePageMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(at));
}

}  // namespace tivorel
