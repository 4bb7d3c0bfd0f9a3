#include "canvas/host/NativeCanvasController.h"

#include "canvas/host/NativeCanvasGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace tivorel {

NativeCanvasController::NativeCanvasController(NativeCanvasViewInterface& view)
    : m_view(view)
{
}

void NativeCanvasController::zoomBy(double factor, QPointF viewPoint)
{
    const double current = m_view.magnification();
    const double target = NativeCanvasGeometry::clampMagnification(current * factor);
    if (std::abs(target - current) < 1e-9)
        return;
    m_view.setMagnification(target, viewPoint);
    if (onZoom)
        onZoom(m_view.magnification());
    m_view.publishViewport();
}

bool NativeCanvasController::wheel(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches == 0)
            return true;
        zoomBy(std::pow(wheelZoomStep, notches), event->position());
        return true;
    }
    // Touchpads give pixel deltas; mouse wheels give angles (120 per notch, about 3 lines).
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * 48.0;
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    if (delta.isNull())
        return true;
    m_view.panBy(delta);
    m_view.publishViewport();
    return true;
}

bool NativeCanvasController::nativeGesture(QNativeGestureEvent* event)
{
    if (event->gestureType() != Qt::ZoomNativeGesture)
        return false;
    const double delta = event->value();
    if (filledCardPinch && filledCardPinch(delta))
        return true;
    zoomBy(1.0 + delta, event->position());
    return true;
}

bool NativeCanvasController::mousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF p = m_view.mapToScene(event->position());
    if (m_view.hasCardAt(p))
        return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (onEmptyPress)
        onEmptyPress();
    if (onEmptyPressSelection)
        onEmptyPressSelection(shift);
    m_marqueeOrigin = p;
    m_marqueeAdds = shift;
    m_swept = false;
    return true;
}

bool NativeCanvasController::mouseDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF p = m_view.mapToScene(event->position());
    if (m_view.hasCardAt(p))
        return false;
    m_marqueeOrigin.reset();
    m_swept = false;
    if (onEmptyDoubleClick)
        onEmptyDoubleClick(p);
    return true;
}

bool NativeCanvasController::mouseMove(QMouseEvent* event)
{
    if (!m_marqueeOrigin)
        return false;
    const QPointF p = m_view.mapToScene(event->position());
    const QRectF rect = QRectF(*m_marqueeOrigin, p).normalized();
    // The slop is measured on screen, so a click stays a click at any zoom.
    const double m = NativeCanvasGeometry::flooredMagnification(m_view.magnification());
    if (std::max(rect.width(), rect.height()) * m <= clickSlop && !m_swept)
        return true;
    m_swept = true;
    m_view.showMarquee(rect);
    if (onMarquee)
        onMarquee(rect, m_marqueeAdds);
    return true;
}

bool NativeCanvasController::contextMenu(QPointF viewPoint, QPoint screenPoint)
{
    const QPointF p = m_view.mapToScene(viewPoint);
    if (m_view.hasCardAt(p) || !onEmptyContextMenu)
        return false;
    onEmptyContextMenu(p, screenPoint);
    return true;
}

bool NativeCanvasController::keyPress(QKeyEvent* event)
{
    const auto run = [](const auto& closure, auto... arguments) { return closure && closure(arguments...); };
    // The keypad flag says where a key sits, not what the person meant.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_C:
        // Only Ctrl+C itself: with Shift or Alt it is some other command.
        return modifiers == Qt::ControlModifier && run(onCopy);
    case Qt::Key_A:
        return modifiers == Qt::ControlModifier && run(onSelectAll);
    case Qt::Key_Space:
        return run(onSpace, event->isAutoRepeat());
    case Qt::Key_Down:
        return (modifiers & Qt::ControlModifier) && run(onQuickLook);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain && run(onReturn);
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return plain && run(onDelete);
    case Qt::Key_Left:
        return plain && run(onStep, -1);
    case Qt::Key_Right:
        return plain && run(onStep, 1);
    case Qt::Key_Escape:
        return plain && run(onEscape);
    default:
        return false;
    }
}

bool NativeCanvasController::mouseRelease(QMouseEvent* event)
{
    if (!m_marqueeOrigin || event->button() != Qt::LeftButton)
        return false;
    const bool clicked = !m_swept;
    m_swept = false;
    m_marqueeOrigin.reset();
    m_view.showMarquee(std::nullopt);
    if (clicked && onEmptyClickReleased)
        onEmptyClickReleased();
    return true;
}

}  // namespace tivorel
