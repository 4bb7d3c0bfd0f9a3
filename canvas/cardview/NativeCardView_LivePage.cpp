// A link card's live page: started when the card becomes active, paused when it rests, and
// what the page reports while it is live.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace tivorel {

namespace {

// Where a card the page asked for lands: beside this card, on its right.
constexpr double kBesideGap = 24;

}  // namespace

void NativeCardView::showLiveWebPage(bool active)
{
    if (m_card.kind != CardKind::link || isBlankLink(m_card))
        return;
    if (!active) {
        if (m_webView)
            pausePreview();
        return;
    }
    // A working window out over the canvas keeps the reader's attention; the page waits.
    if (m_webView || (callbacks.lookIsOut && callbacks.lookIsOut()))
        return;
    startLivePreview();
}

void NativeCardView::webPageDidPause(QWidget* page)
{
    if (!page || page != m_webView)
        return;
    m_webView = nullptr;
    m_holdsFaceOverPage = false;
    m_pageLoading = {};
    m_pageIsPDF = false;
    placeAddressView();
    // The card shows its face again: the picture of the page when there is one.
    m_frozenPreviewVisible = showsFrozenPicture();
    updateCardHeaderTitle();
    emit liveWidgetChanged();
    invalidateFace();
}

void NativeCardView::webPageDidCapture(const QImage& picture)
{
    if (m_card.kind == CardKind::link)
        m_pausedPicture = picture;
}

bool NativeCardView::showsFrozenPicture() const
{
    return m_card.previewIsOpen.value_or(false) &&
           (!m_pausedPicture.isNull() || m_card.previewSnapshotPath.has_value());
}

void NativeCardView::webPageDidNavigate(const QString& url, const std::optional<QString>& title)
{
    if (m_card.kind != CardKind::link)
        return;
    m_card.lastPreviewURL = url;
    m_card.previewTitle = title;
    updateCardHeaderTitle();
    placeAddressView();
    if (callbacks.onLinkNavigation)
        callbacks.onLinkNavigation(m_card.id, url, title);
}

void NativeCardView::webPageDidReadText(const QString& url, const QString& text)
{
    if (m_card.kind != CardKind::link)
        return;
    if (callbacks.onPageTextRead)
        callbacks.onPageTextRead(m_card.id, url, text);
}

void NativeCardView::webPageDidRequestNewCard(const QString& url)
{
    if (callbacks.onCreateLinkCard)
        callbacks.onCreateLinkCard(url, std::nullopt, m_card.x + m_card.width + kBesideGap, m_card.y);
}

void NativeCardView::webPageAskedForLinkCard(const QString& url, const QString& text, QPoint screenPoint)
{
    if (!callbacks.onCreateLinkCard)
        return;
    // Where the menu was opened, on the canvas; beside this card when the canvas cannot say.
    QPointF at(m_card.x + m_card.width + kBesideGap, m_card.y);
    if (QGraphicsView* view = scene() && !scene()->views().isEmpty() ? scene()->views().constFirst() : nullptr) {
        const QPoint inViewport = view->viewport()->mapFromGlobal(screenPoint);
        if (view->viewport()->rect().contains(inViewport))
            at = NativeCanvasGeometry::toCanvas(view->mapToScene(inViewport));
    }
    const QString trimmed = text.trimmed();
    callbacks.onCreateLinkCard(url, trimmed.isEmpty() ? std::nullopt : std::optional(trimmed), at.x(), at.y());
}

namespace {

// The card's own name of the page when the store has one, else the page's title.
std::optional<QString> keptTitle(const VelmCard& card, const QString& pageTitle)
{
    if (card.previewTitle && !card.previewTitle->isEmpty())
        return card.previewTitle;
    return pageTitle.isEmpty() ? std::nullopt : std::optional(pageTitle);
}

}  // namespace

void NativeCardView::keepWebPage(const QString& address, const QString& title, const QString& text)
{
    if (m_card.kind == CardKind::link && callbacks.onSaveWebPage)
        callbacks.onSaveWebPage(address, keptTitle(m_card, title), text, m_card.x + m_card.width + kBesideGap, m_card.y);
}

void NativeCardView::keepWebSelection(const QString& text, const QString& address, const QString& title)
{
    if (m_card.kind == CardKind::link && callbacks.onSaveWebSelection)
        callbacks.onSaveWebSelection(text, address, keptTitle(m_card, title), m_card.x + m_card.width + kBesideGap,
                                     m_card.y);
}

bool NativeCardView::keepWebImage(const QByteArray& bytes)
{
    return callbacks.onSaveWebImage &&
           callbacks.onSaveWebImage(bytes, m_card.x + m_card.width + kBesideGap, m_card.y);
}

void NativeCardView::dropWebSelection(const QString& text, const QString& address, const QString& title,
                                      QPoint screenPoint)
{
    const auto place = callbacks.onPlaceWebSelection ? callbacks.onPlaceWebSelection : callbacks.onSaveWebSelection;
    QGraphicsView* view = scene() && !scene()->views().isEmpty() ? scene()->views().constFirst() : nullptr;
    if (m_card.kind != CardKind::link || !place || !view)
        return;
    // Let go on the sidebar or the top strip (which lie over the canvas's edges) or outside the
    // window: no card. The canvas's own cards and pages count as the canvas.
    QWidget* canvas = view->viewport();
    QWidget* under = QApplication::widgetAt(screenPoint);
    if (!under || (under != canvas && !canvas->isAncestorOf(under)))
        return;
    const QPoint inViewport = canvas->mapFromGlobal(screenPoint);
    const QPointF at = NativeCanvasGeometry::toCanvas(view->mapToScene(inViewport));
    place(text, address, keptTitle(m_card, title), at.x() - 150, at.y() - 40);
}

void NativeCardView::keepHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                                         const std::optional<QString>& pageTitle)
{
    if (m_card.kind == CardKind::link && !images.isEmpty() && callbacks.onSaveHarvestedImages)
        callbacks.onSaveHarvestedImages(images, pageURL, pageTitle);
}

void NativeCardView::webImageNotKept(const QString& message)
{
    if (callbacks.onSaveWebImageFailed)
        callbacks.onSaveWebImageFailed(message);
}

void NativeCardView::webPageDidChangeZoom(double zoom)
{
    m_card.previewZoom = zoom;
    if (callbacks.onPreviewZoomChange)
        callbacks.onPreviewZoomChange(m_card.id, zoom);
}

}  // namespace tivorel
