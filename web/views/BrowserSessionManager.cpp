#include "web/views/BrowserSessionManager.h"

#include "platform/Clock.h"
#include "store/core/Preferences.h"
#include "web/views/BrowserIdentity.h"
#include "web/views/CanvasWebView.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace tivorel {

namespace {

constexpr int kExpirationCheckMs = 30 * 1000;

// Read in a world of its own, so the page's scripts cannot change what is read.
const char kReadTextScript[] = "document.body ? document.body.innerText : ''";

}  // namespace

BrowserSessionManager::BrowserSessionManager(const QString& storagePath, QObject* parent)
    : LiveWebSessions(parent)
    , m_storagePath(storagePath)
{
    m_expirationTimer = new QTimer(this);
    m_expirationTimer->setInterval(kExpirationCheckMs);
    connect(m_expirationTimer, &QTimer::timeout, this, [this] { discardExpiredSessions(); });
    m_expirationTimer->start();
}

BrowserSessionManager::~BrowserSessionManager()
{
    // Pages go before the profile they run in.
    for (Session& session : m_sessions)
        delete session.webView.data();
    m_sessions.clear();
    for (const QPointer<CanvasWebView>& closing : std::as_const(m_closing))
        delete closing.data();
}

QWebEngineProfile* BrowserSessionManager::profile()
{
    if (m_profile)
        return m_profile;
    if (m_storagePath.isEmpty()) {
        m_profile = new QWebEngineProfile(this);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("WebCards"), this);
        QDir().mkpath(m_storagePath);
        m_profile->setPersistentStoragePath(m_storagePath);
        m_profile->setCachePath(m_storagePath + QStringLiteral("/Cache"));
    }
    m_profile->setHttpUserAgent(BrowserIdentity::desktopUserAgent(m_profile->httpUserAgent()));
    QWebEngineSettings* settings = m_profile->settings();
    // A page opens windows only through newWindowRequested, where the person's gesture is checked.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    // The engine's own PDF viewer, so a link to a PDF shows the document (and can be kept as a
    // PDF card) rather than an error page.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    return m_profile;
}

CanvasWebView* BrowserSessionManager::makeWebView(const QUuid& cardID)
{
    auto* webView = new CanvasWebView(profile());
    QPointer<BrowserSessionManager> self(this);
    webView->page()->onNewCardRequested = [self, cardID](const QUrl& url) {
        if (!self)
            return;
        const auto it = self->m_sessions.constFind(cardID);
        if (it != self->m_sessions.cend() && it->host.context && it->host.didRequestNewCard)
            it->host.didRequestNewCard(url.toString());
    };
    webView->acceptsPageKeys = [self, cardID] {
        if (!self)
            return false;
        const auto it = self->m_sessions.constFind(cardID);
        return it != self->m_sessions.cend() && it->host.context && it->host.acceptsPageKeys &&
               it->host.acceptsPageKeys();
    };
    webView->onZoomChanged = [self, cardID](double zoom) {
        if (!self)
            return;
        const auto it = self->m_sessions.constFind(cardID);
        if (it != self->m_sessions.cend() && it->host.context && it->host.didChangeZoom)
            it->host.didChangeZoom(zoom);
    };
    // The page's menu keeps what it shows through the card that holds it now.
    const auto hostOf = [self, cardID]() -> const BrowserSessionHost* {
        if (!self)
            return nullptr;
        const auto it = self->m_sessions.constFind(cardID);
        return it != self->m_sessions.cend() && it->host.context ? &it->host : nullptr;
    };
    webView->onSavePage = [hostOf](const QString& address, const QString& title, const QString& text) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didSavePage)
            host->didSavePage(address, title, text);
    };
    webView->onSaveSelection = [hostOf](const QString& text, const QString& address, const QString& title) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didSaveSelection)
            host->didSaveSelection(text, address, title);
    };
    webView->onSaveImage = [hostOf](const QByteArray& bytes) {
        const BrowserSessionHost* host = hostOf();
        return host && host->didSaveImage && host->didSaveImage(bytes);
    };
    webView->onSaveImageFailed = [hostOf](const QString& message) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didFailToSaveImage)
            host->didFailToSaveImage(message);
    };
    webView->canvasMagnification = [hostOf] {
        const BrowserSessionHost* host = hostOf();
        return host && host->canvasMagnification ? host->canvasMagnification() : 1.0;
    };
    webView->onPreviewLinkOnNewCard = [hostOf](const QUrl& link, const QString& text, QPoint screenPoint) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didAskForLinkCard)
            host->didAskForLinkCard(link.toString(), text, screenPoint);
    };
    webView->setKeepSitePreferences(m_keepSitePreferences);
    webView->onSelectionDropped = [hostOf](const QString& text, const QString& address, const QString& title,
                                           QPoint screenPoint) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didDropSelection)
            host->didDropSelection(text, address, title, screenPoint);
    };
    webView->onSaveHarvestedImages = [hostOf](const QList<HarvestedImageData>& images, const QString& pageURL,
                                              const std::optional<QString>& pageTitle) {
        if (const BrowserSessionHost* host = hostOf(); host && host->didSaveHarvestedImages)
            host->didSaveHarvestedImages(images, pageURL, pageTitle);
    };
    connect(webView->page(), &QWebEnginePage::loadFinished, this, [this, cardID](bool ok) { pageFinished(cardID, ok); });
    // The card's address bar follows the page's loading and history.
    connect(webView->page(), &QWebEnginePage::loadProgress, this, [this, cardID] { reportLoading(cardID); });
    connect(webView->page(), &QWebEnginePage::loadingChanged, this, [this, cardID] { reportLoading(cardID); });
    connect(webView->page(), &QWebEnginePage::urlChanged, this, [this, cardID] { reportLoading(cardID); });
    // The renderer ended (a crash, or the system took its memory back): the page is reloaded
    // the next time its card is activated.
    connect(webView->page(), &QWebEnginePage::renderProcessTerminated, this, [this, cardID] {
        const auto it = m_sessions.find(cardID);
        if (it != m_sessions.end())
            it->contentProcessTerminated = true;
    });
    return webView;
}

