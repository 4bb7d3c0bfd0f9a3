#pragma once

#include "canvas/live/LiveWebPage.h"
#include "store/capture/PageImageHarvest.h"

#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

namespace tivorel {

class ImageHarvestPanel;
class Preferences;

// A link card's page. The main frame goes only to web addresses; a page that asks for a new
// window gets a new card only when the person clicked or typed in it, never for a script on its
// own. Other kinds of window (a pop-up the page opens by itself) are dropped.
class CanvasWebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CanvasWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    std::function<void(const QUrl&)> onNewCardRequested;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

// What a key pressed on a live page does, when the card fills the canvas.
enum class PageKeyAction { find, reloadOrStop, back, forward, zoomIn, zoomOut, zoomReset, savePage, saveSelection };

// The live page a link card shows over its content: the page, a thin loading line along its top
// and, once asked for, a find bar at its top right.
class CanvasWebView final : public LiveWebPage
{
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(QString title READ title)
public:
    static constexpr double minimumZoom = 0.5;
    static constexpr double maximumZoom = 3.0;

    explicit CanvasWebView(QWebEngineProfile* profile, QWidget* parent = nullptr);
    ~CanvasWebView() override;

    QWebEngineView* view() const { return m_view; }
    CanvasWebPage* page() const { return m_page; }
    QUrl url() const;
    QString title() const;
    // The estimated progress of the current load, 0 to 100.
    int loadProgress() const { return m_loadProgress; }

    // The key table: Ctrl alone or Ctrl with Shift, nothing else; keypad keys never match.
    static std::optional<PageKeyAction> keyAction(int key, Qt::KeyboardModifiers modifiers);
    // Runs a key's action when the card fills the canvas; true when the key was taken.
    bool handlePageKey(int key, Qt::KeyboardModifiers modifiers);

    // Clamped to 0.5 … 3; told to `onZoomChanged` unless `quietly`.
    void setPageZoom(double zoom, bool quietly = false) override;
    double pageZoom() const;

    void openPageFind();
    void runPageFind(const QString& query, bool forward);
    bool findBarIsOpen() const;
    QString findCounterText() const;
    void closePageFind();

    // Whether the page's keys apply (the card fills the canvas).
    std::function<bool()> acceptsPageKeys;
    std::function<void(double)> onZoomChanged;

    // What the page's menu keeps on the canvas, gathered here; unset, the item is not offered.
    // The page's readable text with its address and title:
    std::function<void(const QString& address, const QString& title, const QString& text)> onSavePage;
    // The selected text, the address and the title:
    std::function<void(const QString& text, const QString& address, const QString& title)> onSaveSelection;
    // A picture's bytes; answers whether a card was made.
    std::function<bool(const QByteArray& bytes)> onSaveImage;
    std::function<void(const QString& message)> onSaveImageFailed;

    // The largest picture fetched; a larger one fails like any failed download.
    static constexpr qint64 pictureByteLimit = 32 * 1024 * 1024;
    void saveCurrentPage();
    void saveSelection();
    // Fetches a picture of the page over http or https only, with the page as its referrer and
    // no cookies, and hands its bytes on.
    // `done` hears whether a card was made.
    void saveImage(const QUrl& picture, const std::function<void(bool kept)>& done = {});

    // The keep button over a picture the pointer rests on: shown once the pointer has rested
    // for a moment on a picture drawn large enough (120 card points a side, however far the
    // canvas is zoomed), on a site where the person has not switched it off; gone when the
    // pointer leaves the picture.
    static constexpr int keepButtonRestMs = 400;
    static constexpr int keepButtonRemovalMs = 300;
    enum class KeepPhase { ready, saving, saved, failed };
    // Where the pointer rests, in this view's coordinates; the button follows the picture there.
    void pointerRestsAt(QPoint at);
    QPushButton* keepButton() const { return m_keepButton; }
    // The button's second part, beside it, for picking more of the page's pictures; only while
    // the picker is offered.
    QPushButton* pickMoreButton() const { return m_pickMoreButton; }
    QUrl keepButtonPicture() const { return m_keepPicture; }
    KeepPhase keepPhase() const { return m_keepPhase; }
    // The page's menu for a secondary click: the engine's own items and the keeping items.
    QMenu* makePageMenu();

