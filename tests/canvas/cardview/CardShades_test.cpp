// The shade over a picture card's top and the pad behind an ordinary card's marks.
#include "canvas/cardview/faces/CardShades.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(CardShades, ThePictureShadeEasesOutFromItsTopEdge)
{
    const QGradientStops stops = CardShades::imageShadeStops();
    ASSERT_EQ(stops.size(), 13);
    struct Case
    {
        int stop;
        double location, alpha;
    };
    const Case cases[] = {{0, 0, 0.55}, {6, 0.5, 0.55 * std::pow(0.5, 1.6)}, {12, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(stops[c.stop].first, c.location) << c.stop;
        EXPECT_NEAR(stops[c.stop].second.alphaF(), c.alpha, 0.005) << c.stop;
        EXPECT_EQ(stops[c.stop].second.rgb(), QColor(Qt::black).rgb()) << c.stop;
    }
}

TEST(CardShades, APadNarrowerThanItsFadeFadesInAcrossItsWidth)
{
    struct Case
    {
        double width, end;
    };
    for (const Case& c : {Case{160, 0.1}, Case{16, 1}, Case{8, 1}, Case{0, 1}})
        EXPECT_DOUBLE_EQ(CardShades::padFadeEnd(c.width), c.end) << c.width;
}

TEST(CardShades, ThePadIsWholeAtTheTopAndFadesInFromTheLeftAndOutAtTheFoot)
{
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        CardShades::paintChromePad(p, QRectF(0, 0, 100, 40), QColor(255, 241, 184), 12);
    }
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_LT(alpha(0, 2), 20) << "the left edge is clear";
    EXPECT_NEAR(alpha(50, 2), 245, 6) << "nearly opaque after the fade";
    EXPECT_NEAR(alpha(50, 20), 245, 6) << "whole over its upper 70%";
    EXPECT_LT(alpha(50, 39), 20) << "clear at its foot";
    EXPECT_EQ(alpha(99, 0), 0) << "the top-right corner is rounded like the card's";
    EXPECT_NEAR(alpha(99, 20), 245, 6) << "only that corner";
}

}  // namespace
}  // namespace tivorel
