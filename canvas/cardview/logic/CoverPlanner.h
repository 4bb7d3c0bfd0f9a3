#pragma once

#include <QSizeF>

namespace tivorel {

// How much of a cover's head, preview and footer fits a card: the source line, the title lines,
// the preview units (body lines, to-do rows, code lines, table rows) and the footer row.
struct CoverFit
{
    bool showsSource = false;
    int titleLines = 0;
    int previewUnits = 0;
    int hiddenUnits = 0;  // only counted when the caller asks for it
    bool showsFooter = false;
    bool operator==(const CoverFit&) const = default;
};

namespace CoverPlanner {

// `contentHeight` is the card's height less its padding and less what its pictures take above
// the words; `titleNaturalLines` is 0 for a card without a title; `unitHeight` is positive.
// Pure: the same arguments always plan the same cover.
CoverFit fit(QSizeF size, double contentHeight, bool hasSource, int titleNaturalLines, double unitHeight,
             int previewNatural, bool countsHidden, bool hasFooterContent);

}  // namespace CoverPlanner
}  // namespace tivorel
