#include "store/layout/CanvasMovingState.h"

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {
// Magnification changes at or below this are rounding noise, not zooming.
constexpr double kZoomNoise = 0.0005;
constexpr double kZoomWeight = 40;
constexpr double kSmallestMagnification = 0.05;
}  // namespace

CanvasMovingState::CanvasMovingState(QObject* parent)
    : QObject(parent)
{
    // The timer belongs to this object, so it can never fire after the object is gone.
    m_resting.setSingleShot(true);
    m_resting.setInterval(kRestMilliseconds);
    connect(&m_resting, &QTimer::timeout, this, &CanvasMovingState::rest);
}

void CanvasMovingState::noteViewport(double x, double y, double magnification, Timestamp now)
{
    const Viewport current{x, y, magnification};
    if (!m_last) {
        m_last = current;
        return;
    }
    const Viewport previous = *m_last;
    m_last = current;

    // Panned distance in screen points, plus a term for zooming.
    double score = std::hypot((x - previous.x) * magnification, (y - previous.y) * magnification);
    const double zoomChange = std::abs(magnification - previous.magnification);
    if (zoomChange > kZoomNoise)
        score += kZoomWeight * zoomChange / std::max(previous.magnification, kSmallestMagnification);

    // Slow drift never adds up, because the last viewport moves on with every call.
    if (score <= kIgnoredScore)
        return;
    if (m_isMoving) {
        noteMoved();
        return;
    }
    if (!m_firstTravel || now - *m_firstTravel > kBurstSeconds) {
        m_firstTravel = now;
        m_travelled = score;
    } else {
        m_travelled += score;
    }
    if (m_travelled >= kMovementScore) {
        m_travelled = 0;
        m_firstTravel.reset();
        noteMoved();
    }
}

void CanvasMovingState::noteMoved()
{
    if (!m_isMoving) {
        m_isMoving = true;
        emit isMovingChanged(true);
    }
    m_resting.start();
}

void CanvasMovingState::rest()
{
    if (!m_isMoving)
        return;
    m_isMoving = false;
    emit isMovingChanged(false);
}

}  // namespace tivorel
