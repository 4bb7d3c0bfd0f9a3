#pragma once

#include "canvas/live/LiveWebSessions.h"
#include "platform/Timestamp.h"
#include "web/views/CanvasWebView.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QImage;
class QTimer;
class QWebEngineProfile;
class QWidget;

namespace tivorel {

class CanvasWebView;
class Preferences;

// Every live page of the canvas's link cards, one session per card, in a web profile of their
// own (nothing shared with HTML cards). A page costs a whole renderer, so at most
// `maximumActiveSessions` stay live (0: no limit), the least recently used paused first and the
// card just activated never; a paused page is frozen and kept for a quick return, two at most,
// each dropped ten minutes after its last use. Main thread only.
class BrowserSessionManager final : public LiveWebSessions
{
    Q_OBJECT
public:
    static constexpr int maximumSuspendedSessions = 2;
    static constexpr double expirationInterval = 600;  // seconds

    // With a storage folder the profile keeps cookies and logins there; without, nothing is
    // written to disk.
    explicit BrowserSessionManager(const QString& storagePath = {}, QObject* parent = nullptr);
    ~BrowserSessionManager() override;

    // The card's page, in no parent, for the card to show: its session revived as the person
    // left it (address, scroll and history kept; the given address and scroll are not used),
    // or a new page loading `url` and scrolled to `initialScrollY` once loaded. A page whose
    // renderer ended while it was away loads its address again.
    CanvasWebView* activate(const QUuid& cardID, const QUrl& url, double initialScrollY,
                            BrowserSessionHost host) override;
    // Freezes a live page and tells its card; a suspended or missing one: nothing.
    void pause(const QUuid& cardID) override;
    // Ends the card's session at once; its card is told only when `tellHost`.
    void close(const QUuid& cardID, bool tellHost) override;
    // Loads an address in the card's page.
    void navigate(const QUuid& cardID, const QUrl& url) override;
    // Back, forward, or reload (stop while loading) in the card's live page; nothing without one.
    void goBack(const QUuid& cardID) override;
    void goForward(const QUuid& cardID) override;
    void reloadOrStop(const QUuid& cardID) override;
    // Pauses the least recently used live pages beyond the limit, sparing `preferredCardID`.
    void enforceActiveLimit(const std::optional<QUuid>& preferredCardID, std::optional<int> overrideLimit);
    // Drops suspended sessions unused for longer than the expiration interval; also runs on its own.
    void discardExpiredSessions();
    // At quit: every session ends; `done` is called once, when they have.
    void windDown(const std::function<void()>& done) override;
    // The system is short of memory: every paused page ends and only the page used last stays
    // live; the cards of the pages paused are told through `onPutBack`.
    void relieveMemoryPressure() override;
    // Where the sites the person switched the picture keep button off for are kept.
    void setKeepSitePreferences(Preferences* preferences) override;

    void setMaximumActiveSessions(int limit) override;
    int maximumActiveSessions() const { return m_maximumActiveSessions; }
    // Told the cards whose pages the active limit paused.
    std::function<void(const QList<QUuid>&)> onPutBack;

    bool hasSession(const QUuid& cardID) const override { return m_sessions.contains(cardID); }
    bool isSuspended(const QUuid& cardID) const;
    // The card's page while it is live and its renderer runs; else none.
    CanvasWebView* liveWebView(const QUuid& cardID) const;
    int liveCount() const;
    int suspendedCount() const;
    // Made for the first page, not with the manager: a profile starts the web engine and its
    // helper processes, which held back the first frame and which a window without a live page
    // never needs.
    QWebEngineProfile* profile();
    bool hasProfile() const { return m_profile != nullptr; }

private:
    struct Session
    {
        QPointer<CanvasWebView> webView;
        QUrl fallbackURL;
        double initialScrollY = 0;
        Timestamp lastUsedAt = 0;
        bool isSuspended = false;
        BrowserSessionHost host;
        bool contentProcessTerminated = false;
        // The main frame shows a PDF document; told again when a paused page returns.
        bool pageIsPDF = false;
    };

    CanvasWebView* makeWebView(const QUuid& cardID);
    void reportLoading(const QUuid& cardID);
    void pageFinished(const QUuid& cardID, bool ok);
    QList<QUuid> oldestFirst(bool suspended, const std::optional<QUuid>& sparing) const;
    void enforceSuspendedLimit(const QUuid& sparing);
    static void load(CanvasWebView* webView, const QUrl& url);

    QString m_storagePath;
    QWebEngineProfile* m_profile = nullptr;
    QHash<QUuid, Session> m_sessions;
    // Pages closed but not yet deleted; they too go before the profile.
    QList<QPointer<CanvasWebView>> m_closing;
    int m_maximumActiveSessions = 3;
    QTimer* m_expirationTimer = nullptr;
    QPointer<Preferences> m_keepSitePreferences;
};

}  // namespace tivorel
