#include "canvas/decorations/CardConnectionLayer.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPointer>

namespace tivorel {

namespace {

// How near the pointer must come to a thin line to touch it, in screen points.
constexpr double kTouchDistance = 6;
constexpr int kSamples = 24;

QPainterPath curveOf(const CardConnectionLine& line)
{
    QPainterPath path(line.from);
    if (line.control1 && line.control2)
        path.cubicTo(*line.control1, *line.control2, line.to);
    else
        path.lineTo(line.to);
    return path;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    if (length2 <= 0)
        return QLineF(p, a).length();
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

QString provenanceExplanation(ProvenanceLink::Kind kind)
{
    switch (kind) {
    case ProvenanceLink::Kind::cites: return L(QStringLiteral("这条发现引用了那一页上的原文"));
    case ProvenanceLink::Kind::captured: return L(QStringLiteral("是读那张卡片时收下来的"));
    case ProvenanceLink::Kind::excerpt: return L(QStringLiteral("是从那张卡片里摘出来的"));
    }
    return {};
}

}  // namespace

QString relationLabelTitle(RelationLabel label)
{
    switch (label) {
    case RelationLabel::because: return L(QStringLiteral("因为"));
    case RelationLabel::supports: return L(QStringLiteral("支持"));
    case RelationLabel::contradicts: return L(QStringLiteral("反驳"));
    case RelationLabel::leadsTo: return L(QStringLiteral("引出"));
    case RelationLabel::questions: return L(QStringLiteral("存疑"));
    }
    return {};
}

CardConnectionLayer::CardConnectionLayer(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    // Only the lines themselves take clicks (see shape()); the rest of the layer lets them
    // through to the cards and the canvas.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // The pointer resting on a line keeps the lines shown, so a person can reach its menu.
    setAcceptHoverEvents(true);
}

void CardConnectionLayer::show(const QList<CardConnectionLine>& lines, double scale)
{
    if (lines == m_lines && scale == m_scale)
        return;
    prepareGeometryChange();
    m_lines = lines;
    m_scale = std::max(scale, 0.01);
    updateBounds();
}

void CardConnectionLayer::showDraft(const std::optional<std::pair<QPointF, QPointF>>& draft)
{
    if (draft == m_draft)
        return;
    prepareGeometryChange();
    m_draft = draft;
    updateBounds();
}

void CardConnectionLayer::updateBounds()
{
    QRectF bounds;
    for (const CardConnectionLine& line : m_lines) {
        QRectF r = QRectF(line.from, line.to).normalized();
        if (line.control1)
            r = r.united(QRectF(*line.control1, *line.control1));
        if (line.control2)
            r = r.united(QRectF(*line.control2, *line.control2));
        bounds = bounds.united(r);
    }
    if (m_draft)
        bounds = bounds.united(QRectF(m_draft->first, m_draft->second).normalized());
    const double margin = (kTouchDistance + 2) / m_scale;
    m_bounds = bounds.isNull() && m_lines.isEmpty() && !m_draft ? QRectF()
                                                               : bounds.adjusted(-margin, -margin, margin, margin);
    update();
}

QRectF CardConnectionLayer::boundingRect() const { return m_bounds; }

std::optional<qsizetype> CardConnectionLayer::lineAt(QPointF point) const
{
    if (!m_bounds.contains(point))
        return std::nullopt;
    for (const QRectF& covered : occluders) {
        if (covered.contains(point))
            return std::nullopt;
    }
    const double reach = kTouchDistance / m_scale;
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const QPainterPath curve = curveOf(m_lines.at(i));
        QPointF previous = curve.pointAtPercent(0);
        for (int s = 1; s <= kSamples; ++s) {
            const QPointF next = curve.pointAtPercent(double(s) / kSamples);
            if (distanceToSegment(point, previous, next) <= reach)
                return i;
            previous = next;
        }
    }
    return std::nullopt;
}

QPainterPath CardConnectionLayer::shape() const
{
    // The thin curves, thickened to the touch distance, minus the cards that cover them: the
    // scene hands a press here only where a line can be touched.
    QPainterPathStroker stroker;
    stroker.setWidth(2 * kTouchDistance / m_scale);
    QPainterPath area;
    for (const CardConnectionLine& line : m_lines)
        area.addPath(stroker.createStroke(curveOf(line)));
    area.setFillRule(Qt::WindingFill);
    if (occluders.isEmpty() || area.isEmpty())
        return area;
    QPainterPath covered;
    for (const QRectF& r : occluders)
        covered.addRect(r);
    return area.subtracted(covered);
}

QMenu* CardConnectionLayer::menuForLine(qsizetype index, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("connectionLineMenu"));
    if (index < 0 || index >= m_lines.size())
        return menu;
    const CardConnectionLine& line = m_lines.at(index);
    QPointer<CardConnectionLayer> self(this);
    if (line.provenance) {
        const ProvenanceLink link = *line.provenance;
        menu->setTitle(L(QStringLiteral("出处")));
        menu->addAction(provenanceExplanation(link.kind))->setEnabled(false);
        QObject::connect(menu->addAction(L(QStringLiteral("去看出处"))), &QAction::triggered, menu, [self, link] {
            if (self && self->onReveal)
                self->onReveal(link.to);
        });
        return menu;
    }
    if (!line.relation)
        return menu;
    const CardRelation relation = *line.relation;
    const QUuid id = relation.id;
    menu->setTitle(L(QStringLiteral("连线")));
    if (relation.status == RelationStatus::proposed) {
        QObject::connect(menu->addAction(L(QStringLiteral("接受"))), &QAction::triggered, menu, [self, id] {
            if (self && self->onAcceptProposed)
                self->onAcceptProposed(id);
        });
        QObject::connect(menu->addAction(L(QStringLiteral("不要"))), &QAction::triggered, menu, [self, id] {
            if (self && self->onDeclineProposed)
                self->onDeclineProposed(id);
        });
        return menu;
    }
    for (const auto& entry : kRelationLabelValues.entries) {
        const RelationLabel label = entry.first;
        QAction* action = menu->addAction(relationLabelTitle(label));
        action->setCheckable(true);
        action->setChecked(relation.label == label);
        const std::optional<RelationLabel> chosen =
            relation.label == label ? std::nullopt : std::optional<RelationLabel>(label);
        QObject::connect(action, &QAction::triggered, menu, [self, id, chosen] {
            if (self && self->onChooseLabel)
                self->onChooseLabel(id, chosen);
        });
    }
    menu->addSeparator();
    const QString noteTitle = relation.shownNote() ? L(QStringLiteral("改说明…")) : L(QStringLiteral("写说明…"));
    const QPointF middle = curveOf(line).pointAtPercent(0.5);
    QObject::connect(menu->addAction(noteTitle), &QAction::triggered, menu, [self, id, middle] {
        if (self && self->onEditNote)
            self->onEditNote(id, middle);
    });
    QObject::connect(menu->addAction(L(QStringLiteral("删除连线"))), &QAction::triggered, menu, [self, id] {
        if (self && self->onRemove)
            self->onRemove(id);
    });
    return menu;
}

