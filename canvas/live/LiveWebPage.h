#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace tivorel {

// A link card's live page as the canvas sees it. The page itself is made by the web engine
// module; the canvas only reaches it through this.
class LiveWebPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~LiveWebPage() override;

    // `quietly`: the card's own stored zoom coming back, not a change the person made.
    virtual void setPageZoom(double zoom, bool quietly = false) = 0;
    // The picker of the page's pictures, under `anchor` or the page's own button.
    virtual void showImageHarvest(QWidget* anchor = nullptr) = 0;
    virtual void showImageHarvestUnder(QRect screenAnchor) = 0;
    // The title of the picture keep switch for the page's site, none where it has none.
    virtual std::optional<QString> siteKeepTitle() const = 0;
    virtual void toggleSiteKeep() = 0;
};

}  // namespace tivorel
