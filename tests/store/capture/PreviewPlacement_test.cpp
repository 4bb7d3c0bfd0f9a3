// Sizing and placing floating preview windows inside the canvas view's free room.
#include "store/capture/PreviewPlacement.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace tivorel {
namespace {

using Box = std::array<qreal, 4>;
using Extent = std::array<qreal, 2>;

Box boxOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
Extent extentOf(const QSizeF& s) { return {s.width(), s.height()}; }

const QRectF kArea(0, 0, 1000, 800);

TEST(PreviewPlacement, DefaultSizeFollowsTheAreaWithinItsBounds)
{
    struct Case
    {
        std::string name;
        QRectF area;
        Extent expected;
    };
    const Case cases[] = {
        {"six tenths of a middling area", {0, 0, 1000, 800}, {600, 480}},
        {"never above 760 x 640", {0, 0, 2000, 1500}, {760, 640}},
        {"never below 420 x 360 while the room allows", {0, 0, 500, 400}, {420, 360}},
        {"each side bounded on its own", {0, 0, 1440, 900}, {760, 540}},
        {"a small room wins, but not below the minimum", {0, 0, 300, 250}, {268, 220}},
        {"the area's position does not matter", {300, 200, 1000, 800}, {600, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extentOf(PreviewPlacement::defaultSize(c.area)), c.expected) << c.name;
}

TEST(PreviewPlacement, ClampedSharesTheWidthBetweenSeveralWindows)
{
    struct Case
    {
        std::string name;
        QSizeF wanted;
        int count;
        Extent expected;
    };
    const Case cases[] = {
        {"one window keeps a size that fits", {800, 600}, 1, {800, 600}},
        {"one window is at most the room", {2000, 2000}, 1, {968, 768}},
        {"one window is at least the minimum", {200, 150}, 1, {260, 220}},
        {"no window counts as one", {200, 150}, 0, {260, 220}},
        {"two windows are at least the larger minimum", {200, 150}, 2, {360, 300}},
        {"two windows split the width", {800, 600}, 2, {476, 600}},
        {"a share narrower than 360 is 360 all the same", {800, 600}, 3, {360, 600}},
        {"several windows may take the area's height less its air", {800, 900}, 3, {360, 768}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extentOf(PreviewRules::clamped(c.wanted, c.count, kArea)), c.expected) << c.name;
}

TEST(PreviewPlacement, FrameSitsBesideTheCardAndInsideTheRoom)
{
    struct Case
    {
        std::string name;
        QRectF card;
        QSizeF size;
        QRectF area;
        Box expected;
    };
    const Case cases[] = {
        {"a card at the top-left: the window starts at its edges", {100, 100, 200, 150}, {600, 480}, kArea,
         {100, 100, 600, 480}},
        {"a card at the bottom-right: the window ends at its edges", {800, 600, 150, 100}, {600, 480}, kArea,
         {350, 220, 600, 480}},
        {"a card in the middle: the window is centred on it", {450, 350, 100, 100}, {600, 480}, kArea,
         {200, 160, 600, 480}},
        {"a card at the very corner: moved into the room", {0, 0, 50, 50}, {600, 480}, kArea,
         {16, 16, 600, 480}},
        {"a card at the far corner: moved into the room", {980, 780, 20, 20}, {600, 480}, kArea,
         {384, 304, 600, 480}},
        {"a window larger than the room is pinned to its top-left", {800, 600, 150, 100}, {1200, 900}, kArea,
         {16, 16, 1200, 900}},
        {"in an area away from the origin", {1100, 600, 200, 150}, {600, 480}, {1000, 500, 1000, 800},
         {1100, 600, 600, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxOf(PreviewPlacement::frame(c.card, c.size, c.area)), c.expected) << c.name;
}

TEST(PreviewPlacement, FreeSpotFindsTheFirstPlaceClearOfOpenWindows)
{
    struct Case
    {
        std::string name;
        QSizeF size;
        QList<QRectF> open;
        std::optional<Box> expected;
    };
    const Case cases[] = {
        {"nothing open: the room's top-left corner", {400, 300}, {}, Box{16, 16, 400, 300}},
        {"beside an open window, with the gap kept", {400, 300}, {{16, 16, 400, 300}}, Box{432, 16, 400, 300}},
        {"below when a row is full",
         {400, 300},
         {{16, 16, 400, 300}, {432, 16, 400, 300}},
         Box{16, 352, 400, 300}},
        {"a window as large as most of the room beside one like it: none", {700, 600}, {{16, 16, 700, 600}},
         std::nullopt},
        {"a window larger than the room: none", {1000, 300}, {}, std::nullopt},
        {"a window exactly the room's size fits", {968, 768}, {}, Box{16, 16, 968, 768}},
        {"exactly the gap away is clear", {400, 300}, {{432, 16, 400, 300}}, Box{16, 16, 400, 300}},
    };
    for (const Case& c : cases) {
        const std::optional<QRectF> spot = PreviewRules::freeSpot(c.size, c.open, kArea);
        ASSERT_EQ(spot.has_value(), c.expected.has_value()) << c.name;
        if (spot) {
            EXPECT_EQ(boxOf(*spot), *c.expected) << c.name;
        }
    }
}

TEST(PreviewPlacement, CascadeStepsOnAndRestartsWhenItLeavesTheRoom)
{
    struct Case
    {
        std::string name;
        QSizeF size;
        QRectF over;
        int count;
        Box expected;
    };
    const Case cases[] = {
        {"one step right and down", {400, 300}, {16, 16, 400, 300}, 1, {44, 44, 400, 300}},
        {"restarts in by the count of open windows", {400, 300}, {584, 484, 400, 300}, 3, {100, 100, 400, 300}},
        {"eight open windows restart at the corner itself", {400, 300}, {584, 484, 400, 300}, 8, {16, 16, 400, 300}},
        {"a negative count restarts at the corner", {400, 300}, {584, 484, 400, 300}, -2, {16, 16, 400, 300}},
        {"a window larger than the room is cut to it", {2000, 300}, {16, 16, 400, 300}, 1, {16, 44, 968, 300}},
        {"a restart that would leave the room is moved back in", {800, 600}, {184, 184, 800, 600}, 7,
         {184, 184, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxOf(PreviewRules::cascade(c.size, c.over, c.count, kArea)), c.expected) << c.name;
}

}  // namespace
}  // namespace tivorel