void CardConnectionLayer::popUpMenu(QPointF scenePoint, QPoint screenPoint)
{
    const std::optional<qsizetype> index = lineAt(scenePoint);
    if (!index)
        return;
    QMenu* menu = menuForLine(*index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

void CardConnectionLayer::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!lineAt(event->scenePos())) {
        event->ignore();
        return;
    }
    event->accept();
    popUpMenu(event->scenePos(), event->screenPos());
}

void CardConnectionLayer::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!lineAt(event->scenePos())) {
        event->ignore();
        return;
    }
    event->accept();
    popUpMenu(event->scenePos(), event->screenPos());
}

void CardConnectionLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_lines.isEmpty() && !m_draft)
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
        painter->drawPath(curveOf(line));
    }
    if (m_draft) {
        painter->setClipping(false);
        QPen pen(CardTheme::relationLine(std::nullopt), 1.5, Qt::DashLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawLine(m_draft->first, m_draft->second);
    }
}

void CardConnectionLayer::notePointer(bool onLine)
{
    if (onLine == m_pointerOnLine)
        return;
    m_pointerOnLine = onLine;
    if (onPointerOnLine)
        onPointerOnLine(onLine);
}

void CardConnectionLayer::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    notePointer(lineAt(event->scenePos()).has_value());
}

void CardConnectionLayer::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    notePointer(lineAt(event->scenePos()).has_value());
}

void CardConnectionLayer::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    notePointer(false);
}

}  // namespace tivorel
