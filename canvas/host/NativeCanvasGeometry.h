#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tivorel {

// The canvas is a square scene of `extent` points; canvas coordinate 0 sits at `origin` on
// both axes, so card positions may be negative while scene positions never are. Card records,
// viewports and view states are in canvas coordinates; scene items and the view's reports are
// in document (scene) coordinates, y growing downward.
namespace NativeCanvasGeometry {

inline constexpr double extent = 100000;
inline constexpr double origin = extent / 2;
inline constexpr double minimumMagnification = 0.1;
inline constexpr double maximumMagnification = 2.5;
// Wherever a screen distance becomes document points the magnification counts as at least this.
inline constexpr double magnificationFloor = 0.01;

inline double clampMagnification(double m)
{
    if (!std::isfinite(m))
        return 1.0;
    return std::clamp(m, minimumMagnification, maximumMagnification);
}

inline double flooredMagnification(double m) { return std::max(m, magnificationFloor); }

inline QRectF documentRect(const VelmCard& card)
{
    return {card.x + origin, card.y + origin, card.width, card.height};
}

inline QPointF toCanvas(QPointF documentPoint) { return documentPoint - QPointF(origin, origin); }
inline QPointF toDocument(QPointF canvasPoint) { return canvasPoint + QPointF(origin, origin); }
inline QRectF toCanvas(const QRectF& r) { return r.translated(-origin, -origin); }

// Grows a rectangle by dx on the left and right and dy above and below.
inline QRectF grown(const QRectF& r, double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy); }

// Strict overlap: rectangles that only touch do not meet.
inline bool meets(const QRectF& a, const QRectF& b)
{
    return a.x() + a.width() > b.x() && a.x() < b.x() + b.width() && a.y() + a.height() > b.y()
        && a.y() < b.y() + b.height();
}

// The part of the visible document rectangle that the window's chrome leaves uncovered.
// Insets are in view points; with too little left over the whole visible rectangle counts.
inline QRectF unobscuredRect(const QRectF& visible, const QMarginsF& chromeInsets, double topReserve,
                             double magnification)
{
    const double m = flooredMagnification(magnification);
    const double left = chromeInsets.left() / m;
    const double top = (chromeInsets.top() + topReserve) / m;
    const double right = chromeInsets.right() / m;
    const double bottom = chromeInsets.bottom() / m;
    const double width = visible.width() - left - right;
    const double height = visible.height() - top - bottom;
    if (width > 1 && height > 1)
        return {visible.x() + left, visible.y() + top, width, height};
    return visible;
}

// The top-left document point of the visible area that puts `centre` in the middle of the
// unobscured area.
inline QPointF visibleOriginCentring(QPointF centre, const QRectF& unobscured, const QMarginsF& chromeInsets,
                                     double topReserve, double magnification)
{
    const double m = flooredMagnification(magnification);
    return {centre.x() - unobscured.width() / 2 - chromeInsets.left() / m,
            centre.y() - unobscured.height() / 2 - (chromeInsets.top() + topReserve) / m};
}

// Showing every card: the zoom and the document point to put in the middle of a view of
// `viewSize` view points so that the cards' union fits with `margin` view points around it at
// that zoom. The fit never zooms in past 100 %, and stays within the zoom limits (a layout too
// large for the smallest zoom is shown as far out as the canvas goes). None without frames or
// without room.
struct FitShowingEverything
{
    double magnification = 1;
    QPointF centre;
};

inline std::optional<FitShowingEverything> fitShowingEverything(const QList<QRectF>& frames, QSizeF viewSize,
                                                                 double margin)
{
    if (frames.isEmpty() || viewSize.width() <= 0 || viewSize.height() <= 0)
        return std::nullopt;
    QRectF all = frames.first();
    for (const QRectF& frame : frames)
        all = all.united(frame);
    // The margin is in view points at the zoom being worked out, so it is taken off the room
    // before the zoom is chosen rather than added to the cards in document points.
    const double byWidth = (viewSize.width() - 2 * margin) / std::max(all.width(), 1.0);
    const double byHeight = (viewSize.height() - 2 * margin) / std::max(all.height(), 1.0);
    const double m = std::clamp(std::min(byWidth, byHeight), minimumMagnification,
                                std::min(maximumMagnification, 1.0));
    return FitShowingEverything{m, all.center()};
}

}  // namespace NativeCanvasGeometry

}  // namespace tivorel
