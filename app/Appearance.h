#pragma once

#include "store/core/AppearanceChoice.h"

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
};

}  // namespace tivorel
