#pragma once

#include "relations/CardRelation.h"

#include <QGraphicsObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace tivorel {

// A link between two cards that comes from where a card came from rather than from a relation.
struct ProvenanceLink
{
    enum class Kind { cites, captured, excerpt };
    QUuid from;
    QUuid to;
    Kind kind = Kind::cites;
    bool operator==(const ProvenanceLink&) const = default;
};

// One line the canvas draws between two cards, in document coordinates.
struct CardConnectionLine
{
    enum class Emphasis { usual, focused, receded };
    std::optional<CardRelation> relation;
    std::optional<ProvenanceLink> provenance;
    QPointF from;
    QPointF to;
    std::optional<QPointF> control1;
    std::optional<QPointF> control2;
    Emphasis emphasis = Emphasis::usual;
    bool operator==(const CardConnectionLine&) const = default;
};

// The canvas's connection lines, drawn above the cards. Lines pass under the cards they cross
// (the occluders), and keep the same screen width at every zoom.
class CardConnectionLayer final : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit CardConnectionLayer(QGraphicsItem* parent = nullptr);

    void show(const QList<CardConnectionLine>& lines, double scale);
    const QList<CardConnectionLine>& lines() const { return m_lines; }
    // True while any line is shown.
    bool showsLines() const { return !m_lines.isEmpty(); }
    QList<QRectF> occluders;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QList<CardConnectionLine> m_lines;
    QRectF m_bounds;
    double m_scale = 1;
};

}  // namespace tivorel
