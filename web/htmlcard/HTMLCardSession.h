#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

namespace tivorel {

class CardSchemeHandler;
class HTMLCardRequestFilter;

// The card's page: its own card's address loads once, as the first page; after that the page
// never navigates itself, opens no window and gets no camera, microphone or other device.
// A link the person clicks to a web or mail address goes to `openOutside` instead.
class HTMLCardGuard final : public QWebEnginePage
{
    Q_OBJECT
public:
    HTMLCardGuard(const QUuid& cardID, QWebEngineProfile* profile, QObject* parent = nullptr);

    std::function<void(const QUrl&)> openOutside;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QUuid m_cardID;
    bool m_firstLoadDone = false;
};

// One HTML card's page in a web profile of its own: off the record, so nothing the page keeps
// outlives it; serving only the card's own files, never the rest of the canvas folder; with a request filter that refuses
// every load the content policy forbids. Scripts run only when allowed.
class HTMLCardSession final : public QObject
{
    Q_OBJECT
public:
    // `onBlocked` hears of each refused web load: the host and the kind of load.
    HTMLCardSession(const QUuid& cardID, const QString& filePath, bool allowsScripts, const QSet<QString>& allowedHosts,
                    std::function<void(const QString& host, const QString& kind)> onBlocked = {},
                    QObject* parent = nullptr);
    ~HTMLCardSession() override;

    HTMLCardGuard* page() const { return m_page; }
    QUrl address() const { return m_address; }
    // Loads the card's page.
    void load();

private:
    QWebEngineProfile* m_profile = nullptr;
    CardSchemeHandler* m_handler = nullptr;
    HTMLCardRequestFilter* m_filter = nullptr;
    HTMLCardGuard* m_page = nullptr;
    QUrl m_address;
};

}  // namespace tivorel
