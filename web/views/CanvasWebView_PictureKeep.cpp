// The keep button over a picture of the live page: the pointer rests on a picture drawn large
// enough, a button appears over its top right corner, and a click keeps the picture as a card
// through the same path as the page menu's item.
#include "web/views/CanvasWebView.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "web/views/WebImageKeepSites.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

// The picture element under a point of the page (in CSS pixels): its address and its box in
// the page's viewport. Read in a world of its own, so the page's scripts cannot answer for it.
const char kPictureAtPointScript[] = R"JS((function (x, y) {
  const e = document.elementFromPoint(x, y);
  if (!e || e.tagName !== 'IMG') return null;
  const url = e.currentSrc || e.src;
  if (!url) return null;
  const r = e.getBoundingClientRect();
  return {url: url, x: r.left, y: r.top, w: r.width, h: r.height};
})(%1, %2))JS";

constexpr int kButtonInset = 8;
constexpr int kSavedShownMs = 1100;
constexpr int kFailedShownMs = 2200;

}  // namespace

void CanvasWebView::pointerRestsAt(QPoint at)
{
    m_restPoint = at;
    if (!m_pointerRest) {
        m_pointerRest = new QTimer(this);
        m_pointerRest->setSingleShot(true);
        m_pointerRest->setInterval(keepButtonRestMs);
        connect(m_pointerRest, &QTimer::timeout, this, [this] { lookForPictureAt(m_restPoint); });
    }
    m_pointerRest->start();
}

void CanvasWebView::lookForPictureAt(QPoint at)
{
    if (!onSaveImage || !isVisible())
        return;
    if (!keepButtonMayShow()) {
        m_pictureUnderPointer = false;
        scheduleKeepButtonRemoval(false);
        return;
    }
    const double smallest =
        WebImageKeepSites::smallestDrawnSide(canvasMagnification ? canvasMagnification() : 1.0);
    const double zoom = std::max(0.01, pageZoom());
    const QPoint inView = at - m_view->geometry().topLeft();
    const QString script = QString::fromLatin1(kPictureAtPointScript)
                               .arg(inView.x() / zoom, 0, 'f', 1)
                               .arg(inView.y() / zoom, 0, 'f', 1);
    QPointer<CanvasWebView> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, zoom, smallest](const QVariant& result) {
        if (!self)
            return;
        const QVariantMap found = result.toMap();
        const QUrl picture(found.value(QStringLiteral("url")).toString());
        // The box as drawn in this view: the page's zoom applied.
        const QRect drawn = QRectF(found.value(QStringLiteral("x")).toDouble() * zoom,
                                   found.value(QStringLiteral("y")).toDouble() * zoom,
                                   found.value(QStringLiteral("w")).toDouble() * zoom,
                                   found.value(QStringLiteral("h")).toDouble() * zoom)
                                .toAlignedRect()
                                .translated(self->m_view->geometry().topLeft());
        // The page may have been switched off meanwhile.
        const bool worthKeeping = picture.isValid() && !picture.isEmpty() && drawn.width() >= smallest &&
                                  drawn.height() >= smallest && self->keepButtonMayShow();
        self->m_pictureUnderPointer = worthKeeping;
        if (worthKeeping)
            self->presentKeepButton(picture, drawn);
        else
            self->scheduleKeepButtonRemoval(false);
    });
}

void CanvasWebView::presentKeepButton(const QUrl& picture, const QRect& drawn)
{
    if (m_keepRemoval)
        m_keepRemoval->stop();
    if (!m_keepButton) {
        m_keepButton = new QPushButton(this);
        m_keepButton->setObjectName(QStringLiteral("imageKeepButton"));
        m_keepButton->setCursor(Qt::PointingHandCursor);
        connect(m_keepButton, &QPushButton::clicked, this, [this] {
            if (m_keepPhase == KeepPhase::saving || m_keepPicture.isEmpty())
                return;
            setKeepPhase(KeepPhase::saving);
            QPointer<CanvasWebView> self(this);
            saveImage(m_keepPicture, [self](bool kept) {
                if (!self)
                    return;
                self->setKeepPhase(kept ? KeepPhase::saved : KeepPhase::failed);
                // The outcome stays a moment, then the button is ready again or, with the
                // pointer gone from the picture, goes.
                QTimer::singleShot(kept ? kSavedShownMs : kFailedShownMs, self, [self] {
                    if (!self || self->m_keepPhase == KeepPhase::saving)
                        return;
                    self->setKeepPhase(KeepPhase::ready);
                    if (!self->m_pictureUnderPointer)
                        self->scheduleKeepButtonRemoval(false);
                });
            });
        });
    }
    if (picture != m_keepPicture && m_keepPhase != KeepPhase::saving)
        setKeepPhase(KeepPhase::ready);
    else
        setKeepPhase(m_keepPhase);
    m_keepPicture = picture;
    if (onSaveHarvestedImages && !m_pickMoreButton) {
        m_pickMoreButton = new QPushButton(QStringLiteral("▾"), this);
        m_pickMoreButton->setObjectName(QStringLiteral("imageKeepPickMore"));
        m_pickMoreButton->setCursor(Qt::PointingHandCursor);
        m_pickMoreButton->setToolTip(L(QStringLiteral("挑图片放到画布")));
        connect(m_pickMoreButton, &QPushButton::clicked, this, [this] { showImageHarvest(m_pickMoreButton); });
    }
    const bool offersMore = onSaveHarvestedImages && m_pickMoreButton;
    const QSize size = m_keepButton->sizeHint();
    const QSize moreSize = offersMore ? QSize(size.height(), size.height()) : QSize(0, 0);
    const int wholeWidth = size.width() + moreSize.width();
    const QRect area = drawn.intersected(rect());
    const int x = std::clamp(area.right() + 1 - kButtonInset - wholeWidth, 0, std::max(0, width() - wholeWidth));
    const int y = std::clamp(area.top() + kButtonInset, 0, std::max(0, height() - size.height()));
    m_keepButton->setGeometry(QRect(QPoint(x, y), size));
    m_keepButton->show();
    m_keepButton->raise();
    if (m_pickMoreButton) {
        m_pickMoreButton->setGeometry(QRect(QPoint(x + size.width(), y), moreSize));
        m_pickMoreButton->setVisible(offersMore);
        m_pickMoreButton->raise();
    }
}

