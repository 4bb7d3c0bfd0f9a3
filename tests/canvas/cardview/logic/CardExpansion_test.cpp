#include "canvas/cardview/logic/CardExpansion.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(CardExpansion, TheExpandedFrameKeepsTheSameMarginOnScreen)
{
    const QRectF visible(1000, 2000, 1200, 800);
    struct Case
    {
        const char* name;
        double magnification;
        double margin;  // in document points
    };
    const QList<Case> cases = {
        {"at full size", 1, 24},
        {"zoomed in", 2, 12},
        {"zoomed out", 0.5, 48},
        {"at the floor", 0.1, 240},
        {"below the floor the margin stops growing", 0.05, 240},
        {"a broken magnification counts as the floor", 0, 240},
    };
    for (const Case& c : cases) {
        const QRectF expected = visible.adjusted(c.margin, c.margin, -c.margin, -c.margin);
        const QRectF got = CardExpansion::expandedFrame(visible, c.magnification);
        EXPECT_DOUBLE_EQ(got.x(), expected.x()) << c.name;
        EXPECT_DOUBLE_EQ(got.y(), expected.y()) << c.name;
        EXPECT_DOUBLE_EQ(got.width(), expected.width()) << c.name;
        EXPECT_DOUBLE_EQ(got.height(), expected.height()) << c.name;
    }
    // A canvas smaller than its margins leaves an empty frame, never a negative one.
    const QRectF tiny = CardExpansion::expandedFrame(QRectF(0, 0, 30, 100), 1);
    EXPECT_EQ(tiny, QRectF(24, 24, 0, 52));
}

TEST(CardExpansion, ACollapsingCardGoesBackToItsFrameOrWhereTheCardStands)
{
    VelmCard card;
    card.x = 10;
    card.y = -20;
    card.width = 300;
    card.height = 200;
    const double o = NativeCanvasGeometry::origin;
    EXPECT_EQ(CardExpansion::collapsedFrame(QRectF(5, 6, 7, 8), card), QRectF(5, 6, 7, 8));
    EXPECT_EQ(CardExpansion::collapsedFrame(std::nullopt, card), QRectF(o + 10, o - 20, 300, 200))
        << "a lost frame is the card's own, moved into document points";
}

}  // namespace
}  // namespace tivorel
