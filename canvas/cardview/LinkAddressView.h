#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tivorel {

class LinkAddressButton;

// The address bar of a link card. In plain style (the card rests) it shows the address as a
// link: one click opens the page in the card, a double click edits the address. In browser style
// (the page is live) it is a small toolbar: back, forward and reload (stop while loading), a well
// in which the person types an address or a search, the button that picks the page's pictures
// (or keeps a PDF page), the history button, and a thin line along the bottom while the page
// loads. A narrow bar moves what does not fit into a "more" menu. The bar knows nothing of cards
// or pages; it only calls its callbacks.
class LinkAddressView final : public QWidget
{
public:
    // Below this the trailing buttons give way to the "more" menu.
    static constexpr int minimumAddressWidth = 140;
    // A narrower bar moves back, forward and reload into the "more" menu.
    static constexpr int roomForNavigation = 268;
    static constexpr int buttonWidth = 28;
    static constexpr int buttonHeight = 26;

    explicit LinkAddressView(QWidget* parent = nullptr);

    // Open the address live in the card.
    std::function<void()> onOpen;
    // Go to what was typed; answers the address actually used, or none when the input was refused.
    std::function<std::optional<QString>(const QString& typed)> onSubmit;
    // Show the card's history menu next to the given widget.
    std::function<void(QWidget* beside)> onShowHistory;
    std::function<void()> onGoBack;
    std::function<void()> onGoForward;
    std::function<void()> onReloadOrStop;
    // Open the picture harvest next to the given widget; without it no harvest is offered.
    std::function<void(QWidget* beside)> onHarvestImages;
    // Keep the page as a PDF.
    std::function<void()> onSavePDF;
    // The title of the page's per-site switch for its keep button, none when there is none to
    // offer; the "more" menu shows it and flips it with onToggleSiteKeep.
    std::function<std::optional<QString>()> siteKeepTitle;
    std::function<void()> onToggleSiteKeep;

    // Browser style also brings back, forward and reload.
    void configure(const QString& address, int historyCount, bool browserStyle, bool canGoBack, bool canGoForward,
                   bool canHarvest);
    // Puts the caret in the address field with its whole text selected.
    void beginEditingAddress();
    void setLoadingProgress(double progress, bool isLoading);
    // A PDF page is kept whole instead of having its pictures picked.
    void setPageIsPDF(bool isPDF);

    QString address() const { return m_address; }
    bool pageIsPDF() const { return m_pageIsPDF; }
    bool usesBrowserStyle() const { return m_usesBrowserStyle; }
    // The harvest (or PDF keep) button belongs in the bar or its menu.
    bool wantsHarvest() const;
    bool isEditingAddress() const { return m_isEditingAddress; }
    bool isLoading() const { return m_isLoading; }
    // Back, forward and reload are in the bar itself (browser style, wide enough).
    bool showsNavigation() const;
    bool usesMoreMenu() const;
    QToolButton* backButton() const { return m_back; }
    QToolButton* forwardButton() const { return m_forward; }
    QToolButton* reloadButton() const { return m_reload; }
    QToolButton* harvestButton() const { return m_harvest; }
    LinkAddressButton* addressButton() const { return m_addressButton; }
    QToolButton* historyButton() const { return m_history; }
    QToolButton* moreButton() const { return m_more; }
    QLineEdit* editor() const { return m_editor; }
    QWidget* well() const { return m_well; }
    QWidget* progressLine() const { return m_progressLine; }
    // The "more" menu as it would open now.
    QMenu* makeMoreMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBar();
    void placeProgressLine();
    void submit();
    void beginEditingInPlace();
    void harvestOrKeepPDF(QWidget* beside);
    void endEditing();
    void applyColours();

    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_reload = nullptr;
    QToolButton* m_harvest = nullptr;
    LinkAddressButton* m_addressButton = nullptr;
    QWidget* m_well = nullptr;
    QLabel* m_magnifier = nullptr;
    QLineEdit* m_editor = nullptr;
    QToolButton* m_history = nullptr;
    QToolButton* m_more = nullptr;
    QWidget* m_progressLine = nullptr;
    QString m_address;
    double m_progress = 0;
    bool m_isLoading = false;
    bool m_isEditingAddress = false;
    bool m_usesBrowserStyle = false;
    bool m_canHarvest = false;
    bool m_pageIsPDF = false;
};

}  // namespace tivorel
