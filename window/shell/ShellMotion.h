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

// A rectangle the given share of the way from one to another.
QRectF between(const QRectF& from, const QRectF& to, double progress);

}  // namespace ShellMotion

}  // namespace tivorel
