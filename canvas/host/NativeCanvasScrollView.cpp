#include "canvas/host/NativeCanvasScrollView.h"

#include "canvas/decorations/CanvasMinimapView.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasSurface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QLinearGradient>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

namespace tivorel {

namespace geo = NativeCanvasGeometry;

namespace {

enum class BandSide { top, left, right };

// A soft band that fades the canvas out under the window's chrome. It never takes the mouse,
// so the canvas under it stays usable.
class CanvasEdgeBand final : public QWidget
{
public:
    CanvasEdgeBand(BandSide side, std::function<QColor()> ground, QWidget* parent)
        : QWidget(parent)
        , m_side(side)
        , m_ground(std::move(ground))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(side == BandSide::top ? QStringLiteral("canvasEdgeTop")
                                            : side == BandSide::left ? QStringLiteral("canvasEdgeLeft")
                                                                     : QStringLiteral("canvasEdgeRight"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor opaque = m_ground();
        QColor clear = opaque;
        clear.setAlpha(0);
        const QRectF r = rect();
        // Opaque at the window's edge, clear towards the middle of the canvas.
        QLinearGradient g = m_side == BandSide::top    ? QLinearGradient(r.topLeft(), r.bottomLeft())
                            : m_side == BandSide::left ? QLinearGradient(r.topLeft(), r.topRight())
                                                       : QLinearGradient(r.topRight(), r.topLeft());
        g.setColorAt(0, opaque);
        g.setColorAt(1, clear);
        p.fillRect(r, g);
    }

private:
    BandSide m_side;
    std::function<QColor()> m_ground;
};

}  // namespace

NativeCanvasScrollView::NativeCanvasScrollView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
    , m_controller(*this)
{
    setObjectName(QStringLiteral("canvasScrollView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSceneRect(0, 0, geo::extent, geo::extent);
    setDragMode(QGraphicsView::NoDrag);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setAcceptDrops(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);

    m_controller.onZoom = [this](double m) {
        if (onZoom)
            onZoom(m);
    };
    m_controller.filledCardPinch = [this](double d) { return filledCardPinch && filledCardPinch(d); };

    auto ground = [this] { return m_surface ? m_surface->groundColor() : palette().color(QPalette::Base); };
    for (BandSide side : {BandSide::top, BandSide::left, BandSide::right})
        m_bands.append(new CanvasEdgeBand(side, ground, this));
    layoutEdgeBands();
}

NativeCanvasScrollView::~NativeCanvasScrollView() = default;

QList<QWidget*> NativeCanvasScrollView::edgeBands() const { return m_bands; }

void NativeCanvasScrollView::refreshAppearance()
{
    viewport()->update();
    // The bands take the ground's colour when they paint.
    for (QWidget* band : std::as_const(m_bands))
        band->update();
    if (m_minimap)
        m_minimap->update();
}

void NativeCanvasScrollView::layoutEdgeBands()
{
    const double w = width();
    const double h = height();
    const QRect wanted[] = {
        QRect(0, 0, int(w), int(topBand)),
        QRect(0, int(topBand), int(sideBand), int(std::max(0.0, h - topBand))),
        QRect(int(w - sideBand), int(topBand), int(sideBand), int(std::max(0.0, h - topBand))),
    };
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i]->geometry() != wanted[i])
            m_bands[i]->setGeometry(wanted[i]);
        m_bands[i]->raise();
    }
    // The minimap stays in front of the soft edges.
    if (m_minimap)
        m_minimap->raise();
}

void NativeCanvasScrollView::setChromeInsets(const QMarginsF& insets)
{
    const QMarginsF old = m_chromeInsets;
    const bool same = std::abs(old.left() - insets.left()) < 0.5 && std::abs(old.top() - insets.top()) < 0.5
        && std::abs(old.right() - insets.right()) < 0.5 && std::abs(old.bottom() - insets.bottom()) < 0.5;
    if (same)
        return;
    m_chromeInsets = insets;
    layoutMinimap();
    publishViewport();
}

QRectF NativeCanvasScrollView::visibleDocumentRect() const
{
    const double m = geo::flooredMagnification(magnification());
    const QPointF o = visibleOrigin();
    return {o.x(), o.y(), viewport()->width() / m, viewport()->height() / m};
}

QRectF NativeCanvasScrollView::unobscuredDocumentRect() const
{
    return geo::unobscuredRect(visibleDocumentRect(), m_chromeInsets, m_topReserve, magnification());
}

QPointF NativeCanvasScrollView::visibleOrigin() const
{
    return QGraphicsView::mapToScene(QPoint(0, 0));
}

void NativeCanvasScrollView::setVisibleOrigin(QPointF topLeft)
{
    const double m = magnification();
    horizontalScrollBar()->setValue(int(std::lround(topLeft.x() * m)));
    verticalScrollBar()->setValue(int(std::lround(topLeft.y() * m)));
}

void NativeCanvasScrollView::showCanvas(QPointF centre)
{
    const QPointF o = geo::visibleOriginCentring(centre, unobscuredDocumentRect(), m_chromeInsets, m_topReserve,
                                                 magnification());
    setVisibleOrigin(o);
}

void NativeCanvasScrollView::setMagnificationCentred(double target, QPointF centre)
{
    setTransform(QTransform::fromScale(geo::clampMagnification(target), geo::clampMagnification(target)));
    showCanvas(centre);
}

void NativeCanvasScrollView::publishViewport()
{
    const QRectF viewport = unobscuredDocumentRect();
    if (onViewport)
        onViewport(viewport);
    if (!m_minimap || m_minimap->isHidden())
        return;
    if (m_minimap->viewport() != viewport)
        m_minimap->wake();
    m_minimap->setViewport(viewport);
}

// ---- Minimap ------------------------------------------------------------------------------------

void NativeCanvasScrollView::setMinimapVisible(bool visible)
{
    if (m_minimap && m_minimap->isVisible() == visible)
        return;
    if (!m_minimap) {
        if (!visible)
            return;
        m_minimap = new CanvasMinimapView(this);
        QPointer<NativeCanvasScrollView> self(this);
        m_minimap->onCentre = [self](QPointF documentPoint) {
            if (!self)
                return;
            self->showCanvas(documentPoint);
            self->publishViewport();
        };
    }
    if (visible) {
        m_minimap->setViewport(unobscuredDocumentRect());
        layoutMinimap();
        m_minimap->raise();
    }
    m_minimap->reveal(visible);
}

void NativeCanvasScrollView::layoutMinimap()
{
    if (!m_minimap)
        return;
    // Inside the right chrome by the paper's inset, stacked 8 points above the zoom bar that
    // sits 12 points inside the paper's lower right corner.
    constexpr double paperInset = 12;
    constexpr double zoomBarHeight = 28;
    constexpr double stackedGap = 8;
    const QSize size = CanvasMinimapView::mapSize;
    const double x = width() - m_chromeInsets.right() - paperInset - size.width();
    const double y = height() - (std::max(m_chromeInsets.bottom(), 0.0) + paperInset + zoomBarHeight + stackedGap)
        - size.height();
    m_minimap->setGeometry(QRect(QPoint(int(std::round(x)), int(std::round(y))), size));
}

QColor NativeCanvasScrollView::minimapColour(CardKind kind)
{
    switch (kind) {
    case CardKind::text:
        return QColor::fromRgbF(0.61f, 0.55f, 0.45f);
    case CardKind::link:
        return QColor::fromRgbF(0.33f, 0.52f, 0.76f);
    case CardKind::image:
        return QColor::fromRgbF(0.40f, 0.60f, 0.40f);
    case CardKind::file:
        return QColor::fromRgbF(0.85f, 0.44f, 0.28f);
    }
    return QColor::fromRgbF(0.61f, 0.55f, 0.45f);
}

void NativeCanvasScrollView::updateMinimap(const QList<VelmCard>& cards)
{
    if (!m_minimap || m_minimap->isHidden())
        return;
    QList<CanvasMinimapView::Entry> entries;
    entries.reserve(cards.size());
    for (const VelmCard& card : cards)
        entries.append({geo::documentRect(card), minimapColour(card.kind)});
    m_minimap->setEntries(entries);
}

std::optional<QPointF> NativeCanvasScrollView::canvasPointUnderPointer() const
{
    if (!window() || !window()->isActiveWindow())
        return std::nullopt;
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    const QRect bounds = viewport()->rect();
    if (!bounds.contains(local))
        return std::nullopt;
    const QRectF area(bounds.x() + m_chromeInsets.left(), bounds.y() + m_chromeInsets.top(),
                      bounds.width() - m_chromeInsets.left() - m_chromeInsets.right(),
                      bounds.height() - m_chromeInsets.top() - m_chromeInsets.bottom());
    if (area.width() > 0 && !area.contains(local))
        return std::nullopt;
    return geo::toCanvas(mapToScene(QPointF(local)));
}

bool NativeCanvasScrollView::acceptsDrop(const QMimeData* mime) const
{
    return onDrop && mime && canTakeDrop && canTakeDrop(mime);
}

QSizeF NativeCanvasScrollView::viewSize() const { return viewport()->size(); }

double NativeCanvasScrollView::magnification() const { return transform().m11(); }

void NativeCanvasScrollView::setMagnification(double target, QPointF viewPoint)
{
    const QPointF anchor = mapToScene(viewPoint);
    const double m = geo::clampMagnification(target);
    setTransform(QTransform::fromScale(m, m));
    setVisibleOrigin(anchor - viewPoint / m);
}

void NativeCanvasScrollView::panBy(QPointF delta)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(delta.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(delta.y())));
}

