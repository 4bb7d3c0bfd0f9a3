// The hover glance: pointing at a card drawn too small to read shows its title and a few
// facts beside it, with buttons to open it or zoom to it.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/CanvasGlanceLabel.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "platform/Timestamp.h"

#include <QLocale>
#include <QTimer>

namespace tivorel {

namespace {
constexpr double kEdge = 8;
constexpr int kFadeInMs = 120;
constexpr int kFadeOutMs = 100;
constexpr int kHideDelayMs = 250;

QString detailOf(const VelmCard& card)
{
    if (card.kind == CardKind::link)
        return card.lastPreviewURL.value_or(card.body);
    const QStringList lines = card.body.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString detail = lines.size() > 1 ? lines[1].trimmed() : QString();
    if (detail.size() > 80)
        detail = detail.left(79) + QChar(0x2026);
    return detail;
}
}  // namespace

void NativeCanvasDocument::glanceHover(const QUuid& id, bool inside)
{
    if (!inside) {
        if (m_glanceLabelCardID == id)
            hideGlanceLabel(false);
        return;
    }
    NativeCardView* view = m_cardViews.value(id);
    if (!view || !view->isGlancing() || !m_scroll)
        return;
    if (m_glanceLabelRemoval)
        m_glanceLabelRemoval->stop();
    if (!m_glanceLabel) {
        m_glanceLabel = new CanvasGlanceLabel(m_scroll->viewport());
        m_glanceLabel->setAlpha(0);
        QPointer<NativeCanvasDocument> self(this);
        m_glanceLabel->onHover = [self](bool hovered) {
            if (!self)
                return;
            self->m_glanceLabelHovered = hovered;
            if (!hovered)
                self->hideGlanceLabel(false);
        };
    }
    const bool alreadyShowing = m_glanceLabelCardID == id && m_glanceLabel->alpha() > 0;
    m_glanceLabelCardID = id;
    m_glanceLabelViewport = qMakePair(m_scroll->unobscuredDocumentRect(), m_scroll->magnification());

    const VelmCard& card = view->card();
    const QString meta = QLocale().toString(toDateTime(card.createdAt).toLocalTime(), QLocale::ShortFormat);
    m_glanceLabel->show(view->glanceTitle(), detailOf(card), meta);

    QPointer<NativeCanvasDocument> self(this);
    m_glanceLabel->onOpen = [self, id] {
        if (!self)
            return;
        self->hideGlanceLabel(true);
        self->openOnDoubleClick(id);
    };
    m_glanceLabel->onZoom = [self, id] {
        if (!self)
            return;
        self->hideGlanceLabel(true);
        self->zoomToReadable(id);
    };
    m_glanceLabel->onMenu = [self, id](QWidget* anchor) {
        // The card's own menu, just below the button.
        if (self && anchor)
            self->showCardMenu(id, anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    };
    placeGlanceLabel(view);
    if (!alreadyShowing)
        m_glanceLabel->fadeTo(1.0, kFadeInMs);
}

void NativeCanvasDocument::zoomToReadable(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    if (!view || !m_scroll)
        return;
    const double m = NativeCanvasGeometry::clampMagnification(readableZoom);
    m_scroll->setMagnificationCentred(m, view->frame().center());
    // Reported as any zoom is: the zoom bar and the stored view follow, and the cards now in
    // view are built and drawn readable.
    if (m_scroll->onZoom)
        m_scroll->onZoom(m_scroll->magnification());
    m_scroll->publishViewport();
    flashAttention(id, 0);
}

void NativeCanvasDocument::placeGlanceLabel(NativeCardView* view)
{
    const QRectF card = m_scroll->mapFromScene(view->frame()).boundingRect();
    const QSize size = m_glanceLabel->size();
    const double w = size.width(), h = size.height();
    const double roomWidth = m_scroll->viewport()->width();
    // Centred on the card and kept inside the edges; the right edge wins when there is no room.
    const double x = std::min(std::max(card.center().x() - w / 2, kEdge), roomWidth - w - kEdge);
    const double above = card.top() - h - kEdge;
    const double y = above >= kEdge ? above : card.bottom() + kEdge;
    m_glanceLabel->setGeometry(QRect(int(std::lround(x)), int(std::lround(y)), int(w), int(h)));
}

void NativeCanvasDocument::hideGlanceLabel(bool now)
{
    if (!m_glanceLabel)
        return;
    if (!m_glanceLabelRemoval) {
        m_glanceLabelRemoval = new QTimer(this);
        m_glanceLabelRemoval->setSingleShot(true);
        connect(m_glanceLabelRemoval, &QTimer::timeout, this, [this] {
            if (!m_glanceLabel)
                return;
            // A waiting hide leaves the label while the pointer is over it.
            if (m_glanceLabelRemoval->property("patient").toBool() && m_glanceLabelHovered)
                return;
            QPointer<CanvasGlanceLabel> label = m_glanceLabel;
            m_glanceLabel.clear();
            m_glanceLabelCardID.reset();
            m_glanceLabelViewport.reset();
            m_glanceLabelHovered = false;
            label->onHover = {};
            label->fadeTo(0.0, kFadeOutMs, [label] {
                if (label)
                    label->deleteLater();
            });
        });
    }
    m_glanceLabelRemoval->setProperty("patient", !now);
    m_glanceLabelRemoval->start(now ? 0 : kHideDelayMs);
}

}  // namespace tivorel
