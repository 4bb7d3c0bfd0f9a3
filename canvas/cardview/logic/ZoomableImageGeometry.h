#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tivorel {

// How a picture card's picture sits in its bounds while a person zooms and pans it: fitted
// (filling or shown whole), scaled around a point, and kept from drifting off the view. Pure
// geometry, so the view only forwards its input and draws `pictureRect()`.
struct ZoomableImageGeometry
{
    static constexpr double maxScale = 8;
    static constexpr double minScale = 1;
    static constexpr double minFreeScale = 0.2;
    // Below this a picture counts as not zoomed, so rounding never leaves it "a bit" zoomed.
    static constexpr double zoomedAbove = 1.0001;
    static constexpr double freeSnap = 0.03;
    static constexpr double wheelFactor = 0.01;
    static constexpr double wheelLimit = 0.25;

    QSizeF bounds;
    QSizeF imageSize;  // in the picture's own units; empty or non-positive means no picture
    bool fillsBounds = true;
    bool allowsFreeZoom = false;
    double imageScale = 1;
    QPointF imageOffset;  // of the picture's centre from the view's centre

    bool hasImage() const { return imageSize.width() > 0 && imageSize.height() > 0; }
    bool isZoomed() const { return imageScale > zoomedAbove; }
    // Whether a press pans the picture rather than moving the card.
    bool pans() const { return isZoomed() || allowsFreeZoom; }
    double lowestScale() const { return allowsFreeZoom ? minFreeScale : minScale; }

    QSizeF fittedSize(QSizeF size) const;
    QRectF pictureRect() const;
    QPointF constrained(QPointF offset, double scale) const;

    // Zooms by a relative factor around a point of the view; true when the result is zoomed
    // in beyond 1. Does nothing without a picture.
    bool applyMagnification(double factor, QPointF point);
    // The relative factor a wheel step of `deltaY` units zooms by.
    static double wheelMagnification(double deltaY);
    // Moves the picture by a pan, within its limits.
    void panBy(QPointF delta);
    // Restores a stored zoom and pan within the limits; true when zoomed in beyond 1.
    bool setTransform(double scale, QPointF offset);
    void reset();

    // The longest edge, in pixels, of the texture a picture shown `shownLongest` points long
    // is drawn from: twice the shown size, rounded up to 128 px steps (so it is remade only
    // when the shown size crosses a 64 pt step), between 128 and 2048 px.
    static int textureEdge(double shownLongest);
    // The pixel size of that texture for a picture of `imageSize` pixels: never enlarged.
    static QSize textureSize(QSize imageSize, int edge);
};

}  // namespace tivorel