    // Where the person's choice of sites for the keep button is kept; without it the button
    // shows on every site and the menu offers no switch.
    void setKeepSitePreferences(Preferences* preferences);
    // The canvas magnification the card is drawn at; the smallest picture worth the button is
    // counted in card points.
    std::function<double()> canvasMagnification;
    // The site of the page now shown (its host, without "www." or "m."); none without a host.
    std::optional<QString> pageSite() const;
    bool keepButtonMayShow() const;
    // Switches the keep button off for the page's site when it is on, and on when it is off;
    // switched off, the button goes at once.
    void toggleSiteKeep() override;
    // The menu's switch, as it reads now; none when no switch is offered.
    std::optional<QString> siteKeepTitle() const override;
    void dropKeepButtonNow();
    // A link the person asked to see on a new card: its address, its text and where the menu
    // was opened, on the screen.
    std::function<void(const QUrl& link, const QString& text, QPoint screenPoint)> onPreviewLinkOnNewCard;

    // Picking the page's pictures for the canvas: the picked pictures, the page's address and
    // title. Unset, the picker is not offered.
    std::function<void(const QList<HarvestedImageData>& pictures, const QString& pageURL,
                       const std::optional<QString>& pageTitle)>
        onSaveHarvestedImages;
    // Lists the page's pictures and opens the picker below `anchor` (or over the page's top
    // right); open already, it closes.
    void showImageHarvest(QWidget* anchor = nullptr) override;
    // The same, hung under a place of the screen: for a button that is not one of the page's
    // widgets (the card's address bar is drawn by the canvas).
    void showImageHarvestUnder(QRect screenAnchor) override;
    ImageHarvestPanel* harvestPanel() const;

    // The handle beside text selected in the page (shown only while `onSaveSelection` is set):
    // a click keeps the text through `onSaveSelection`; a drag tells `onSelectionDragBegan` and,
    // let go, `onSelectionDropped` with the text, the page's address and title and where it was
    // let go on the screen. Either way the page's selection is cleared.
    std::function<void()> onSelectionDragBegan;
    std::function<void(const QString& text, const QString& address, const QString& title, QPoint screenPoint)>
        onSelectionDropped;
    QWidget* selectionHandle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watchChild(QObject* child);
    void showPageMenu(const QPoint& at);
    void placeFindBar();
    void refreshLoading();
    void lookForPictureAt(QPoint at);
    void presentKeepButton(const QUrl& picture, const QRect& drawn);
    void setKeepPhase(KeepPhase phase);
    void scheduleKeepButtonRemoval(bool atOnce);
    void listHarvestCandidates(std::function<std::optional<QRect>()> anchor);
    // Opened under the anchor (a place of the screen), or at the page's top right without one.
    void openHarvest(const QList<HarvestedImage>& images, std::optional<QRect> anchor);
    void selectionMayHaveChanged();
    void showSelectionHandle(const QString& text, const QRect& box);
    void keepSelectionFromHandle();
    void clearPageSelection();
    void forgetSelection();

    CanvasWebPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findField = nullptr;
    QLabel* m_findCounter = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_pointerRest = nullptr;
    QPoint m_restPoint;
    bool m_pictureUnderPointer = false;
    QPushButton* m_keepButton = nullptr;
    QPushButton* m_pickMoreButton = nullptr;
    QUrl m_keepPicture;
    KeepPhase m_keepPhase = KeepPhase::ready;
    QTimer* m_keepRemoval = nullptr;
    QPointer<Preferences> m_keepSitePreferences;
    QPointer<QWidget> m_harvestWindow;
    QWidget* m_selectionHandle = nullptr;
    QString m_selectionText;
    bool m_draggingSelection = false;
    QPointer<ImageHarvestPanel> m_harvestPanel;
    int m_loadProgress = 0;
    bool m_loading = false;
};

}  // namespace tivorel
