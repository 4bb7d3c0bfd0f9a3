#pragma once

#include <QString>

#include <optional>

namespace tivorel {

class Preferences;

// Where the keep button over a page's picture is offered: everywhere unless the person switched
// it off altogether, and not on the sites they switched it off for. A site is a page's host
// without the "www." or "m." that does not change whose pages they are.
namespace WebImageKeepSites {

// The smallest side, in card points at full canvas size, of a picture that gets the button.
inline constexpr double smallestSide = 120;
// Below this canvas magnification the limit stops growing, so a far-out canvas still offers it.
inline constexpr double smallestMagnification = 0.05;

// Lower-cased, a leading "www." and then "m." taken off when more follows; none for no host.
std::optional<QString> site(const QString& host);
bool showsEverywhere(const Preferences& preferences);
bool isOff(const QString& site, const Preferences& preferences);
// True when the button is switched on everywhere and not off for this site (or there is none).
bool mayShow(const std::optional<QString>& site, const Preferences& preferences);
void setOff(const QString& site, bool off, Preferences& preferences);

// The smallest side a picture must be drawn at in the live page, in the page view's own pixels,
// which are the screen's: the page is drawn at its own zoom whatever the canvas magnification,
// while the limit is in card points, which the magnification shrinks or grows on screen.
double smallestDrawnSide(double magnification);

}  // namespace WebImageKeepSites

}  // namespace tivorel
