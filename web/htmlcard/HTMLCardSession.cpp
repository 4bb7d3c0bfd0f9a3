#include "web/htmlcard/HTMLCardSession.h"

#include "web/htmlcard/CardSchemeHandler.h"
#include "web/htmlcard/HTMLCardSandbox.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace tivorel {

namespace {

// Added only when scripts may run: no peer-to-peer connections, no devices, and no resource
// hints added later (they open connections that no request or policy sees).
const char kPageGuardScript[] = R"JS((function () {
  const hint = /(^|\s)(preconnect|dns-prefetch|prefetch|prerender|preload|modulepreload)(\s|$)/i;
  for (const name of ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceCandidate',
                      'RTCSessionDescription']) {
    try { Object.defineProperty(window, name, {value: undefined, writable: false, configurable: false}); } catch (e) {}
  }
  try { if (navigator.mediaDevices) Object.defineProperty(navigator, 'mediaDevices', {value: undefined}); } catch (e) {}
  try {
    const rel = Object.getOwnPropertyDescriptor(HTMLLinkElement.prototype, 'rel');
    Object.defineProperty(HTMLLinkElement.prototype, 'rel', {
      get: rel.get, configurable: false,
      set: function (v) { if (!hint.test(String(v))) rel.set.call(this, v); }
    });
  } catch (e) {}
  try {
    const setAttribute = Element.prototype.setAttribute;
    Element.prototype.setAttribute = function (n, v) {
      if (this instanceof HTMLLinkElement && String(n).toLowerCase() === 'rel' && hint.test(String(v))) return;
      return setAttribute.call(this, n, v);
    };
  } catch (e) {}
  try {
    const add = DOMTokenList.prototype.add;
    DOMTokenList.prototype.add = function (...tokens) {
      if (tokens.some(t => hint.test(String(t)))) return;
      return add.apply(this, tokens);
    };
  } catch (e) {}
})();)JS";

}  // namespace

HTMLCardGuard::HTMLCardGuard(const QUuid& cardID, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_cardID(cardID)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

bool HTMLCardGuard::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool clicked = type == NavigationTypeLinkClicked;
    switch (HTMLCardSandbox::decide(url, m_cardID, isMainFrame, clicked)) {
    case HTMLCardSandbox::Decision::allow:
        if (!isMainFrame)
            return true;
        // The page loads once; it cannot reload itself or move to another of its files.
        if (m_firstLoadDone)
            return false;
        m_firstLoadDone = true;
        return true;
    case HTMLCardSandbox::Decision::openOutside:
        if (openOutside)
            openOutside(url);
        return false;
    case HTMLCardSandbox::Decision::cancel:
        return false;
    }
    return false;
}

QWebEnginePage* HTMLCardGuard::createWindow(WebWindowType)
{
    return nullptr;
}

HTMLCardSession::HTMLCardSession(const QUuid& cardID, const QString& filePath, bool allowsScripts,
                                 const QSet<QString>& allowedHosts,
                                 std::function<void(const QString&, const QString&)> onBlocked, QObject* parent)
    : QObject(parent)
    , m_address(HTMLCardSandbox::address(cardID, filePath))
{
    // No storage name: off the record, nothing written to disk and nothing shared with
    // another card's page.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_handler = new CardSchemeHandler(cardID, filePath, allowedHosts, this);
    m_filter = new HTMLCardRequestFilter(cardID, allowedHosts, std::move(onBlocked), this);
    m_profile->installUrlSchemeHandler(QByteArray(HTMLCardSandbox::scheme), m_handler);
    m_profile->setUrlRequestInterceptor(m_filter);

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, allowsScripts);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);

    if (allowsScripts) {
        QWebEngineScript guard;
        guard.setName(QStringLiteral("tivorel-card-guard"));
        guard.setSourceCode(QString::fromUtf8(kPageGuardScript));
        guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
        guard.setWorldId(QWebEngineScript::MainWorld);
        guard.setRunsOnSubFrames(true);
        m_profile->scripts()->insert(guard);
    }
    m_page = new HTMLCardGuard(cardID, m_profile);
}

HTMLCardSession::~HTMLCardSession()
{
    // The page goes before the profile it runs in.
    delete m_page;
    m_page = nullptr;
}

void HTMLCardSession::load()
{
    m_page->load(m_address);
}

}  // namespace tivorel
