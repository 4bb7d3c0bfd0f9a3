#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasSurface.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace tivorel {
namespace {

TEST(NativeCanvasSurface, GridFadesInStepsAsTheCanvasZoomsIn)
{
    const std::pair<double, double> cases[] = {
        {0.1, 1.0}, {0.5, 1.0}, {0.75, 0.9}, {1.0, 0.75}, {1.5, 0.6}, {1.9, 0.5}, {2.0, 0.45}, {2.5, 0.45},
    };
    for (auto [m, expected] : cases)
        EXPECT_NEAR(NativeCanvasSurface::gridOpacity(m), expected, 1e-9) << "magnification " << m;
}

TEST(NativeCanvasSurface, SmallZoomStepsDoNotRepaintOrRebuildTheTile)
{
    NativeCanvasSurface surface;
    EXPECT_FALSE(surface.setGridMagnification(1.0)) << "starts at 0.75";
    EXPECT_FALSE(surface.setGridMagnification(1.05));  // 0.735 rounds to 0.75
    EXPECT_TRUE(surface.setGridMagnification(0.5));

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    surface.paint(p, QRectF(0, 0, 64, 64));
    surface.paint(p, QRectF(0, 0, 64, 64));
    EXPECT_EQ(surface.tilesBuilt(), 1);
    surface.setDark(true);
    surface.paint(p, QRectF(0, 0, 64, 64));
    EXPECT_EQ(surface.tilesBuilt(), 2);
}

TEST(NativeCanvasSurface, DotsSitOnTheGridPitch)
{
    NativeCanvasSurface surface;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    surface.paint(p, QRectF(0, 0, 64, 64));
    p.end();
    const QColor ground = surface.groundColor();
    // The dot is centred in each 32-point tile; the corners are bare ground.
    EXPECT_NE(image.pixelColor(16, 16), ground);
    EXPECT_NE(image.pixelColor(48, 48), ground);
    EXPECT_EQ(image.pixelColor(0, 0), ground);
    EXPECT_EQ(image.pixelColor(30, 5), ground);
}

// Zoomed out the pitch is not a whole number of pixels (32 points at 0.3 are 9.6 pixels): the
// dots still sit where the document puts them across the view, panning by whole pixels draws
// from the same tile, and a new zoom builds a new one.
TEST(NativeCanvasSurface, ZoomedOutDotsStayOnTheDocumentWhilePanning)
{
    NativeCanvasSurface surface;
    surface.setGridMagnification(0.3);
    const double m = 0.3;
    QImage image(480, 120, QImage::Format_ARGB32_Premultiplied);
    const auto paintAt = [&](double zoom, QPointF shift) {
        image.fill(Qt::black);
        QPainter p(&image);
        p.translate(shift);
        p.scale(zoom, zoom);
        surface.paint(p, p.worldTransform().inverted().mapRect(QRectF(image.rect())));
    };
    // How far a pixel is from bare ground.
    const QColor ground = surface.groundColor();
    const auto ink = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue());
    };
    for (const QPointF shift : {QPointF(0, 0), QPointF(7, 3), QPointF(-250, 41)}) {
        paintAt(m, shift);
        SCOPED_TRACE(shift.x());
        // Dot centres at document 16 + 32k; the ground between them is bare.
        for (int k = -10; k < 60; ++k) {
            const double x = shift.x() + (16 + 32 * k) * m;
            const double y = shift.y() + 16 * m + 32 * m * 4;
            if (x < 2 || x > image.width() - 8 || y < 2 || y > image.height() - 8)
                continue;
            int near = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    near += ink(int(std::floor(x)) + dx, int(std::floor(y)) + dy);
            EXPECT_GT(near, 0) << "dot " << k;
            EXPECT_EQ(ink(int(std::floor(x + 16 * m)), int(std::floor(y + 16 * m))), 0) << "between dots " << k;
        }
    }
    const int built = surface.tilesBuilt();
    paintAt(m, QPointF(12, 0));
    paintAt(m, QPointF(-12, 5));
    EXPECT_EQ(surface.tilesBuilt(), built) << "panning by whole pixels";
    paintAt(m * 1.05, QPointF(0, 0));
    EXPECT_EQ(surface.tilesBuilt(), built + 1) << "a new zoom";
}

TEST(NativeCanvasGeometry, UnobscuredRectLeavesOutTheChrome)
{
    namespace geo = NativeCanvasGeometry;
    const QRectF visible(1000, 2000, 800, 600);
    // topReserve 20 at magnification 0.5 moves the top down by 40 plus twice the top inset.
    const QRectF r = geo::unobscuredRect(visible, QMarginsF(10, 30, 0, 0), 20, 0.5);
    EXPECT_EQ(r, QRectF(1020, 2100, 780, 500));
    // Chrome that leaves one point or less counts as not covering anything.
    EXPECT_EQ(geo::unobscuredRect(visible, QMarginsF(400, 0, 400, 0), 0, 1), visible);
    // A magnification of zero uses the floor instead of dividing by zero.
    EXPECT_TRUE(std::isfinite(geo::unobscuredRect(visible, QMarginsF(1, 1, 1, 1), 0, 0).x()));
    EXPECT_DOUBLE_EQ(geo::clampMagnification(0.01), 0.1);
    EXPECT_DOUBLE_EQ(geo::clampMagnification(7), 2.5);
}

}  // namespace
}  // namespace tivorel
