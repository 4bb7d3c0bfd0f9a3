#pragma once

#include <limits>

namespace tivorel::ConnectionLineMotion {

inline constexpr double never = std::numeric_limits<double>::quiet_NaN();

// The moments, in seconds on one clock, at which a line's state changed, each with whether
// the desktop asked for less motion then. A moment that never came is `never`.
struct Timeline
{
    double drawnIn = never;
    bool drawnInReduced = false;
    double captionArrived = never;
    bool captionArrivedReduced = false;
    double captionLeft = never;
    bool captionLeftReduced = false;
    double captionLeaveFrom = 1;  // the caption's opacity when it began to leave
    double renamed = never;       // the caption's text changed while it showed
    bool renamedReduced = false;
    double noteShown = never;     // the note's fade begins here
    bool noteShownReduced = false;
    double noteGone = never;
    bool noteGoneReduced = false;
    double noteLeaveFrom = 1;
    double decided = never;  // a proposal became a decided line; nothing moves under less motion
    double removed = never;
    bool removedReduced = false;
    bool removedWasProposed = false;
};

// How far each part of a line has come at one moment.
struct Frame
{
    double strokeEnd = 1;        // share of the curve drawn
    double strokeOpacity = 1;
    double headOpacity = 1;      // the arrowhead
    double captionOpacity = 1;
    double captionScale = 1;     // about the caption's centre
    double renamedShare = 1;     // the new caption text's share of a cross-fade from the old one
    double noteOpacity = 1;
    double oldStrokeOpacity = 0;  // the proposal's dotted stroke fading over the decided one
    double lineOpacity = 1;       // the whole line, as it leaves
};

Frame at(const Timeline& timeline, double now);
// True once nothing of the line moves any more after `now`.
bool settled(const Timeline& timeline, double now);

// The curve most of the line's motions follow: quick at first, landing softly.
double eased(double progress);

}  // namespace tivorel::ConnectionLineMotion
