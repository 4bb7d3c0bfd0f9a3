#include "canvas/cardview/faces/TextCardFoot.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/TimeLabelChip.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tivorel::TextCardFoot {

QFont rightFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

Plan plan(const Input& input)
{
    const double w = input.width;
    Plan made;
    if (input.hidden >= 1)
        made.right = L(QStringLiteral("还有 %d 项"), input.hidden);
    else if (!input.leavesLeft && input.date)
        made.right = *input.date;
    made.rightWidth = made.right.isEmpty() ? 0 : std::ceil(TextCardFaceStyle::textWidth(rightFont(), made.right));
    bool showsRight = made.rightWidth > 0;

    // The add row in the foot takes its left side: no label and no chips then.
    if (!input.leavesLeft) {
        const double fullWidth = input.label ? TimeLabelChip::width(*input.label, false) : 0;
        const double reserve = fullWidth > 0 ? fullWidth + 6 : 0;
        made.chips = TextCardFaceStyle::chips(
            input.tags, std::max(0.0, w - reserve - (made.rightWidth > 0 ? 10 + made.rightWidth : 0)));
        if (made.chips.isEmpty()) {
            if (input.hidden == 0 && !input.tags.isEmpty()) {
                made.chips = TextCardFaceStyle::chips(input.tags, std::max(0.0, w - reserve));
                showsRight = false;
            }
            if (made.chips.isEmpty() && input.label)
                showsRight = showsRight && input.tags.isEmpty();
        }
        if (input.label) {
            made.iconOnly = w < fullWidth;
            const double drawn = made.iconOnly ? TimeLabelChip::iconOnlyWidth : fullWidth;
            if (drawn <= w) {
                made.label = input.label;
                made.labelWidth = drawn;
                made.chipsStart = drawn + 6;
            } else {
                made.iconOnly = false;
            }
        }
    }
    if (!showsRight) {
        made.right.clear();
        made.rightWidth = 0;
    }
    return made;
}

}  // namespace tivorel::TextCardFoot
