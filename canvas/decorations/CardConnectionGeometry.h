#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace tivorel {

// The curve of a connection line between two cards: from the middle of one card's side to the
// middle of the facing side of the other, each end held a gap away from its card, bent outward
// from both sides so the line leaves and meets each card square on.
namespace CardConnectionGeometry {

struct Curve
{
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
    bool operator==(const Curve&) const = default;

    // The point at parameter t (0 at the start, 1 at the end).
    QPointF point(double t) const
    {
        const double u = 1 - t;
        return u * u * u * start + 3 * u * u * t * control1 + 3 * u * t * t * control2 + t * t * t * end;
    }
};

// None when the two frames overlap, so that no pair of sides faces the other card.
std::optional<Curve> curve(const QRectF& from, const QRectF& to, double gap);

}  // namespace CardConnectionGeometry
}  // namespace tivorel
