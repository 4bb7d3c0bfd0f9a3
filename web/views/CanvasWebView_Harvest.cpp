// Picking pictures of the live page for the canvas: the page lists what it shows or announces,
// the candidates worth offering go into a picker, and the picked ones are handed to the card.
#include "web/views/CanvasWebView.h"

#include "store/capture/PageImageHarvest.h"
#include "web/views/ImageHarvestPanel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace tivorel {

namespace {

// Every picture the page shows or announces, as JSON: social preview images, pictures with their
// lazy and responsive variants (the largest candidate), and large background images. Read in a
// world of its own, so the page's scripts cannot answer for it.
const char kListPicturesScript[] = R"JS((function () {
  const list = [], seen = new Set();
  const absolute = (a) => { try { return new URL(a, document.baseURI).href; } catch (e) { return null; } };
  const best = (set) => {
    if (!set) return null;
    const re = /([^\s,][^\s]*)(?:\s+([\d.]+)([wx]))?\s*(?:,|$)/g;
    let m, choice = null, weight = -1;
    while ((m = re.exec(set)) !== null) {
      if (m[0] === '') { re.lastIndex++; continue; }
      const address = m[1].replace(/,+$/, '');
      const w = m[2] ? (m[3] === 'x' ? parseFloat(m[2]) * 1000 : parseFloat(m[2])) : 1;
      if (w >= weight) { weight = w; choice = address; }
    }
    return choice;
  };
  const add = (address, w, h, label, rw, rh) => {
    if (!address) return;
    const url = absolute(String(address).trim());
    if (!url || seen.has(url)) return;
    seen.add(url);
    list.push({url: url, w: Math.round(w || 0), h: Math.round(h || 0),
               alt: String(label || '').trim().slice(0, 120), rw: Math.round(rw || 0), rh: Math.round(rh || 0)});
  };
  document.querySelectorAll('meta[property="og:image"], meta[name="twitter:image"]')
    .forEach((m) => add(m.getAttribute('content'), 0, 0, '', 0, 0));
  document.querySelectorAll('img').forEach((img) => {
    const lazy = ['data-src', 'data-original', 'data-lazy-src', 'data-url']
      .map((n) => img.getAttribute(n)).find((v) => v) || null;
    const set = best(img.getAttribute('srcset')) || best(img.getAttribute('data-srcset'));
    let pictureChoice = null;
    const picture = img.closest('picture');
    if (picture) picture.querySelectorAll('source').forEach((s) => {
      const c = best(s.getAttribute('srcset')) || best(s.getAttribute('data-srcset'));
      if (c) pictureChoice = c;
    });
    const chosen = pictureChoice || set || lazy || img.currentSrc || img.src;
    const natural = img.complete && img.naturalWidth > 0 && absolute(chosen) === img.currentSrc;
    const r = img.getBoundingClientRect();
    add(chosen, natural ? img.naturalWidth : 0, natural ? img.naturalHeight : 0, img.alt, r.width, r.height);
  });
  const boxes = document.querySelectorAll('div,section,figure,a,span,li,header');
  for (let i = 0; i < boxes.length && i < 4000; i++) {
    const r = boxes[i].getBoundingClientRect();
    if (r.width < 200 || r.height < 150) continue;
    const m = /url\(\s*['"]?([^'")]+)['"]?\s*\)/.exec(getComputedStyle(boxes[i]).backgroundImage || '');
    if (m) add(m[1], 0, 0, boxes[i].getAttribute('aria-label'), r.width, r.height);
  }
  return JSON.stringify(list);
})())JS";

}  // namespace

void CanvasWebView::showImageHarvest(QWidget* anchor)
{
    QPointer<QWidget> anchorAt(anchor);
    QPointer<CanvasWebView> self(this);
    listHarvestCandidates([self, anchorAt]() -> std::optional<QRect> {
        if (!anchorAt || anchorAt == self)
            return std::nullopt;
        return QRect(anchorAt->mapToGlobal(QPoint(0, 0)), anchorAt->size());
    });
}

void CanvasWebView::showImageHarvestUnder(QRect screenAnchor)
{
    listHarvestCandidates([screenAnchor]() -> std::optional<QRect> { return screenAnchor; });
}

void CanvasWebView::listHarvestCandidates(std::function<std::optional<QRect>()> anchor)
{
    // Asked again while it is open, the picker closes.
    if (m_harvestWindow) {
        m_harvestWindow->close();
        return;
    }
    if (!onSaveHarvestedImages)
        return;
    QPointer<CanvasWebView> self(this);
    m_page->runJavaScript(QString::fromLatin1(kListPicturesScript), QWebEngineScript::ApplicationWorld,
                          [self, anchor = std::move(anchor)](const QVariant& result) {
                              if (!self || self->m_harvestWindow)
                                  return;
                              const QByteArray listing = result.typeId() == QMetaType::QString
                                                             ? result.toString().toUtf8()
                                                             : QByteArrayLiteral("[]");
                              self->openHarvest(PageImageHarvest::candidates(listing), anchor());
                          });
}

void CanvasWebView::openHarvest(const QList<HarvestedImage>& images, std::optional<QRect> anchor)
{
    const QUrl pageURL = url();
    const QString pageTitle = title();
    // A window of its own, not a child: the page's watch over its children's keys and pointer
    // is not the picker's. The page closes it when it goes.
    auto* window = new QWidget(nullptr, Qt::Popup);
    window->setObjectName(QStringLiteral("imageHarvestWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* fetcher = new WebImageFetcher(pageURL, window);
    auto* panel = new ImageHarvestPanel(images, fetcher, window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    QPointer<CanvasWebView> self(this);
    panel->onAdd = [self, pageURL, pageTitle](const QList<HarvestedImageData>& picked) {
        if (!self || picked.isEmpty() || !self->onSaveHarvestedImages)
            return;
        self->onSaveHarvestedImages(picked, pageURL.toString(),
                                    pageTitle.isEmpty() ? std::nullopt : std::optional(pageTitle));
    };
    QPointer<QWidget> weakWindow(window);
    panel->onClose = [weakWindow] {
        if (weakWindow)
            weakWindow->close();
    };
    m_harvestWindow = window;
    m_harvestPanel = panel;
    // Below what it was opened from, its right edges lined up, kept on the screen.
    QPoint at = anchor ? QPoint(anchor->x() + anchor->width() - ImageHarvestPanel::panelWidth, anchor->bottom() + 1)
                       : mapToGlobal(QPoint(std::max(0, width() - ImageHarvestPanel::panelWidth - 12), 12));
    const QScreen* screen = anchor ? QGuiApplication::screenAt(anchor->center()) : nullptr;
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - ImageHarvestPanel::panelWidth)));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - ImageHarvestPanel::panelHeight)));
    }
    window->move(at);
    window->show();
}

ImageHarvestPanel* CanvasWebView::harvestPanel() const
{
    return m_harvestPanel;
}

}  // namespace tivorel
