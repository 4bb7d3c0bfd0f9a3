#include "window/topstrip/TopActionsFit.h"

namespace tivorel {

TopActionsFit TopActionsFit::fit(double bandWidth, bool hasTasks, const TopActionsFit& previous)
{
    const double base = baseWidth + (hasTasks ? tasksWidth : 0);
    // A shown button goes only below its threshold less the hysteresis; a hidden one comes
    // back only above it plus the hysteresis.
    const auto reaches = [bandWidth](double threshold, bool shown) {
        return bandWidth >= threshold + (shown ? -hysteresis : hysteresis);
    };
    TopActionsFit result{false, false, false};
    if (!reaches(base + tidyWidth, previous.showsTidy))
        return result;
    result.showsTidy = true;
    if (!reaches(base + tidyWidth + groupWidth, previous.showsGroup))
        return result;
    result.showsGroup = true;
    result.showsNew = reaches(base + tidyWidth + groupWidth + newWidth, previous.showsNew);
    return result;
}

int canvasNameWidth(double bandPaperWidth)
{
    if (bandPaperWidth < 420)
        return 90;
    if (bandPaperWidth < 600)
        return 140;
    return 220;
}

}  // namespace tivorel
