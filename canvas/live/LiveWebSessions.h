#pragma once

#include "store/capture/PageImageHarvest.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tivorel {

class LiveWebPage;
class Preferences;

// How the sessions tell a card about its page. The card is held weakly through `context`:
// once it is gone nothing is told.
struct BrowserSessionHost
{
    QPointer<QObject> context;
    // Just before a pause: a picture of the page as it was shown, or a null one when the page
    // was not on screen. The card shows it until the page is live again.
    std::function<void(const QImage& picture)> didCapture;
    // The page has left the card (paused or closed); the card shows its face again.
    std::function<void(QWidget* page)> didPause;
    // A page finished loading: its address and title.
    std::function<void(const QString& url, const std::optional<QString>& title)> didNavigate;
    std::function<void(const QString& url, const QString& text)> didReadPageText;
    // The person asked the page for a new window (a click or key of theirs): a new card.
    std::function<void(const QString& url)> didRequestNewCard;
    // Whether the page's own keys (find, zoom, back, …) apply: the card fills the canvas.
    std::function<bool()> acceptsPageKeys;
    std::function<void(double zoom)> didChangeZoom;
    // The page's loading and history changed: its estimated progress (0 to 1), whether it is
    // loading, and whether it can go back and forward. Told again when a paused page returns.
    std::function<void(double progress, bool isLoading, bool canGoBack, bool canGoForward)> didChangeLoading;
    // What the page's menu keeps: the page's text, the selected text, a picture's bytes
    // (answers whether a card was made) and why a picture could not be kept.
    std::function<void(const QString& address, const QString& title, const QString& text)> didSavePage;
    std::function<void(const QString& text, const QString& address, const QString& title)> didSaveSelection;
    std::function<bool(const QByteArray& bytes)> didSaveImage;
    std::function<void(const QString& message)> didFailToSaveImage;
    // The pictures picked from the page, its address and title.
    std::function<void(const QList<HarvestedImageData>& images, const QString& pageURL,
                       const std::optional<QString>& pageTitle)>
        didSaveHarvestedImages;
    // The handle of the page's selected text was dragged and let go at a point of the screen.
    std::function<void(const QString& text, const QString& address, const QString& title, QPoint screenPoint)>
        didDropSelection;
    // The canvas magnification the card is drawn at.
    std::function<double()> canvasMagnification;
    // A link of the page the person asked to see on a new card, where they asked, on the screen.
    std::function<void(const QString& url, const QString& text, QPoint screenPoint)> didAskForLinkCard;
    // A page finished loading: whether its main frame is a PDF document.
    std::function<void(bool isPDF)> didReceiveResponse;
};

// The live pages of the canvas's link cards, as the canvas and the app's composition reach
// them; made by the web engine module on the first page. Main thread only.
class LiveWebSessions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LiveWebSessions() override;

    // The card's page, in no parent, for the card to show.
    virtual LiveWebPage* activate(const QUuid& cardID, const QUrl& url, double initialScrollY,
                                  BrowserSessionHost host) = 0;
    virtual void pause(const QUuid& cardID) = 0;
    virtual void close(const QUuid& cardID, bool tellHost) = 0;
    virtual void navigate(const QUuid& cardID, const QUrl& url) = 0;
    virtual void goBack(const QUuid& cardID) = 0;
    virtual void goForward(const QUuid& cardID) = 0;
    virtual void reloadOrStop(const QUuid& cardID) = 0;
    virtual bool hasSession(const QUuid& cardID) const = 0;
    // At quit: every session ends; `done` is called once, when they have.
    virtual void windDown(const std::function<void()>& done) = 0;
    virtual void relieveMemoryPressure() = 0;
    virtual void setKeepSitePreferences(Preferences* preferences) = 0;
    virtual void setMaximumActiveSessions(int limit) = 0;
};

}  // namespace tivorel
