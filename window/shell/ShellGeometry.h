#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <utility>

namespace tivorel {

// The window's fixed measures, in points.
namespace ShellMetrics {
inline constexpr double paperTopMargin = 38;  // from the window's top to the paper; the strip's band
inline constexpr double paperMargin = 8;      // between a column (or the window edge) and the paper
inline constexpr double paperContentInset = 12;
inline constexpr double paperRadius = 16;
inline constexpr double canvasColumnMinWidth = 350;
inline constexpr double minContentHeight = 480;
inline constexpr double sidebarMinWidth = 128;
inline constexpr double sidebarMaxWidth = 420;
inline constexpr double sidebarDefaultWidth = 200;  // after a reset of the edge handle
inline constexpr double sidebarStoredDefault = 170; // before the person ever set one
inline constexpr double insightPanelHandleMinWidth = 240;
inline constexpr double insightPanelAutoMaxWidth = 380;
inline constexpr double insightPanelMaxWidth = 560;  // the most the edge handle allows
inline constexpr double insightPanelMinWidth = 220;
inline constexpr double stripHeight = 38;
inline constexpr double topRowControlHeight = 28;
inline constexpr double switchPillReserve = 44;  // the canvas switch pill's height and inset
}  // namespace ShellMetrics

// What the shell's layout depends on: the measured width, the stored widths and which columns
// are shown or peek in over the canvas.
struct ShellState
{
    double windowWidth = 0;  // 0 until measured
    double sidebarWidth = ShellMetrics::sidebarStoredDefault;
    double storedInsightPanelWidth = 0;  // 0 or less: follows the window
    bool showsSidebar = true;
    bool sidebarPeeking = false;
    bool showsInsightPanel = false;
    bool insightPanelPeeking = false;
    bool isFullScreen = false;

    bool operator==(const ShellState&) const = default;
};

// The shell's layout as pure functions, so every number is checked without a window. The
// columns float over the canvas; the paper is the canvas's part that no column covers.
namespace ShellGeometry {

// The side panel's width: as stored once the person set one, else 30 % of the window held
// between 240 and 380 (380 before the window was measured).
double insightPanelWidth(const ShellState& state);
bool sidebarIsOut(const ShellState& state);
bool insightPanelIsOut(const ShellState& state);

// The paper's margins counting the shown columns only; overlays that must not move while a
// column merely peeks (the toast, the Recently Deleted header) and the canvas itself use them.
QMarginsF chromeInsets(const ShellState& state);
// The same, counting a peeking column too: for what must stay clear of it.
QMarginsF effectiveChromeInsets(const ShellState& state);

// How far a peeking column reaches into the canvas while a writing page fills it, left
// (sidebar) and right (side panel); the page moves aside by as much. Nothing outside focus
// mode, and nothing for a column shown for good, since the paper already keeps clear of it.
std::pair<double, double> focusPeekShift(const ShellState& state, bool inFocus);

// The least content width: 350 for the canvas, the sidebar's least width or else the room the
// strip keeps at its start, and the side panel's share.
double minContentWidth(bool sidebar, bool panel);
QSizeF minContentSize(const ShellState& state);

// Where the top strip begins: after the sidebar when it is out, else clear of the window's
// own controls (less in full screen).
double toolbarLeading(const ShellState& state);

// The room the canvas keeps free below the paper's top: the Recently Deleted header while
// that canvas is shown (at least 50, plus 10), else the canvas switch pill's.
double topReserve(bool viewingRecentlyDeleted, double binHeaderHeight);

// The greatest sidebar width the edge handle allows in a shell `contentWidth` wide, so that
// 350 points stay for the canvas; never below the least width.
double sidebarHighest(const ShellState& state, double contentWidth);
double clampSidebarWidth(const ShellState& state, double contentWidth, double wanted);

// Where the top strip's controls begin, for the side panel's room: after a shown sidebar,
// else clear of the window's own controls. A peeking sidebar does not count.
double barLeadingEdge(const ShellState& state);
// The greatest side panel width the edge handle allows, so that 350 points stay for the canvas
// beside the strip's start; never below the handle's least width.
double insightPanelHighest(const ShellState& state, double contentWidth);

// The paper: the rounded sheet inset from the columns that are out.
QRectF paperRect(const ShellState& state, QSizeF shell);

}  // namespace ShellGeometry

}  // namespace tivorel