void CanvasWebView::setKeepPhase(KeepPhase phase)
{
    m_keepPhase = phase;
    if (!m_keepButton)
        return;
    switch (phase) {
    case KeepPhase::ready: m_keepButton->setText(L(QStringLiteral("存到画布"))); break;
    case KeepPhase::saving: m_keepButton->setText(L(QStringLiteral("正在存…"))); break;
    case KeepPhase::saved: m_keepButton->setText(L(QStringLiteral("已存"))); break;
    case KeepPhase::failed: m_keepButton->setText(L(QStringLiteral("没存上"))); break;
    }
    m_keepButton->resize(m_keepButton->sizeHint());
}

void CanvasWebView::scheduleKeepButtonRemoval(bool atOnce)
{
    if (!m_keepButton)
        return;
    if (!m_keepRemoval) {
        m_keepRemoval = new QTimer(this);
        m_keepRemoval->setSingleShot(true);
        connect(m_keepRemoval, &QTimer::timeout, this, [this] {
            // A button that is saving or showing its success stays; so does one under the pointer.
            if (!m_keepButton || m_pictureUnderPointer || m_keepButton->underMouse() ||
                (m_pickMoreButton && m_pickMoreButton->underMouse()) ||
                m_keepPhase == KeepPhase::saving || m_keepPhase == KeepPhase::saved)
                return;
            m_keepButton->hide();
            if (m_pickMoreButton)
                m_pickMoreButton->hide();
            m_keepPicture = QUrl();
            m_keepPhase = KeepPhase::ready;
        });
    }
    if (atOnce) {
        m_pictureUnderPointer = false;
        m_keepRemoval->start(0);
    } else if (!m_keepRemoval->isActive()) {
        m_keepRemoval->start(keepButtonRemovalMs);
    }
}

void CanvasWebView::setKeepSitePreferences(Preferences* preferences)
{
    m_keepSitePreferences = preferences;
}

std::optional<QString> CanvasWebView::pageSite() const
{
    return WebImageKeepSites::site(url().host());
}

bool CanvasWebView::keepButtonMayShow() const
{
    return !m_keepSitePreferences || WebImageKeepSites::mayShow(pageSite(), *m_keepSitePreferences);
}

std::optional<QString> CanvasWebView::siteKeepTitle() const
{
    const std::optional<QString> site = pageSite();
    if (!onSaveImage || !m_keepSitePreferences || !site)
        return std::nullopt;
    return WebImageKeepSites::isOff(*site, *m_keepSitePreferences) ? L("在 %@ 上显示「存到画布」", *site)
                                                                    : L("在 %@ 上不显示「存到画布」", *site);
}

void CanvasWebView::toggleSiteKeep()
{
    const std::optional<QString> site = pageSite();
    if (!site || !m_keepSitePreferences)
        return;
    const bool wasOff = WebImageKeepSites::isOff(*site, *m_keepSitePreferences);
    WebImageKeepSites::setOff(*site, !wasOff, *m_keepSitePreferences);
    if (!wasOff)
        dropKeepButtonNow();
}

void CanvasWebView::dropKeepButtonNow()
{
    if (m_pointerRest)
        m_pointerRest->stop();
    if (m_keepRemoval)
        m_keepRemoval->stop();
    m_pictureUnderPointer = false;
    if (!m_keepButton)
        return;
    m_keepButton->hide();
    if (m_pickMoreButton)
        m_pickMoreButton->hide();
    m_keepPicture = QUrl();
    m_keepPhase = KeepPhase::ready;
}

}  // namespace tivorel
