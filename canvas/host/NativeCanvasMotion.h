#pragma once

#include <QEasingCurve>
#include <QPointF>

namespace tivorel {

// The two timing curves of the canvas's motion, and how long its camera moves take. Moves of
// the whole view (fitting every card, flying to a card, gliding a card to the middle) use the
// slow-in slow-out curve; quick changes such as zoom steps use the one that starts fast and
// settles. A desktop that asks for less motion gets every camera move at once.
namespace NativeCanvasMotion {

inline constexpr double zoomStepDuration = 0.22;
inline constexpr double viewMoveDuration = 0.36;

inline QEasingCurve viewMoveCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.77, 0), QPointF(0.175, 1), QPointF(1, 1));
    return curve;
}

inline QEasingCurve quickCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.23, 1), QPointF(0.32, 1), QPointF(1, 1));
    return curve;
}

}  // namespace NativeCanvasMotion

}  // namespace tivorel
