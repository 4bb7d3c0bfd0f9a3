#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

namespace tivorel {

// What the pointer logic needs of the canvas view: its size, its zoom and pan, and the
// mapping to scene (document) points. The real view is the canvas scroll view; tests give a
// plain object, so drag, zoom and marquee logic run without a window.
class NativeCanvasViewInterface
{
public:
    virtual ~NativeCanvasViewInterface() = default;

    virtual QSizeF viewSize() const = 0;
    virtual double magnification() const = 0;
    // Zooms so that the scene point under `viewPoint` stays under it.
    virtual void setMagnification(double magnification, QPointF viewPoint) = 0;
    // Moves the view's content by a distance in view points (positive x shows what lies left).
    virtual void panBy(QPointF viewDelta) = 0;
    virtual QPointF mapToScene(QPointF viewPoint) const = 0;
    // Whether a card takes presses at this scene point (the card handles them itself).
    virtual bool hasCardAt(QPointF scenePoint) const = 0;
    // Shows or hides the selection marquee, a scene rectangle.
    virtual void showMarquee(std::optional<QRectF> sceneRect) = 0;
    // Reports the viewport after the view moved.
    virtual void publishViewport() = 0;
};

// The canvas's pointer logic: the wheel pans (Ctrl-wheel zooms), pinches zoom, and presses on
// empty canvas clear the active card, start a marquee or, on a double click, make a text card;
// a context-menu request there asks for the canvas's menu. Presses on cards are left to the cards. Each handler answers true when it took the event.
class NativeCanvasController final
{
public:
    // A press that moves no more than this is still a click.
    static constexpr double clickSlop = 3;
    // Ctrl-wheel: one notch (120 units of angle) zooms by this factor.
    static constexpr double wheelZoomStep = 1.1;

    explicit NativeCanvasController(NativeCanvasViewInterface& view);

    // What the canvas does with the outcome. Unset closures are skipped.
    std::function<void()> onEmptyPress;                          // activate none, release text focus
    std::function<void(bool shift)> onEmptyPressSelection;       // clear the multi-selection unless shift
    std::function<void(QPointF scenePoint)> onEmptyDoubleClick;  // a new text card there
    std::function<void(const QRectF& sceneRect, bool adding)> onMarquee;
    std::function<void()> onEmptyClickReleased;                  // a click that swept nothing
    // The canvas's own menu, asked for on empty canvas at a scene point, shown at a screen point.
    std::function<void(QPointF scenePoint, QPoint screenPoint)> onEmptyContextMenu;
    std::function<void(double magnification)> onZoom;
    // A card filling the canvas takes pinches for its own contents; true when it did.
    std::function<bool(double delta)> filledCardPinch;

    // The keys that reach the canvas itself, once no card takes them. Each answers whether it
    // used the key; a key nobody uses goes on to the view's default handling.
    std::function<bool()> onSelectAll;              // Ctrl+A: every shown card of the canvas
    std::function<bool()> onCopy;                   // Ctrl+C: the filling or active card's content
    std::function<bool(bool autoRepeat)> onSpace;   // open the picked or active cards
    std::function<bool()> onQuickLook;              // Ctrl+Down: the active card's file or page
    std::function<bool()> onReturn;                 // edit or rename the active card
    std::function<bool()> onDelete;                 // Delete and Backspace
    std::function<bool(int step)> onStep;           // Left and Right: the neighbouring picture
    std::function<bool()> onEscape;                 // step out of whatever is in hand

    bool wheel(QWheelEvent* event);
    bool nativeGesture(QNativeGestureEvent* event);
    bool mousePress(QMouseEvent* event);
    bool mouseDoubleClick(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    // A context-menu request at a view point; empty canvas takes it, a card keeps its own.
    bool contextMenu(QPointF viewPoint, QPoint screenPoint);
    // A key press on the canvas; true when one of the key closures used it.
    bool keyPress(QKeyEvent* event);

    // Zooms by a factor around a view point, within the canvas's limits.
    void zoomBy(double factor, QPointF viewPoint);

    bool isMarqueePressed() const { return m_marqueeOrigin.has_value(); }
    bool sweptSomething() const { return m_swept; }

private:
    NativeCanvasViewInterface& m_view;
    std::optional<QPointF> m_marqueeOrigin;
    bool m_marqueeAdds = false;
    bool m_swept = false;
};

}  // namespace tivorel