QPointF NativeCanvasScrollView::mapToScene(QPointF viewPoint) const
{
    const double m = geo::flooredMagnification(magnification());
    return visibleOrigin() + viewPoint / m;
}

bool NativeCanvasScrollView::hasCardAt(QPointF scenePoint) const { return cardAt && cardAt(scenePoint); }

void NativeCanvasScrollView::showMarquee(std::optional<QRectF> sceneRect)
{
    if (!sceneRect) {
        if (m_marquee) {
            scene()->removeItem(m_marquee);
            delete m_marquee;
            m_marquee = nullptr;
        }
        return;
    }
    if (!m_marquee) {
        m_marquee = new QGraphicsRectItem;
        QColor edge = palette().color(QPalette::Highlight);
        QColor fill = edge;
        fill.setAlphaF(0.12f);
        QPen pen(edge, 1);
        pen.setCosmetic(true);
        m_marquee->setPen(pen);
        m_marquee->setBrush(fill);
        m_marquee->setZValue(1e9);
        scene()->addItem(m_marquee);
    }
    m_marquee->setRect(*sceneRect);
}

void NativeCanvasScrollView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (m_surface)
        m_surface->paint(*painter, rect);
    else
        QGraphicsView::drawBackground(painter, rect);
}

bool NativeCanvasScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture
        && m_controller.nativeGesture(static_cast<QNativeGestureEvent*>(event)))
        return true;
    return QGraphicsView::viewportEvent(event);
}

