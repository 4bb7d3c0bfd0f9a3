#include "canvas/cardview/faces/CoverFailureView.h"

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

TEST(CoverFailureView, TitleAndMessageAreCentredTogether)
{
    using Layout = CoverFailureView::Layout;
    struct Case
    {
        const char* name;
        QSizeF size;
        double titleHeight;
        Layout expected;
    };
    const std::vector<Case> cases = {
        {"one title line", {240, 160}, 25, {QRectF(16, 55, 208, 25), QRectF(16, 88, 208, 16)}},
        {"a long title is cut to two lines on a tall card", {240, 200}, 75,
         {QRectF(16, 63, 208, 50), QRectF(16, 121, 208, 16)}},
        {"and to one on a short card", {240, 160}, 75, {QRectF(16, 55, 208, 25), QRectF(16, 88, 208, 16)}},
        {"the message gives way when it would pass the padding", {100, 60}, 25, {QRectF(16, 16, 68, 25), std::nullopt}},
        {"a message alone sits in the middle", {240, 160}, 0, {std::nullopt, QRectF(16, 72, 208, 16)}},
        {"too narrow to read", {72, 200}, 25, {}},
        {"too low to read", {240, 40}, 25, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoverFailureView::layout(c.size, c.titleHeight), c.expected) << c.name;
}

}  // namespace
}  // namespace tivorel