void BrowserSessionManager::load(CanvasWebView* webView, const QUrl& url)
{
    webView->page()->load(url);
}

CanvasWebView* BrowserSessionManager::activate(const QUuid& cardID, const QUrl& url, double initialScrollY,
                                               BrowserSessionHost host)
{
    auto it = m_sessions.find(cardID);
    if (it != m_sessions.end() && it->webView) {
        it->isSuspended = false;
        it->lastUsedAt = Clock::now();
        it->host = std::move(host);
        CanvasWebView* webView = it->webView;
        webView->setParent(nullptr);
        webView->page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        reportLoading(cardID);
        if (it->host.context && it->host.didReceiveResponse)
            it->host.didReceiveResponse(it->pageIsPDF);
        if (it->contentProcessTerminated) {
            it->contentProcessTerminated = false;
            it->initialScrollY = initialScrollY;
            const QUrl current = webView->url();
            load(webView, current.isValid() && !current.isEmpty() ? current : it->fallbackURL);
        }
        enforceActiveLimit(cardID, std::nullopt);
        return webView;
    }
    if (it != m_sessions.end())
        m_sessions.erase(it);

    CanvasWebView* webView = makeWebView(cardID);
    m_sessions.insert(cardID, Session{.webView = webView,
                                      .fallbackURL = url,
                                      .initialScrollY = initialScrollY,
                                      .lastUsedAt = Clock::now(),
                                      .isSuspended = false,
                                      .host = std::move(host),
                                      .contentProcessTerminated = false});
    load(webView, url);
    enforceActiveLimit(cardID, std::nullopt);
    return webView;
}

void BrowserSessionManager::reportLoading(const QUuid& cardID)
{
    const auto it = m_sessions.constFind(cardID);
    if (it == m_sessions.cend() || !it->webView || !it->host.context || !it->host.didChangeLoading)
        return;
    const CanvasWebView* webView = it->webView;
    QWebEngineHistory* history = webView->page()->history();
    it->host.didChangeLoading(webView->loadProgress() / 100.0, webView->page()->isLoading(), history->canGoBack(),
                              history->canGoForward());
}

