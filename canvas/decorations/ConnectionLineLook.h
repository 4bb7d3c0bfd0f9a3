#pragma once

#include "canvas/decorations/CardConnectionGeometry.h"
#include "canvas/decorations/CardConnectionLayer.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>

namespace tivorel {

// How one connection line looks at a magnification: what it says, how wide and broken its
// stroke is and how strongly it is coloured. Measures are in screen points; the layer turns
// them into canvas units.
struct ConnectionLineLook
{
    double strokeWidth = 1.5;
    QList<double> dashes;  // drawn, gap, ...; empty: solid
    double strength = 0.85;  // opacity of the stroke and the arrowhead over the line's colour
    bool pointsTheWay = false;
    std::optional<QString> caption;
    bool captionDashed = false;  // a proposal's pill has a broken outline
    std::optional<QString> note;  // shown under the caption while the pointer rests on the line

    static ConnectionLineLook of(const CardConnectionLine& line, double scale, bool hovered, bool draft = false);
};

// The smallest magnification lines are drawn for: below it their measures would grow without end.
inline constexpr double kLeastLineScale = 0.05;

// The curve in the direction the line is drawn, dashed and pointed: a provenance line flows
// from the card it came from (`to`) towards the card that came from it (`from`). Missing
// control points lie a third of the way along.
CardConnectionGeometry::Curve connectionFlow(const CardConnectionLine& line);
QPainterPath pathOf(const CardConnectionGeometry::Curve& curve);

// The filled arrowhead at the end of a flow, `size` long, each side 0.42 rad off the
// direction from the point at 0.94 to the tip.
QPainterPath connectionArrowhead(const CardConnectionGeometry::Curve& flow, double size);

// The short word a provenance line shows in its pill.
QString provenanceCaption(ProvenanceLink::Kind kind);

}  // namespace tivorel
