#include "canvas/cardview/logic/CoverPlanner.h"

#include "canvas/cardview/logic/CoverMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tivorel::CoverPlanner {

namespace {

double headHeight(bool showsSource, int titleLines)
{
    double height = 0;
    if (showsSource)
        height += CoverMetrics::metaLine + (titleLines > 0 ? CoverMetrics::gap : 0);
    return height + titleLines * CoverMetrics::titleLine;
}

int unitsIn(double room, double unitHeight)
{
    if (unitHeight <= 0)
        return 0;
    return static_cast<int>(std::floor(std::max(room, 0.0) / unitHeight));
}

}  // namespace

CoverFit fit(QSizeF size, double contentHeight, bool hasSource, int titleNaturalLines, double unitHeight,
             int previewNatural, bool countsHidden, bool hasFooterContent)
{
    const double width = size.width();
    const double height = size.height();
    const bool hasTitle = titleNaturalLines != 0;
    // A card this small has room for its head only once it has a title.
    const bool tight = height < 128 || (width < 190 && height < 160);

    CoverFit fit;
    fit.showsSource = hasSource;
    if (hasTitle) {
        const int cap = !tight && height >= CoverMetrics::compactBelow ? 3 : 1;
        fit.titleLines = std::max(1, std::min(cap, titleNaturalLines));
    }
    double head = headHeight(fit.showsSource, fit.titleLines);
    while (head > contentHeight) {
        if (fit.titleLines > 1) {
            --fit.titleLines;
            head = headHeight(fit.showsSource, fit.titleLines);
            continue;
        }
        // Dropping the source line is the last resort. What the head then frees is always less
        // than one preview unit or a footer, so it is not measured again.
        fit.showsSource = false;
        break;
    }
    if (tight && hasTitle)
        return fit;

    const double room = head > 0 ? contentHeight - head - CoverMetrics::gap : contentHeight;
    constexpr double footer = CoverMetrics::gap + CoverMetrics::footerHeight;
    const int cap = height < CoverMetrics::compactBelow && hasTitle ? 2 : std::numeric_limits<int>::max();

    if (previewNatural <= 0) {
        fit.showsFooter = hasFooterContent && contentHeight - head >= footer;
        return fit;
    }
    const int besideFooter = unitsIn(room - footer, unitHeight);
    if ((countsHidden || hasFooterContent) && besideFooter >= 1) {
        fit.previewUnits = std::min({cap, previewNatural, besideFooter});
        fit.hiddenUnits = countsHidden ? previewNatural - fit.previewUnits : 0;
        fit.showsFooter = hasFooterContent || fit.hiddenUnits > 0;
        return fit;
    }
    fit.previewUnits = std::min({cap, previewNatural, unitsIn(room, unitHeight)});
    return fit;
}

}  // namespace tivorel::CoverPlanner
