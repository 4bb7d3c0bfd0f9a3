#include "canvas/decorations/CardConnectionLayer.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace tivorel {

CardConnectionLayer::CardConnectionLayer(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void CardConnectionLayer::show(const QList<CardConnectionLine>& lines, double scale)
{
    if (lines == m_lines && scale == m_scale)
        return;
    prepareGeometryChange();
    m_lines = lines;
    m_scale = std::max(scale, 0.01);
    QRectF bounds;
    for (const CardConnectionLine& line : m_lines) {
        QRectF r = QRectF(line.from, line.to).normalized();
        if (line.control1)
            r = r.united(QRectF(*line.control1, *line.control1));
        if (line.control2)
            r = r.united(QRectF(*line.control2, *line.control2));
        bounds = bounds.united(r);
    }
    const double margin = 8 / m_scale;
    m_bounds = m_lines.isEmpty() ? QRectF() : bounds.adjusted(-margin, -margin, margin, margin);
    update();
}

QRectF CardConnectionLayer::boundingRect() const { return m_bounds; }

void CardConnectionLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_lines.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Lines run under the cards they cross.
    if (!occluders.isEmpty()) {
        QPainterPath clip;
        clip.addRect(m_bounds);
        QPainterPath covered;
        for (const QRectF& r : std::as_const(occluders))
            covered.addRoundedRect(r, 12, 12);
        painter->setClipPath(clip.subtracted(covered));
    }
    for (const CardConnectionLine& line : std::as_const(m_lines)) {
        QColor colour = line.provenance ? CardTheme::provenanceLine()
                                        : CardTheme::relationLine(line.relation ? line.relation->label : std::nullopt);
        double width = 1.5;
        switch (line.emphasis) {
        case CardConnectionLine::Emphasis::usual:
            colour.setAlphaF(0.75);
            break;
        case CardConnectionLine::Emphasis::focused:
            width = 2.2;
            break;
        case CardConnectionLine::Emphasis::receded:
            colour.setAlphaF(0.25);
            break;
        }
        QPen pen(colour, width);
        pen.setCosmetic(true);  // the same screen width at every zoom
        const bool waits = line.relation && line.relation->status == RelationStatus::proposed;
        if (waits || line.provenance)
            pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        QPainterPath path(line.from);
        if (line.control1 && line.control2)
            path.cubicTo(*line.control1, *line.control2, line.to);
        else
            path.lineTo(line.to);
        painter->drawPath(path);
    }
}

}  // namespace tivorel
