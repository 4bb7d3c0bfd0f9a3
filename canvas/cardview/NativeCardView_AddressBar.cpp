// A link card's address bar: over a resting card its address as a link, and while the page is
// live a real toolbar, fed by what the page reports and acting through the card's live content.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/LinkAddressView.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "canvas/cardview/logic/LinkHistoryItems.h"
#include "platform/Clock.h"

#include <QGraphicsProxyWidget>
#include <QRect>
#include <QToolButton>
#include <QUrl>

namespace tivorel {

LinkAddressView* NativeCardView::addressView() const
{
    return m_addressView;
}

void NativeCardView::placeAddressView()
{
    const CardLayout layout = currentLayout();
    // The static web face is a card of its own (cover, title, source) with no address line; the
    // bar stands wherever else the card shows its address.
    const bool wanted = m_card.kind == CardKind::link && !layout.addressBarHidden && !m_isGlancing &&
                        face() != CardFace::staticWebFace;
    if (!wanted) {
        if (m_addressProxy) {
            // Later, with the bar it holds: the bar may be taken away from within one of its own
            // callbacks (one click on the address opens the page, which then fills the card).
            m_addressProxy->hide();
            m_addressProxy->deleteLater();
            m_addressProxy = nullptr;
            m_addressView = nullptr;
            invalidateFace();
        }
        return;
    }
    if (!m_addressProxy) {
        auto* bar = new LinkAddressView;
        m_addressView = bar;
        const QPointer<NativeCardView> self(this);
        bar->onSubmit = [self](const QString& typed) -> std::optional<QString> {
            return self ? self->navigateLink(typed) : std::nullopt;
        };
        bar->onGoBack = [self] {
            if (self && self->liveContent.stepWebPage)
                self->liveContent.stepWebPage(self->m_card.id, WebPageStep::back);
        };
        bar->onGoForward = [self] {
            if (self && self->liveContent.stepWebPage)
                self->liveContent.stepWebPage(self->m_card.id, WebPageStep::forward);
        };
        bar->onReloadOrStop = [self] {
            if (self && self->liveContent.stepWebPage)
                self->liveContent.stepWebPage(self->m_card.id, WebPageStep::reloadOrStop);
        };
        bar->onOpen = [self] {
            if (self)
                self->openCurrentLinkInPreview();
        };
        bar->onHarvestImages = [self](QWidget* beside) {
            if (!self || !self->m_addressProxy || !beside || !self->liveContent.showImageHarvest)
                return;
            // The picker hangs under the button that asked, wherever the canvas shows the card.
            const QRectF button(self->m_addressProxy->pos() + QPointF(beside->x(), beside->y()),
                                QSizeF(beside->width(), beside->height()));
            const std::optional<QPoint> topLeft = self->screenPointOf(button.topLeft());
            const std::optional<QPoint> bottomRight = self->screenPointOf(button.bottomRight());
            if (topLeft && bottomRight)
                self->liveContent.showImageHarvest(self->m_card.id, QRect(*topLeft, *bottomRight));
        };
        bar->onSavePDF = [self] {
            if (self)
                self->savePagePDF();
        };
        bar->siteKeepTitle = [self]() -> std::optional<QString> {
            if (!self || !self->m_webView || !self->liveContent.siteKeepTitle)
                return std::nullopt;
            return self->liveContent.siteKeepTitle(self->m_card.id);
        };
        bar->onToggleSiteKeep = [self] {
            if (self && self->m_webView && self->liveContent.toggleSiteKeep)
                self->liveContent.toggleSiteKeep(self->m_card.id);
        };
        bar->onShowHistory = [self](QWidget* beside) {
            if (!self || !self->m_addressProxy || !beside)
                return;
            // Just under the button that asked, wherever the canvas shows the card.
            const QPointF under = self->m_addressProxy->pos() + QPointF(beside->x(), beside->y() + beside->height() + 2);
            if (const std::optional<QPoint> screen = self->screenPointOf(under))
                self->showLinkHistoryMenu(*screen);
        };
        m_addressProxy = new QGraphicsProxyWidget(this);
        m_addressProxy->setWidget(bar);
        // The face stops drawing the address the bar now shows.
        invalidateFace();
    }
    m_addressProxy->setGeometry(layout.addressBar);
    QString shown = currentAddress(m_card);
    if (const QUrl live = m_webView ? m_webView->property("url").toUrl() : QUrl(); live.isValid() && !live.isEmpty())
        shown = live.toString();
    // Browser style while the page is live or paused; its pictures can be picked only while live.
    const bool browserStyle = m_webView || m_frozenPreviewVisible || m_card.previewIsOpen.value_or(false);
    const bool canHarvest = m_webView && liveContent.showImageHarvest && callbacks.onSaveHarvestedImages;
    m_addressView->configure(shown, int(linkHistoryItems(m_card, Clock::now()).size()), browserStyle,
                             m_pageLoading.canGoBack, m_pageLoading.canGoForward, canHarvest);
    m_addressView->setLoadingProgress(m_pageLoading.progress, m_pageLoading.isLoading);
    m_addressView->setPageIsPDF(m_webView && m_pageIsPDF);
}

void NativeCardView::webPageDidReceiveResponse(bool isPDF)
{
    m_pageIsPDF = isPDF;
    if (m_addressView)
        m_addressView->setPageIsPDF(m_webView && isPDF);
}

void NativeCardView::webPageDidChangeLoading(double progress, bool isLoading, bool canGoBack, bool canGoForward)
{
    m_pageLoading = {progress, isLoading, canGoBack, canGoForward};
    placeAddressView();
}

bool NativeCardView::beginEditingAddress()
{
    if (!m_addressView)
        return false;
    m_addressView->beginEditingAddress();
    return true;
}

}  // namespace tivorel
