#include "canvas/decorations/ConnectionLineLook.h"

#include "app/Localization.h"


#include <cmath>

namespace tivorel {

QString provenanceCaption(ProvenanceLink::Kind kind)
{
    switch (kind) {
    case ProvenanceLink::Kind::cites: return L(QStringLiteral("引用"));
    case ProvenanceLink::Kind::captured: return L(QStringLiteral("收集"));
    case ProvenanceLink::Kind::excerpt: return L(QStringLiteral("摘录"));
    }
    return {};
}

ConnectionLineLook ConnectionLineLook::of(const CardConnectionLine& line, double scale, bool hovered, bool draft)
{
    scale = std::max(scale, kLeastLineScale);
    ConnectionLineLook look;
    const bool proposed = line.relation && line.relation->status == RelationStatus::proposed;
    const bool labelled = line.relation && line.relation->label.has_value();

    if (hovered)
        look.strokeWidth = 2.25;
    else if (draft)
        look.strokeWidth = 2.0;
    else
        look.strokeWidth = line.provenance ? 1.25 : 1.5;

    if (line.provenance)
        look.dashes = {4, 4};
    else if (proposed)
        look.dashes = {2, 5};

    const bool receded = line.emphasis == CardConnectionLine::Emphasis::receded;
    if (receded && !hovered)
        look.strength = proposed ? 0.125 : 0.25;
    else if (proposed)
        look.strength = 0.5;
    else if (hovered || line.emphasis == CardConnectionLine::Emphasis::focused)
        look.strength = 1;
    else
        look.strength = 0.85;

    look.pointsTheWay = line.provenance.has_value() || labelled;

    // Small or receded lines keep quiet until the pointer asks.
    if ((scale >= 0.35 || hovered) && (!receded || hovered)) {
        if (proposed) {
            look.caption = (labelled ? relationLabelTitle(*line.relation->label) : QString()) + QStringLiteral("？");
            look.captionDashed = true;
        } else if (labelled) {
            look.caption = relationLabelTitle(*line.relation->label);
        } else if (line.relation && line.relation->note == CardRelation::sameThingMarker) {
            look.caption = L(QStringLiteral("同一件事"));
        } else if (line.provenance && hovered) {
            look.caption = provenanceCaption(line.provenance->kind);
        }
    }

    if (hovered && !draft && line.relation)
        look.note = line.relation->shownNote();
    return look;
}

CardConnectionGeometry::Curve connectionFlow(const CardConnectionLine& line)
{
    const QPointF third = (line.to - line.from) / 3;
    CardConnectionGeometry::Curve curve{line.from, line.control1.value_or(line.from + third),
                                        line.control2.value_or(line.to - third), line.to};
    if (line.provenance) {
        std::swap(curve.start, curve.end);
        std::swap(curve.control1, curve.control2);
    }
    return curve;
}

QPainterPath pathOf(const CardConnectionGeometry::Curve& curve)
{
    QPainterPath path(curve.start);
    path.cubicTo(curve.control1, curve.control2, curve.end);
    return path;
}

QPainterPath connectionArrowhead(const CardConnectionGeometry::Curve& flow, double size)
{
    const QPointF tip = flow.end;
    const QPointF back = flow.point(0.94);
    const double angle = std::atan2(tip.y() - back.y(), tip.x() - back.x());
    QPainterPath head(tip);
    head.lineTo(tip - size * QPointF(std::cos(angle - 0.42), std::sin(angle - 0.42)));
    head.lineTo(tip - size * QPointF(std::cos(angle + 0.42), std::sin(angle + 0.42)));
    head.closeSubpath();
    return head;
}

}  // namespace tivorel