void BrowserSessionManager::goBack(const QUuid& cardID)
{
    if (CanvasWebView* webView = liveWebView(cardID))
        webView->page()->triggerAction(QWebEnginePage::Back);
}

void BrowserSessionManager::goForward(const QUuid& cardID)
{
    if (CanvasWebView* webView = liveWebView(cardID))
        webView->page()->triggerAction(QWebEnginePage::Forward);
}

void BrowserSessionManager::reloadOrStop(const QUuid& cardID)
{
    if (CanvasWebView* webView = liveWebView(cardID))
        webView->page()->triggerAction(webView->page()->isLoading() ? QWebEnginePage::Stop : QWebEnginePage::Reload);
}

void BrowserSessionManager::pageFinished(const QUuid& cardID, bool ok)
{
    const auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || !it->webView)
        return;
    CanvasWebView* webView = it->webView;
    const QUrl url = webView->url();
    if (url.isValid() && !url.isEmpty())
        it->fallbackURL = url;
    const double scrollY = std::exchange(it->initialScrollY, 0);
    QPointer<BrowserSessionManager> self(this);
    // The document's own type tells a PDF, shown by the engine's viewer, from a web page.
    webView->page()->runJavaScript(
        QStringLiteral("document.contentType"), QWebEngineScript::ApplicationWorld,
        [self, cardID, page = QPointer<CanvasWebView>(webView), ok](const QVariant& result) {
            if (!self)
                return;
            const auto found = self->m_sessions.find(cardID);
            if (found == self->m_sessions.end() || found->webView != page)
                return;
            found->pageIsPDF = ok && result.toString().toLower() == QStringLiteral("application/pdf");
            if (found->host.context && found->host.didReceiveResponse)
                found->host.didReceiveResponse(found->pageIsPDF);
        });
    if (!ok)
        return;
    if (scrollY > 0)
        webView->page()->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(scrollY),
                                       QWebEngineScript::ApplicationWorld);
    const BrowserSessionHost& host = it->host;
    if (!host.context)
        return;
    const QString address = url.toString();
    const QString title = webView->title();
    if (host.didNavigate)
        host.didNavigate(address, title.isEmpty() ? std::nullopt : std::optional(title));
    webView->page()->runJavaScript(
        QString::fromLatin1(kReadTextScript), QWebEngineScript::ApplicationWorld,
        [self, cardID, address](const QVariant& result) {
            if (!self)
                return;
            const auto found = self->m_sessions.constFind(cardID);
            const QString text = result.toString();
            if (found == self->m_sessions.cend() || !found->host.context || !found->host.didReadPageText ||
                text.trimmed().isEmpty())
                return;
            found->host.didReadPageText(address, text);
        });
}

void BrowserSessionManager::pause(const QUuid& cardID)
{
    auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || it->isSuspended)
        return;
    if (!it->webView) {
        m_sessions.erase(it);
        return;
    }
    it->isSuspended = true;
    it->lastUsedAt = Clock::now();
    const BrowserSessionHost host = std::exchange(it->host, BrowserSessionHost{});
    CanvasWebView* webView = it->webView;
    // Taken while the page still draws; once frozen it shows nothing new.
    if (host.context && host.didCapture) {
        QImage picture;
        // The page alone: the loading line, find bar and keep button are not the page's.
        if (webView->isVisible() && !webView->size().isEmpty())
            picture = webView->view()->grab().toImage();
        host.didCapture(picture);
    }
    webView->hide();
    webView->setParent(nullptr);
    // Frozen: no timers, no scripts, no work while away; the page comes back as it was.
    webView->page()->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    if (host.context && host.didPause)
        host.didPause(webView);
    enforceSuspendedLimit(cardID);
}

void BrowserSessionManager::close(const QUuid& cardID, bool tellHost)
{
    const auto it = m_sessions.find(cardID);
    if (it == m_sessions.end())
        return;
    Session session = *it;
    m_sessions.erase(it);
    if (tellHost && session.host.context && session.host.didPause && session.webView)
        session.host.didPause(session.webView);
    if (session.webView) {
        // Later: the card may be closing it from inside one of the page's own signals.
        session.webView->hide();
        session.webView->deleteLater();
        m_closing.removeAll(nullptr);
        m_closing.append(session.webView);
    }
}

