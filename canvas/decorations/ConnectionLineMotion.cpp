#include "canvas/decorations/ConnectionLineMotion.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tivorel::ConnectionLineMotion {

namespace {

QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// The share of a motion done at `now`: 0 before it starts (a delayed motion holds its start),
// 1 after it ends or when it never began.
double progress(double start, double delay, double duration, double now)
{
    if (std::isnan(start))
        return 1;
    const double t = (now - start - delay) / duration;
    return std::clamp(t, 0.0, 1.0);
}

bool running(double start, double delay, double duration, double now)
{
    return !std::isnan(start) && now < start + delay + duration;
}

double lerp(double from, double to, double share)
{
    return from + (to - from) * share;
}

constexpr double kDraw = 0.32;
constexpr double kArrive = 0.18;
constexpr double kHeadDelay = 0.224;  // 0.7 of the draw
constexpr double kLeave = 0.14;
constexpr double kReduced = 0.1;
constexpr double kNoteDelay = 0.35;

}  // namespace

double eased(double share)
{
    static const QEasingCurve curve = bezier(QPointF(0.23, 1.0), QPointF(0.32, 1.0));
    return curve.valueForProgress(std::clamp(share, 0.0, 1.0));
}

Frame at(const Timeline& t, double now)
{
    static const QEasingCurve drawCurve = bezier(QPointF(0.2, 0.7), QPointF(0.25, 1.0));
    Frame f;
    if (!std::isnan(t.drawnIn)) {
        if (t.drawnInReduced) {
            const double share = eased(progress(t.drawnIn, 0, kReduced, now));
            f.strokeOpacity = f.headOpacity = f.captionOpacity = share;
        } else {
            f.strokeEnd = drawCurve.valueForProgress(progress(t.drawnIn, 0, kDraw, now));
            f.strokeOpacity = eased(progress(t.drawnIn, 0, kArrive, now));
            f.headOpacity = f.captionOpacity = eased(progress(t.drawnIn, kHeadDelay, kArrive, now));
        }
    }
    if (!std::isnan(t.captionArrived) && (std::isnan(t.captionLeft) || t.captionArrived > t.captionLeft)) {
        const double duration = t.captionArrivedReduced ? kReduced : kArrive;
        const double share = eased(progress(t.captionArrived, 0, duration, now));
        f.captionOpacity = std::min(f.captionOpacity, share);
        if (!t.captionArrivedReduced)
            f.captionScale = lerp(0.9, 1, share);
    } else if (!std::isnan(t.captionLeft)) {
        const double duration = t.captionLeftReduced ? kReduced : kLeave;
        f.captionOpacity = lerp(t.captionLeaveFrom, 0, eased(progress(t.captionLeft, 0, duration, now)));
    }
    if (!std::isnan(t.renamed))
        f.renamedShare = eased(progress(t.renamed, 0, t.renamedReduced ? kReduced : kArrive, now));
    if (!std::isnan(t.noteGone) && (std::isnan(t.noteShown) || t.noteGone >= t.noteShown)) {
        const double duration = t.noteGoneReduced ? kReduced : kLeave;
        f.noteOpacity = lerp(t.noteLeaveFrom, 0, eased(progress(t.noteGone, 0, duration, now)));
    } else if (!std::isnan(t.noteShown)) {
        f.noteOpacity = eased(progress(t.noteShown, kNoteDelay, t.noteShownReduced ? kReduced : kArrive, now));
    } else {
        f.noteOpacity = 0;
    }
    if (!std::isnan(t.decided)) {
        f.oldStrokeOpacity = 1 - eased(progress(t.decided, 0, kLeave, now));
        f.strokeOpacity = std::min(f.strokeOpacity, eased(progress(t.decided, 0, kArrive, now)));
    }
    if (!std::isnan(t.removed)) {
        const double duration = t.removedReduced ? kReduced : kLeave;
        const double share = eased(progress(t.removed, 0, duration, now));
        f.lineOpacity = 1 - share;
        if (t.removedWasProposed && !t.removedReduced)
            f.captionScale = lerp(1, 0.9, share);
    }
    return f;
}

bool settled(const Timeline& t, double now)
{
    const double draw = t.drawnInReduced ? kReduced : kHeadDelay + kArrive;
    return !running(t.drawnIn, 0, draw, now)
           && !running(t.captionArrived, 0, t.captionArrivedReduced ? kReduced : kArrive, now)
           && !running(t.captionLeft, 0, t.captionLeftReduced ? kReduced : kLeave, now)
           && !running(t.renamed, 0, t.renamedReduced ? kReduced : kArrive, now)
           && !running(t.noteShown, kNoteDelay, t.noteShownReduced ? kReduced : kArrive, now)
           && !running(t.noteGone, 0, t.noteGoneReduced ? kReduced : kLeave, now)
           && !running(t.decided, 0, kArrive, now)
           && !running(t.removed, 0, t.removedReduced ? kReduced : kLeave, now);
}

}  // namespace tivorel::ConnectionLineMotion
