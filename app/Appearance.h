#pragma once

#include "store/core/AppearanceChoice.h"

#include <functional>

class QObject;
class QPalette;

namespace tivorel {

// Applies the person's appearance choice to the whole application. "Match System" leaves the
// palette to the desktop's theme; light and dark set a palette of their own, because this Qt
// cannot ask the platform for one colour scheme or the other.
class Appearance final
{
public:
    // Does nothing before the application object exists.
    static void apply(AppearanceChoice choice);

    static QPalette lightPalette();
    static QPalette darkPalette();

    // Whether the application shows the dark appearance now: its palette's window is darker
    // than its text. Under "Match System" the desktop's theme sets that palette, so the same
    // test answers for it.
    static bool isDark();
    // Calls `follow` with isDark() now, and again whenever a change of the application's palette
    // turns it over: a choice applied here, or the desktop's theme changing under "Match
    // System". Ends with `context`; does nothing before the application object exists.
    static void followDark(QObject* context, std::function<void(bool dark)> follow);
};

}  // namespace tivorel
