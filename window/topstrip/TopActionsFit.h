#pragma once

namespace tivorel {

// Which of the strip's action buttons fit its width. They leave in the order new menu, group,
// tidy as the strip narrows, and a button never shows while the one before it in that order
// is gone. A button keeps its state until the width passes its threshold by the hysteresis,
// so a window resized by a point or two does not make the buttons flicker.
struct TopActionsFit
{
    bool showsNew = true;
    bool showsGroup = true;
    bool showsTidy = true;
    bool operator==(const TopActionsFit&) const = default;

    // What the rest of the strip needs before any action button, and each button's width.
    static constexpr double baseWidth = 560;
    static constexpr double tasksWidth = 136;
    static constexpr double tidyWidth = 76;
    static constexpr double groupWidth = 96;
    static constexpr double newWidth = 32;
    static constexpr double hysteresis = 16;

    // `bandWidth` is the strip's width inside its insets.
    static TopActionsFit fit(double bandWidth, bool hasTasks, const TopActionsFit& previous);
};

// The widest the canvas name may be in a band of this width (insets included).
int canvasNameWidth(double bandPaperWidth);

}  // namespace tivorel
