#include "canvas/cardview/logic/CardColorDots.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(CardColorDots, EightDotsMakeAFullyRoundedPill)
{
    EXPECT_EQ(CardColorDots::paletteSize(), QSizeF(152, 26));
    EXPECT_EQ(CardColorDots::dotRect(0), QRectF(7, 7, 12, 12));
    EXPECT_EQ(CardColorDots::dotRect(7).right(), 152 - 7);
}

TEST(CardColorDots, APressFindsTheDotItLandsNear)
{
    struct Case
    {
        const char* name;
        QPointF at;
        std::optional<int> dot;
    };
    const Case cases[] = {
        {"centre of the first dot", {13, 13}, 0},
        {"centre of the fourth dot", {7 + 3 * 18 + 6, 13}, 3},
        {"just under 2 pt left of the first dot", {5.1, 13}, 0},
        {"just under 2 pt below a dot", {13, 20.9}, 0},
        {"middle of the gap between the first two dots", {22, 13}, std::nullopt},
        {"3 pt above a dot", {13, 4}, std::nullopt},
        {"past the last dot", {150, 13}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardColorDots::indexAt(c.at), c.dot) << c.name;
}

TEST(CardColorDots, PickingTheCurrentColourClearsIt)
{
    struct Case
    {
        const char* name;
        int dot;
        std::optional<int> current;
        std::optional<int> result;
    };
    const Case cases[] = {
        {"another colour", 3, 5, 3},
        {"a colour on a card without one", 2, std::nullopt, 2},
        {"the current colour", 5, 5, std::nullopt},
        {"no colour", 0, 5, std::nullopt},
        {"no colour on a card without one", 0, std::nullopt, std::nullopt},
        {"a colour over an index the palette lacks", 4, 12, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardColorDots::pick(c.dot, c.current), c.result) << c.name;
}

}  // namespace
}  // namespace tivorel
