#pragma once

#include "canvas/host/NativeCanvasController.h"
#include "store/records/VelmCard.h"

#include <QGraphicsView>
#include <QMarginsF>
#include <QPointer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsRectItem;
class QMimeData;

namespace tivorel {

class CanvasMinimapView;
class NativeCanvasSurface;

// The view onto the canvas: a thin QGraphicsView over the canvas document. Zoom is its
// transform, limited to 0.1 … 2.5; scroll bars are never shown, the wheel pans, and Ctrl-wheel
// and pinches zoom. Input goes to a NativeCanvasController; presses on cards go to the cards.
//
// `chromeInsets` (view points) say how far the window's chrome covers the view; what every
// canvas feature means by "the visible part of the canvas" is `unobscuredDocumentRect()`.
class NativeCanvasScrollView final : public QGraphicsView, public NativeCanvasViewInterface
{
    Q_OBJECT

public:
    // Width of the left and right soft edges, and the height of the top one.
    static constexpr double sideBand = 56;
    static constexpr double topBand = 66;

    explicit NativeCanvasScrollView(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~NativeCanvasScrollView() override;

    NativeCanvasController& controller() { return m_controller; }

    // Closures the host sets. A drop answers whether it was taken.
    std::function<bool(const QMimeData*, QPointF canvasPoint)> onDrop;
    // Whether onDrop can take what a drag carries; a drag it cannot take is refused on entry,
    // so nothing is accepted and then dropped on the floor.
    std::function<bool(const QMimeData*)> canTakeDrop;
    std::function<void(double)> onZoom;
    std::function<void(const QRectF& unobscuredDocumentRect)> onViewport;
    // A card filling the canvas takes pinches for its contents.
    std::function<bool(double)> filledCardPinch;
    // A card under the pointer may take a wheel step for its own contents (a picture being
    // looked at zooms and pans); true when it did.
    std::function<bool(QPointF scenePoint, const QWheelEvent&)> cardWheel;
    std::function<bool(QPointF)> cardAt;

    QMarginsF chromeInsets() const { return m_chromeInsets; }
    // Changes under half a point on every side are ignored; others re-apply without moving the canvas.
    void setChromeInsets(const QMarginsF& insets);
    double topReserve() const { return m_topReserve; }
    void setTopReserve(double reserve) { m_topReserve = reserve; }

    QRectF visibleDocumentRect() const;
    QRectF unobscuredDocumentRect() const;
    // Scrolls, without animation, so that the document point lies in the middle of the
    // unobscured area. Reports nothing; callers publish the viewport.
    void showCanvas(QPointF documentCentre);
    // The document point at the visible area's top left.
    QPointF visibleOrigin() const;
    void setVisibleOrigin(QPointF documentTopLeft);
    // Sets the zoom keeping the middle of the unobscured area where it is.
    void setMagnificationCentred(double magnification, QPointF documentCentre);
    void publishViewport() override;
    // The canvas point under the mouse, when the window is active and the pointer is over the
    // part of the canvas the chrome leaves uncovered.
    std::optional<QPointF> canvasPointUnderPointer() const;

    // A drag is welcome exactly when the host takes drops and can take this one.
    bool acceptsDrop(const QMimeData* mime) const;

    // NativeCanvasViewInterface.
    QSizeF viewSize() const override;
    double magnification() const override;
    void setMagnification(double magnification, QPointF viewPoint) override;
    void panBy(QPointF viewDelta) override;
    QPointF mapToScene(QPointF viewPoint) const override;
    bool hasCardAt(QPointF scenePoint) const override;
    void showMarquee(std::optional<QRectF> sceneRect) override;

    void setSurface(NativeCanvasSurface* surface) { m_surface = surface; }
    QList<QWidget*> edgeBands() const;
    // The look changed: the ground, the soft edges and the minimap are painted again.
    void refreshAppearance();

    // The minimap in the lower right corner, above the zoom bar. It is attached on its first
    // showing; while hidden its entries are not rebuilt.
    void setMinimapVisible(bool visible);
    void updateMinimap(const QList<VelmCard>& cards);
    void layoutMinimap();
    CanvasMinimapView* minimap() const { return m_minimap; }
    static QColor minimapColour(CardKind kind);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layoutEdgeBands();

    NativeCanvasController m_controller;
    NativeCanvasSurface* m_surface = nullptr;
    QMarginsF m_chromeInsets;
    double m_topReserve = 0;
    QGraphicsRectItem* m_marquee = nullptr;
    QList<QWidget*> m_bands;
    CanvasMinimapView* m_minimap = nullptr;
};

}  // namespace tivorel
