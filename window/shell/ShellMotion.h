#pragma once

#include <QEasingCurve>
#include <QRectF>

namespace tivorel {

// How the shell moves: a column that shows, hides or peeks slides on a curve that starts
// slowly and lands softly; a width put back glides on a quicker one. With the desktop asking
// for less motion both take a short ease-out instead.
struct Motion
{
    int durationMs = 0;
    QEasingCurve curve;
};

namespace ShellMotion {

Motion columns(bool reducesMotion);
// A column's width put back by a double click on its edge.
Motion widthReset(bool reducesMotion);

// A small piece over the paper coming or going (a hint fading, a capsule sliding in): a quick
// curve that lands softly. Nothing moves when the desktop asks for less motion.
Motion pieces(bool reducesMotion);

// The timeline's day bars. Growing in, the newest bar starts first and each one higher up a
// little later, so the column unrolls upward; collapsing, they all go together.
Motion barGrows(bool reducesMotion);
Motion barCollapses(bool reducesMotion);
// How long bar `index` (0 the newest) of `count` waits before it grows.
int barGrowDelayMs(int index, int count);
// How far bar `index` of `count` has grown, 0 to 1, that long after the column was asked to
// show (`shown`) or to hide.
double barShare(double msSinceChange, int index, int count, bool shown, bool reducesMotion);
// A day's bar lengthening under the pointer or when pinned (`lengthens`), or going back to
// its resting length, a little slower.
Motion barGrowth(bool lengthens, bool reducesMotion);
// The caption naming a day: its capsule takes the size of a new text quickly, and it glides to
// a new row on a spring that settles without overshooting.
Motion captionResizes(bool reducesMotion);
Motion captionGlides(bool reducesMotion);

// The column stays in place this long after its days are hidden, so the bars can collapse.
inline constexpr int timelineUnmountMs = 190;

// A rectangle the given share of the way from one to another.
QRectF between(const QRectF& from, const QRectF& to, double progress);

}  // namespace ShellMotion

}  // namespace tivorel
