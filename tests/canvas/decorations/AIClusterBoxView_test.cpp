// The group box's own rules: which accent a group gets, where its handle is, where the header's
// parts stand, how the outline looks, and the fresh pulse.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/AIClusterBoxView.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(AIClusterBoxView, AccentComesFromTheCanvasPaletteByAnyIndex)
{
    const auto& palette = AIClusterBoxView::canvasAccentPalette();
    const struct
    {
        std::optional<qint64> index;
        bool holdsAIOutput;
        QColor expected;
    } cases[] = {
        {0, false, palette[0]},
        {5, false, palette[5]},
        {6, false, palette[0]},                             // wraps round
        {13, false, palette[1]},
        {-1, false, palette[1]},                            // negative indices count as their size
        {-13, false, palette[1]},
        {std::nullopt, false, palette[0]},                  // a group without an index
        {3, true, AIClusterBoxView::aiEdgeColors()[1]},     // AI output is always purple
        {std::nullopt, true, AIClusterBoxView::aiEdgeColors()[1]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AIClusterBoxView::accentFor(c.index, c.holdsAIOutput), c.expected)
            << (c.index ? *c.index : -999) << " ai " << c.holdsAIOutput;
    EXPECT_EQ(palette[1], QColor::fromRgbF(0.33f, 0.52f, 0.76f));
}

TEST(AIClusterBoxView, HandleIsTheHeaderAndTheGrabRing)
{
    const QSizeF size(300, 200);
    const struct
    {
        QPointF point;
        bool onHandle;
    } cases[] = {
        {{150, 10}, true},    // header band
        {{150, 33.9}, true},  // the header's lower edge
        {{5, 100}, true},     // left ring
        {{13.9, 100}, true},
        {{14.1, 100}, false}, // just inside
        {{295, 100}, true},   // right ring
        {{150, 190}, true},   // bottom ring
        {{150, 185}, false},  // inside, just above the bottom ring
        {{150, 100}, false},  // the middle, where the cards are
        {{150, 201}, false},  // below the box
        {{-1, 100}, false},   // left of it
        {{301, 10}, false},   // right of the header
    };
    for (const auto& c : cases)
        EXPECT_EQ(AIClusterBoxView::isOnHandle(c.point, size), c.onHandle) << c.point.x() << "," << c.point.y();
    // A box too small for an inside is all handle.
    EXPECT_TRUE(AIClusterBoxView::isOnHandle(QPointF(10, 40), QSizeF(20, 45)));

    // The view answers the pointer by the same rule.
    AIClusterBoxView box(1, false);
    box.setFrame(QRectF(QPointF(), size));
    for (const auto& c : cases)
        if (QRectF(QPointF(), size).contains(c.point))
            EXPECT_EQ(box.shape().contains(c.point), c.onHandle) << c.point.x() << "," << c.point.y();
}

TEST(AIClusterBoxView, HeaderPartsStandFromBothEnds)
{
    EXPECT_EQ(AIClusterBoxView::nameFrame(400), QRectF(14, 6, 276, 18));
    EXPECT_EQ(AIClusterBoxView::nameFrame(150), QRectF(14, 6, 88, 18)) << "a narrow box keeps room for a name";
    const std::array<QRectF, 3> buttons = AIClusterBoxView::buttonFrames(400);
    EXPECT_EQ(buttons[0], QRectF(370, 6, 18, 18));  // ungroup, rightmost
    EXPECT_EQ(buttons[1], QRectF(340, 6, 18, 18));  // file away
    EXPECT_EQ(buttons[2], QRectF(310, 6, 18, 18));  // tidy
    EXPECT_EQ(AIClusterBoxView::bodyRect(QSizeF(400, 200)), QRectF(1, 34, 398, 165));
    EXPECT_EQ(AIClusterBoxView::bodyRect(QSizeF(400, 20)).height(), 0);

    AIClusterBoxView box(2, false);
    box.setFrame(QRectF(0, 0, 400, 200));
    EXPECT_EQ(box.dismissButton()->pos(), buttons[0].topLeft());
    EXPECT_EQ(box.archiveButton()->pos(), buttons[1].topLeft());
    EXPECT_EQ(box.tidyButton()->pos(), buttons[2].topLeft());
}

// Drawn on white: the body is tinted with the accent, the header band is not, and the outline
// along the bottom is dashed, not solid.
TEST(AIClusterBoxView, OrdinaryBoxIsATintedDashedOutlineAroundTheBodyOnly)
{
    QGraphicsScene scene;
    auto* box = new AIClusterBoxView(1, false);
    scene.addItem(box);
    box->setFrame(QRectF(0, 0, 400, 200));
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 400, 200), QRectF(0, 0, 400, 200));
    }
    const QColor accent = box->accent();
    const QColor inside = image.pixelColor(200, 120);
    // White under the accent at 0.12.
    EXPECT_NEAR(inside.redF(), 1 - 0.12 * (1 - accent.redF()), 0.02);
    EXPECT_NEAR(inside.blueF(), 1 - 0.12 * (1 - accent.blueF()), 0.02);
    EXPECT_EQ(image.pixelColor(200, 28), QColor(Qt::white)) << "the header band has no ground";
    EXPECT_EQ(image.pixelColor(2, 20), QColor(Qt::white)) << "no outline beside the header";
    int inked = 0, gaps = 0;
    for (int x = 40; x < 360; ++x) {
        const QColor edge = image.pixelColor(x, 198);
        (edge.redF() < 0.8 ? inked : gaps) += 1;
    }
    EXPECT_GT(inked, 60);
    EXPECT_GT(gaps, 60) << "the outline is dashed";
}

TEST(AIClusterBoxView, FreshBoxPulsesUnlessTheDesktopAsksForLessMotion)
{
    const bool saved = NativeCardView::reducesMotion;
    for (const bool reduce : {false, true}) {
        NativeCardView::reducesMotion = reduce;
        AIClusterBoxView box(0, true);
        box.setFrame(QRectF(0, 0, 300, 200));
        box.setFresh(true);
        EXPECT_EQ(box.isPulsing(), !reduce) << "reduce " << reduce;
        box.setFresh(false);
        EXPECT_FALSE(box.isPulsing());
        EXPECT_EQ(box.opacity(), 1.0) << "a box that was looked at is fully there";
    }
    NativeCardView::reducesMotion = saved;
}

}  // namespace
}  // namespace tivorel
