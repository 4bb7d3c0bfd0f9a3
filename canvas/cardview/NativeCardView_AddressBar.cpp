// A link card's address bar while its page is live: a real toolbar over the card, fed by what
// the page reports and acting through the card's live content.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/LinkAddressView.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "canvas/cardview/logic/LinkHistoryItems.h"
#include "platform/Clock.h"

#include <QGraphicsProxyWidget>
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
    const bool wanted = m_card.kind == CardKind::link && m_webView && !layout.addressBarHidden && !m_isGlancing;
    if (!wanted) {
        if (m_addressProxy) {
            delete m_addressProxy;  // and the bar it holds
            m_addressProxy = nullptr;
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
    }
    m_addressProxy->setGeometry(layout.addressBar);
    QString shown = currentAddress(m_card);
    if (const QUrl live = m_webView->property("url").toUrl(); live.isValid() && !live.isEmpty())
        shown = live.toString();
    m_addressView->configure(shown, int(linkHistoryItems(m_card, Clock::now()).size()), m_pageLoading.canGoBack,
                             m_pageLoading.canGoForward);
    m_addressView->setLoadingProgress(m_pageLoading.progress, m_pageLoading.isLoading);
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
