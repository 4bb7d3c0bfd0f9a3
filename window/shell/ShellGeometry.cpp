#include "window/shell/ShellGeometry.h"

#include <algorithm>
#include <cmath>

namespace tivorel::ShellGeometry {

using namespace ShellMetrics;

std::pair<double, double> focusPeekShift(const ShellState& state, bool inFocus)
{
    if (!inFocus)
        return {0, 0};
    const double left = state.sidebarPeeking && !state.showsSidebar ? state.sidebarWidth : 0;
    const double right = state.insightPanelPeeking && !state.showsInsightPanel ? insightPanelWidth(state) : 0;
    return {left, right};
}

double insightPanelWidth(const ShellState& state)
{
    if (state.storedInsightPanelWidth > 0)
        return state.storedInsightPanelWidth;
    if (state.windowWidth <= 0)
        return insightPanelAutoMaxWidth;
    return std::min(std::max(insightPanelHandleMinWidth, std::round(0.3 * state.windowWidth)), insightPanelAutoMaxWidth);
}

bool sidebarIsOut(const ShellState& state)
{
    return state.showsSidebar || state.sidebarPeeking;
}

bool insightPanelIsOut(const ShellState& state)
{
    return state.showsInsightPanel || state.insightPanelPeeking;
}

QMarginsF chromeInsets(const ShellState& state)
{
    return QMarginsF((state.showsSidebar ? state.sidebarWidth : 0) + paperMargin, paperTopMargin,
                     (state.showsInsightPanel ? insightPanelWidth(state) : 0) + paperMargin, paperMargin);
}

QMarginsF effectiveChromeInsets(const ShellState& state)
{
    return QMarginsF((sidebarIsOut(state) ? state.sidebarWidth : 0) + paperMargin, paperTopMargin,
                     (insightPanelIsOut(state) ? insightPanelWidth(state) : 0) + paperMargin, paperMargin);
}

double minContentWidth(bool sidebar, bool panel)
{
    // Without the sidebar the strip still keeps 120 at its start for the window's controls.
    return canvasColumnMinWidth + (sidebar ? sidebarMinWidth : 120.0) + (panel ? insightPanelMinWidth : 0.0);
}

QSizeF minContentSize(const ShellState& state)
{
    return QSizeF(minContentWidth(state.showsSidebar, state.showsInsightPanel), minContentHeight);
}

double toolbarLeading(const ShellState& state)
{
    if (sidebarIsOut(state))
        return state.sidebarWidth + paperMargin;
    return state.isFullScreen ? 52.0 : 120.0;
}

double topReserve(bool viewingRecentlyDeleted, double binHeaderHeight)
{
    if (viewingRecentlyDeleted)
        return std::max(50.0, binHeaderHeight) + 10;
    return switchPillReserve;
}

double sidebarHighest(const ShellState& state, double contentWidth)
{
    const double widest = contentWidth - canvasColumnMinWidth - (state.showsInsightPanel ? insightPanelWidth(state) : 0);
    return std::max(sidebarMinWidth, std::min(widest, sidebarMaxWidth));
}

double clampSidebarWidth(const ShellState& state, double contentWidth, double wanted)
{
    return std::clamp(wanted, sidebarMinWidth, sidebarHighest(state, contentWidth));
}

double barLeadingEdge(const ShellState& state)
{
    if (state.showsSidebar)
        return state.sidebarWidth;
    return state.isFullScreen ? 52.0 : 120.0;
}

double insightPanelHighest(const ShellState& state, double contentWidth)
{
    const double widest = contentWidth - canvasColumnMinWidth - barLeadingEdge(state);
    return std::max(insightPanelHandleMinWidth, std::min(widest, insightPanelMaxWidth));
}

QRectF paperRect(const ShellState& state, QSizeF shell)
{
    const QMarginsF m = effectiveChromeInsets(state);
    return QRectF(QPointF(m.left(), m.top()), shell).adjusted(0, 0, -m.left() - m.right(), -m.top() - m.bottom());
}

}  // namespace tivorel::ShellGeometry