void NativeCanvasScrollView::wheelEvent(QWheelEvent* event)
{
    if (cardWheel && cardWheel(mapToScene(event->position().toPoint()), *event)) {
        event->accept();
        return;
    }
    if (m_controller.wheel(event))
        event->accept();
    else
        QGraphicsView::wheelEvent(event);
}

void NativeCanvasScrollView::mousePressEvent(QMouseEvent* event)
{
    if (m_controller.mousePress(event)) {
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void NativeCanvasScrollView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_controller.mouseDoubleClick(event)) {
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void NativeCanvasScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_controller.mouseMove(event)) {
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void NativeCanvasScrollView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_controller.contextMenu(event->pos(), event->globalPos())) {
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

void NativeCanvasScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_controller.mouseRelease(event)) {
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void NativeCanvasScrollView::resizeEvent(QResizeEvent* event)
{
    // A resize never moves the canvas: the document point at the top left stays put.
    const QPointF origin = visibleOrigin();
    QGraphicsView::resizeEvent(event);
    setVisibleOrigin(origin);
    layoutEdgeBands();
    layoutMinimap();
    publishViewport();
}

void NativeCanvasScrollView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
}

void NativeCanvasScrollView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NativeCanvasScrollView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NativeCanvasScrollView::dropEvent(QDropEvent* event)
{
    if (!onDrop) {
        event->ignore();
        return;
    }
    const QPointF canvasPoint = geo::toCanvas(mapToScene(event->position()));
    if (onDrop(event->mimeData(), canvasPoint))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace tivorel
