#include "window/shell/ShellMotion.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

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

namespace {

QEasingCurve softLanding()
{
    return cubic(QPointF(0.23, 1), QPointF(0.32, 1));
}

Motion still()
{
    return {0, QEasingCurve(QEasingCurve::Linear)};
}

}  // namespace

Motion pieces(bool reducesMotion)
{
    return reducesMotion ? still() : Motion{180, softLanding()};
}

Motion barGrows(bool reducesMotion)
{
    return reducesMotion ? still() : Motion{180, softLanding()};
}

Motion barCollapses(bool reducesMotion)
{
    return reducesMotion ? still() : Motion{140, softLanding()};
}

Motion barGrowth(bool lengthens, bool reducesMotion)
{
    if (reducesMotion)
        return still();
    return {lengthens ? 100 : 140, softLanding()};
}

Motion captionResizes(bool reducesMotion)
{
    return reducesMotion ? still() : Motion{100, softLanding()};
}

namespace {

// A critically damped spring that answers in 0.3 s: x(t) = 1 - (1 + wt) e^(-wt), w = 2 pi / 0.3,
// run over half a second, by which time it is within a few ten-thousandths of its rest; the
// remainder is spread out so the curve ends exactly at 1.
constexpr double kGlideSeconds = 0.5;

double criticalSpring(double seconds)
{
    const double w = 2 * std::numbers::pi / 0.3;
    return 1 - (1 + w * seconds) * std::exp(-w * seconds);
}

qreal springProgress(qreal progress)
{
    return criticalSpring(progress * kGlideSeconds) / criticalSpring(kGlideSeconds);
}

}  // namespace

Motion captionGlides(bool reducesMotion)
{
    if (reducesMotion)
        return still();
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    return {int(kGlideSeconds * 1000), curve};
}

int barGrowDelayMs(int index, int count)
{
    if (count < 2 || index <= 0)
        return 0;
    // The whole unrolling stays within about an eighth of a second however many bars there are.
    const double step = std::min(0.12 / (count - 1), 0.04);
    return int(std::lround(std::min(index, count - 1) * step * 1000));
}

double barShare(double msSinceChange, int index, int count, bool shown, bool reducesMotion)
{
    const Motion motion = shown ? barGrows(reducesMotion) : barCollapses(reducesMotion);
    const double start = shown && !reducesMotion ? barGrowDelayMs(index, count) : 0;
    const double t = motion.durationMs <= 0 ? 1.0 : std::clamp((msSinceChange - start) / motion.durationMs, 0.0, 1.0);
    const double eased = motion.curve.valueForProgress(t);
    return shown ? eased : 1.0 - eased;
}

QRectF between(const QRectF& from, const QRectF& to, double progress)
{
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return QRectF(QPointF(mix(from.left(), to.left()), mix(from.top(), to.top())),
                  QPointF(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}

}  // namespace tivorel::ShellMotion
