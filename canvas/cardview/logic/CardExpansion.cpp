#include "canvas/cardview/logic/CardExpansion.h"

#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasMotion.h"

#include <algorithm>

namespace tivorel {

namespace CardExpansion {

QRectF expandedFrame(const QRectF& visible, double magnification)
{
    const double margin = marginOnScreen / std::max(magnification, smallestMagnification);
    const QRectF inset = visible.adjusted(margin, margin, -margin, -margin);
    return {inset.topLeft(), QSizeF(std::max(0.0, inset.width()), std::max(0.0, inset.height()))};
}

QRectF collapsedFrame(const std::optional<QRectF>& frameBeforeExpanded, const VelmCard& card)
{
    return frameBeforeExpanded ? *frameBeforeExpanded : NativeCanvasGeometry::documentRect(card);
}

int glideDurationMs(bool reducesMotion) { return reducesMotion ? 0 : glideMs; }

QEasingCurve glideCurve() { return NativeCanvasMotion::quickCurve(); }

}  // namespace CardExpansion

}  // namespace tivorel
