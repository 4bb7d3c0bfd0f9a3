#include "canvas/cardview/logic/CoverPlanner.h"

#include "canvas/cardview/logic/CoverMetrics.h"

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

TEST(CoverPlanner, PlansHeadPreviewAndFooterForTheRoomACardHas)
{
    struct Case
    {
        const char* name;
        QSizeF size;
        double contentHeight;
        bool hasSource;
        int titleLines;
        double unitHeight;
        int previewNatural;
        bool countsHidden;
        bool hasFooterContent;
        CoverFit expected;
    };
    using CoverMetrics::bodyLine;
    using CoverMetrics::todoRow;
    const std::vector<Case> cases = {
        {"a roomy card keeps its footer beside the units", {300, 200}, 168, true, 2, bodyLine, 10, false, true,
         {.showsSource = true, .titleLines = 2, .previewUnits = 2, .hiddenUnits = 0, .showsFooter = true}},
        {"a tight card with a title shows its head only", {180, 120}, 88, false, 2, bodyLine, 5, false, true,
         {.showsSource = false, .titleLines = 1, .previewUnits = 0, .hiddenUnits = 0, .showsFooter = false}},
        {"a to-do card counts the rows it leaves out", {240, 176}, 144, false, 4, todoRow, 6, true, false,
         {.showsSource = false, .titleLines = 3, .previewUnits = 1, .hiddenUnits = 5, .showsFooter = true}},
        {"a short to-do card gets one title line", {240, 150}, 118, true, 4, todoRow, 6, true, false,
         {.showsSource = true, .titleLines = 1, .previewUnits = 1, .hiddenUnits = 5, .showsFooter = true}},
        {"a short titled card previews two units at most", {240, 170}, 160, false, 1, todoRow, 6, true, false,
         {.showsSource = false, .titleLines = 1, .previewUnits = 2, .hiddenUnits = 4, .showsFooter = true}},
        {"the footer gives way when no unit fits beside it", {200, 100}, 68, true, 0, bodyLine, 3, false, true,
         {.showsSource = true, .titleLines = 0, .previewUnits = 2, .hiddenUnits = 0, .showsFooter = false}},
        {"the source line goes when the title alone fits", {300, 60}, 28, true, 1, bodyLine, 4, false, true,
         {.showsSource = false, .titleLines = 1, .previewUnits = 0, .hiddenUnits = 0, .showsFooter = false}},
        {"a long title loses lines before the source line", {300, 200}, 60, true, 3, bodyLine, 4, false, true,
         {.showsSource = true, .titleLines = 1, .previewUnits = 0, .hiddenUnits = 0, .showsFooter = false}},
        {"an empty card shows its footer in 24 points", {300, 200}, 24, false, 0, bodyLine, 0, false, true,
         {.showsSource = false, .titleLines = 0, .previewUnits = 0, .hiddenUnits = 0, .showsFooter = true}},
        {"but not in 23", {300, 200}, 23, false, 0, bodyLine, 0, false, true,
         {.showsSource = false, .titleLines = 0, .previewUnits = 0, .hiddenUnits = 0, .showsFooter = false}},
        {"no footer content leaves the whole room to the preview", {300, 300}, 268, false, 1, bodyLine, 20, false,
         false, {.showsSource = false, .titleLines = 1, .previewUnits = 10, .hiddenUnits = 0, .showsFooter = false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoverPlanner::fit(c.size, c.contentHeight, c.hasSource, c.titleLines, c.unitHeight, c.previewNatural,
                                    c.countsHidden, c.hasFooterContent),
                  c.expected)
            << c.name;
}

}  // namespace
}  // namespace tivorel
