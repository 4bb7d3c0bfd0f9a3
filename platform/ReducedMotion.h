#pragma once

#include <QString>

#include <optional>

namespace tivorel {

// Whether the desktop asks applications for less motion. Linux has no single switch: the
// desktop portal's appearance setting is asked first, then GNOME's animation setting through
// the same portal, then KDE's animation speed and GTK's own settings file.
class ReducedMotion final
{
public:
    static bool desktopAsksForLessMotion();

    // The answer of one settings file; none when the file says nothing about animations.
    // kdeglobals: an animation duration factor of 0 turns animations off.
    static std::optional<bool> fromKdeGlobals(const QString& text);
    // GTK's settings.ini: gtk-enable-animations set to false or 0.
    static std::optional<bool> fromGtkSettings(const QString& text);
};

}  // namespace tivorel
