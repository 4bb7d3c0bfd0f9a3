// Where pasted and new cards go: beside the pointer, else in the middle of the view, kept inside
// the view's margins, and stepping down and right while pastes repeat at one place.
#include "store/layout/geometry/PastePlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace tivorel {
namespace {

using PastePlacement::Cascade;

TEST(PastePlacement, WithNeitherPointerNorViewTheGridOfTheCardCountDecides)
{
    Cascade cascade{QPointF(5, 5), 3};
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), std::nullopt, std::nullopt, 5, cascade), QPointF(122, 70));
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), std::nullopt, std::nullopt, 0, cascade), QPointF(70, 70));
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), std::nullopt, std::nullopt, 7, cascade), QPointF(226, 160));
    // Such a placement is no paste of the run: the run is left as it was.
    EXPECT_EQ(cascade.lastAnchor, QPointF(5, 5));
    EXPECT_EQ(cascade.index, 3);
}

TEST(PastePlacement, RepeatedPastesAtThePointerCascadeAndStartAgain)
{
    const QRectF view(0, 0, 2000, 2000);
    Cascade cascade;
    QList<double> xs;
    for (int i = 0; i < 7; ++i)
        xs << PastePlacement::origin(QSizeF(300, 220), QPointF(500, 500), view, 0, cascade).x();
    EXPECT_EQ(xs, (QList<double>{518, 530, 542, 554, 566, 578, 518}));

    // A pointer that moved by less than 6 still counts as the same place; by 6 it starts again.
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), QPointF(505, 500), view, 0, cascade), QPointF(535, 530));
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), QPointF(511, 500), view, 0, cascade), QPointF(529, 518));
}

TEST(PastePlacement, TheCardStaysInsideTheView)
{
    struct Case
    {
        const char* name;
        QSizeF size;
        std::optional<QPointF> pointer;
        QRectF view;
        QPointF expected;
    };
    const Case cases[] = {
        {"below and right of the pointer", {300, 220}, QPointF(200, 300), {0, 0, 1200, 800}, {218, 318}},
        {"left of the pointer near the right edge", {300, 220}, QPointF(1000, 300), {0, 0, 1200, 800}, {682, 318}},
        {"above the pointer near the bottom edge", {300, 220}, QPointF(200, 700), {0, 0, 1200, 800}, {218, 462}},
        {"never into the side margin", {300, 220}, QPointF(150, 300), {0, 0, 400, 800}, {24, 318}},
        {"a card wider than the view is placed by the flip alone", {500, 220}, QPointF(100, 300), {0, 0, 400, 800},
         {-418, 318}},
        {"the top margin of a tall view is 128", {300, 220}, QPointF(200, 0), {0, 0, 1200, 401}, {218, 128}},
        {"the top margin of a low view is 24", {300, 220}, QPointF(200, 0), {0, 0, 1200, 400}, {218, 24}},
        {"centred on the view without a pointer", {300, 220}, std::nullopt, {100, 100, 1200, 800}, {550, 390}},
        {"in a view's own coordinates", {300, 220}, QPointF(-300, -500), {-1000, -800, 1200, 800}, {-282, -482}},
    };
    for (const Case& c : cases) {
        Cascade cascade;
        EXPECT_EQ(PastePlacement::origin(c.size, c.pointer, c.view, 0, cascade), c.expected) << c.name;
    }
}

TEST(PastePlacement, RepeatedPastesInTheMiddleOfTheViewStepDownAndRight)
{
    Cascade cascade;
    const QRectF view(0, 0, 1200, 800);
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), std::nullopt, view, 0, cascade), QPointF(450, 290));
    EXPECT_EQ(PastePlacement::origin(QSizeF(300, 220), std::nullopt, view, 0, cascade), QPointF(462, 302));
}

}  // namespace
}  // namespace tivorel
