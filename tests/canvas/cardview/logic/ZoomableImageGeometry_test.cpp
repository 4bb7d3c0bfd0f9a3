#include "canvas/cardview/logic/ZoomableImageGeometry.h"

#include <QSize>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

ZoomableImageGeometry picture(QSizeF bounds, QSizeF image, bool free = false)
{
    ZoomableImageGeometry g;
    g.bounds = bounds;
    g.imageSize = image;
    g.allowsFreeZoom = free;
    return g;
}

TEST(ZoomableImageGeometry, FitsByFillingOrShowingWhole)
{
    ZoomableImageGeometry g = picture({200, 200}, {1000, 500});
    EXPECT_EQ(g.pictureRect(), QRectF(-100, 0, 400, 200));
    g.fillsBounds = false;
    EXPECT_EQ(g.pictureRect(), QRectF(0, 50, 200, 100));
    EXPECT_EQ(picture({0, 200}, {1000, 500}).fittedSize({1000, 500}), QSizeF(0, 0));
    EXPECT_EQ(picture({200, 200}, {0, 500}).pictureRect(), QRectF());
}

TEST(ZoomableImageGeometry, OffsetsStayWithinThePicture)
{
    // A 400 x 200 picture filling a 200 x 200 view: 100 pt of slack sideways, none up or down.
    struct Case
    {
        const char* name;
        bool free;
        double scale;
        QPointF offset;
        QPointF result;
    };
    const Case cases[] = {
        {"within the slack", false, 1, {50, 0}, {50, 0}},
        {"past the side", false, 1, {150, -30}, {100, 0}},
        {"zoomed twice", false, 2, {-500, 500}, {-300, 100}},
        {"smaller than the view stays centred", false, 0.4, {20, 20}, {0, 0}},
        {"smaller than the view, free, moves to the edge", true, 0.4, {50, 80}, {20, 60}},
    };
    for (const Case& c : cases) {
        const ZoomableImageGeometry g = picture({200, 200}, {1000, 500}, c.free);
        EXPECT_EQ(g.constrained(c.offset, c.scale), c.result) << c.name;
    }
    EXPECT_EQ(picture({200, 200}, {}).constrained({10, 10}, 2), QPointF(0, 0)) << "no picture";
}

TEST(ZoomableImageGeometry, ZoomStaysWithinItsLimits)
{
    struct Case
    {
        const char* name;
        bool free;
        double start;
        double factor;
        double scale;
        bool zoomed;
    };
    const Case cases[] = {
        {"zooming in", false, 1, 0.5, 1.5, true},
        {"zooming out below one", false, 1.2, -0.5, 1, false},
        {"beyond the largest", false, 6, 1, 8, true},
        {"free zoom snaps near one", true, 0.85, 0.2, 1, false},
        {"free zoom down to its smallest", true, 0.3, -0.9, 0.2, false},
    };
    for (const Case& c : cases) {
        ZoomableImageGeometry g = picture({200, 200}, {200, 200}, c.free);
        g.imageScale = c.start;
        EXPECT_EQ(g.applyMagnification(c.factor, {100, 100}), c.zoomed) << c.name;
        EXPECT_DOUBLE_EQ(g.imageScale, c.scale) << c.name;
    }
    ZoomableImageGeometry none = picture({200, 200}, {});
    EXPECT_FALSE(none.applyMagnification(1, {0, 0}));
    EXPECT_EQ(none.imageScale, 1) << "nothing to zoom";
}

TEST(ZoomableImageGeometry, ZoomKeepsThePointUnderThePointer)
{
    ZoomableImageGeometry g = picture({200, 200}, {200, 200});
    const QPointF pointer(150, 60);
    // The picture point under the pointer, in picture fractions, before and after.
    auto under = [&] {
        const QRectF r = g.pictureRect();
        return QPointF((pointer.x() - r.left()) / r.width(), (pointer.y() - r.top()) / r.height());
    };
    const QPointF before = under();
    g.applyMagnification(1, pointer);
    EXPECT_DOUBLE_EQ(g.imageScale, 2);
    EXPECT_NEAR(under().x(), before.x(), 1e-9);
    EXPECT_NEAR(under().y(), before.y(), 1e-9);
    // Zooming back out around a corner pulls the picture back over the view.
    g.applyMagnification(-0.5, {0, 0});
    EXPECT_EQ(g.imageOffset, QPointF(0, 0));
    EXPECT_EQ(g.pictureRect(), QRectF(0, 0, 200, 200));
}

TEST(ZoomableImageGeometry, WheelAndPan)
{
    EXPECT_DOUBLE_EQ(ZoomableImageGeometry::wheelMagnification(12), 0.12);
    EXPECT_DOUBLE_EQ(ZoomableImageGeometry::wheelMagnification(-80), -0.25);
    ZoomableImageGeometry g = picture({200, 200}, {200, 200});
    EXPECT_FALSE(g.pans()) << "an unzoomed picture moves its card";
    g.panBy({30, 30});
    EXPECT_EQ(g.imageOffset, QPointF(0, 0));
    g.applyMagnification(1, {100, 100});
    ASSERT_TRUE(g.pans());
    g.panBy({30, -500});
    EXPECT_EQ(g.imageOffset, QPointF(30, -100));
    EXPECT_TRUE(picture({200, 200}, {200, 200}, true).pans());
}

TEST(ZoomableImageGeometry, RestoringATransformClampsIt)
{
    ZoomableImageGeometry g = picture({200, 200}, {200, 200});
    EXPECT_TRUE(g.setTransform(3, {1000, 0}));
    EXPECT_EQ(g.imageOffset, QPointF(200, 0));
    EXPECT_FALSE(g.setTransform(std::nan(""), {5, 5}));
    EXPECT_EQ(g.imageScale, 1);
    EXPECT_EQ(g.imageOffset, QPointF(0, 0));
}

TEST(ZoomableImageGeometry, TexturesGrowIn64PointSteps)
{
    struct Case
    {
        double shown;
        int edge;
    };
    const Case cases[] = {{0, 128}, {40, 128}, {300, 640}, {310, 640}, {330, 768}, {1024, 2048}, {2000, 2048}};
    for (const Case& c : cases)
        EXPECT_EQ(ZoomableImageGeometry::textureEdge(c.shown), c.edge) << c.shown;
    EXPECT_EQ(ZoomableImageGeometry::textureSize({4000, 3000}, 640), QSize(640, 480));
    EXPECT_EQ(ZoomableImageGeometry::textureSize({300, 200}, 640), QSize(300, 200)) << "never enlarged";
    EXPECT_EQ(ZoomableImageGeometry::textureSize({3000, 1}, 128), QSize(128, 1));
}

}  // namespace
}  // namespace tivorel
