#include "window/shell/ShellMotion.h"

#include <QPointF>

namespace tivorel::ShellMotion {

namespace {

QEasingCurve cubic(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

}  // namespace

Motion columns(bool reducesMotion)
{
    if (reducesMotion)
        return {100, cubic(QPointF(0, 0), QPointF(0.58, 1))};
    return {280, cubic(QPointF(0.77, 0), QPointF(0.175, 1))};
}

Motion widthReset(bool reducesMotion)
{
    if (reducesMotion)
        return columns(true);
    return {220, cubic(QPointF(0.23, 1), QPointF(0.32, 1))};
}

QRectF between(const QRectF& from, const QRectF& to, double progress)
{
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return QRectF(QPointF(mix(from.left(), to.left()), mix(from.top(), to.top())),
                  QPointF(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}

}  // namespace tivorel::ShellMotion
