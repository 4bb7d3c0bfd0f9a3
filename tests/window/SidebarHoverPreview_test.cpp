#include "tests/support/WaitUntil.h"
#include "window/sidebar/SidebarHoverPreview.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(SidebarHoverPreview, RestsLongOnARowAndBrieflyAfterLeavingTheRows)
{
    EXPECT_EQ(hoverPreviewDelayMs(QUuid::createUuid()), 400);
    EXPECT_EQ(hoverPreviewDelayMs(std::nullopt), 120);
}

TEST(SidebarHoverPreview, OpensAfterARestSwitchesAtOnceAndAQuickReturnKeepsItOpen)
{
    SidebarPreviewDebounce debounce;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();

    debounce.targetChanged(a);
    EXPECT_FALSE(debounce.previewBoard()) << "passing over a row opens nothing";
    ASSERT_TRUE(test::waitUntil([&] { return debounce.previewBoard() == a; }));

    debounce.targetChanged(b);
    EXPECT_EQ(debounce.previewBoard(), b) << "row to row switches without a pause";

    // Leaving the rows and coming back before the close takes effect keeps the preview.
    debounce.targetChanged(std::nullopt);
    EXPECT_EQ(debounce.previewBoard(), b);
    debounce.targetChanged(a);
    EXPECT_EQ(debounce.previewBoard(), a);

    debounce.targetChanged(std::nullopt);
    EXPECT_TRUE(test::waitUntil([&] { return !debounce.previewBoard(); }));
}

}  // namespace
}  // namespace tivorel