void BrowserSessionManager::navigate(const QUuid& cardID, const QUrl& url)
{
    const auto it = m_sessions.find(cardID);
    if (it == m_sessions.end() || !it->webView)
        return;
    it->lastUsedAt = Clock::now();
    load(it->webView, url);
}

QList<QUuid> BrowserSessionManager::oldestFirst(bool suspended, const std::optional<QUuid>& sparing) const
{
    QList<QUuid> ids;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it->isSuspended == suspended && it.key() != sparing)
            ids.append(it.key());
    }
    std::stable_sort(ids.begin(), ids.end(), [this](const QUuid& a, const QUuid& b) {
        return m_sessions.value(a).lastUsedAt < m_sessions.value(b).lastUsedAt;
    });
    return ids;
}

void BrowserSessionManager::enforceActiveLimit(const std::optional<QUuid>& preferredCardID,
                                               std::optional<int> overrideLimit)
{
    const int limit = overrideLimit.value_or(m_maximumActiveSessions);
    if (limit <= 0)
        return;
    const QList<QUuid> others = oldestFirst(false, preferredCardID);
    const bool preferredIsLive =
        preferredCardID && m_sessions.contains(*preferredCardID) && !m_sessions.value(*preferredCardID).isSuspended;
    qsizetype excess = others.size() + (preferredIsLive ? 1 : 0) - limit;
    QList<QUuid> paused;
    for (const QUuid& id : others) {
        if (excess <= 0)
            break;
        pause(id);
        paused.append(id);
        --excess;
    }
    if (!paused.isEmpty() && onPutBack)
        onPutBack(paused);
}

void BrowserSessionManager::enforceSuspendedLimit(const QUuid& sparing)
{
    const QList<QUuid> others = oldestFirst(true, sparing);
    const qsizetype excess = others.size() + 1 - maximumSuspendedSessions;
    for (qsizetype i = 0; i < excess && i < others.size(); ++i)
        close(others.at(i), false);
}

void BrowserSessionManager::discardExpiredSessions()
{
    const Timestamp now = Clock::now();
    for (const QUuid& id : oldestFirst(true, std::nullopt)) {
        if (now - m_sessions.value(id).lastUsedAt > expirationInterval)
            close(id, false);
    }
}

void BrowserSessionManager::windDown(const std::function<void()>& done)
{
    m_expirationTimer->stop();
    for (const QUuid& id : m_sessions.keys())
        close(id, false);
    if (done)
        done();
}

void BrowserSessionManager::relieveMemoryPressure()
{
    for (const QUuid& id : oldestFirst(true, std::nullopt))
        close(id, false);
    enforceActiveLimit(std::nullopt, 1);
}

void BrowserSessionManager::setKeepSitePreferences(Preferences* preferences)
{
    m_keepSitePreferences = preferences;
    for (const Session& session : std::as_const(m_sessions)) {
        if (session.webView)
            session.webView->setKeepSitePreferences(preferences);
    }
}

void BrowserSessionManager::setMaximumActiveSessions(int limit)
{
    m_maximumActiveSessions = std::max(0, limit);
    enforceActiveLimit(std::nullopt, std::nullopt);
}

bool BrowserSessionManager::isSuspended(const QUuid& cardID) const
{
    const auto it = m_sessions.constFind(cardID);
    return it != m_sessions.cend() && it->isSuspended;
}

CanvasWebView* BrowserSessionManager::liveWebView(const QUuid& cardID) const
{
    const auto it = m_sessions.constFind(cardID);
    if (it == m_sessions.cend() || it->isSuspended || it->contentProcessTerminated)
        return nullptr;
    return it->webView;
}

int BrowserSessionManager::liveCount() const
{
    return int(std::count_if(m_sessions.cbegin(), m_sessions.cend(), [](const Session& s) { return !s.isSuspended; }));
}

int BrowserSessionManager::suspendedCount() const
{
    return int(std::count_if(m_sessions.cbegin(), m_sessions.cend(), [](const Session& s) { return s.isSuspended; }));
}

}  // namespace tivorel
