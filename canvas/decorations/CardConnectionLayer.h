#pragma once

#include "canvas/decorations/ConnectionLineMotion.h"
#include "relations/CardRelation.h"

#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QHash>
#include <QTimer>
#include <QPainterPath>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class QMenu;
class QWidget;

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

// The title a person reads for a label, as the menus show it.
QString relationLabelTitle(RelationLabel label);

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

    // The line being drawn from a card to the pointer while the person drags from one of its
    // connection points; none ends it.
    void showDraft(const std::optional<std::pair<QPointF, QPointF>>& draft);
    bool showsDraft() const { return m_draft.has_value(); }

    // The line a document point touches: within 6 screen points of its curve and not on a card
    // that covers it. None elsewhere.
    std::optional<qsizetype> lineAt(QPointF point) const;
    // The menu of a line: labels, note and deletion for a relation, accepting or turning down
    // a proposal, the way to the source for a provenance link. Built anew each time.
    QMenu* menuForLine(qsizetype index, QWidget* parent = nullptr);

    // What the person chose on a line; the canvas applies it to the store. A chosen label
    // that is already the line's clears it (none).
    std::function<void(const QUuid&, std::optional<RelationLabel>)> onChooseLabel;
    std::function<void(const QUuid&, QPointF)> onEditNote;  // the relation, the middle of its line
    std::function<void(const QUuid&)> onRemove;
    std::function<void(const QUuid&)> onAcceptProposed;
    std::function<void(const QUuid&)> onDeclineProposed;
    std::function<void(const QUuid&)> onReveal;  // a card to show
    // The pointer came to rest on a line (true) or left it (false); once each way.
    std::function<void(bool)> onPointerOnLine;

    // The caption texts line `index` shows now, each with its share of the caption: the new
    // text, and while a changed caption cross-fades, the old one too. Empty without a caption.
    QList<std::pair<QString, double>> captionTexts(qsizetype index) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // A line taken off the canvas, fading out.
    struct Leaving
    {
        CardConnectionLine line;
        ConnectionLineMotion::Timeline timeline;
        std::optional<QString> caption;
    };

    void setHovered(std::optional<qsizetype> index);
    void notePointer(bool onLine);
    bool m_pointerOnLine = false;
    void updateBounds();
    void popUpMenu(QPointF scenePoint, QPoint screenPoint);

    // Seconds on the layer's own clock, which the line motions are timed on.
    double clock() const;
    static QString identity(const CardConnectionLine& line);
    // Starts a caption's arrival or leaving where what a line says has changed.
    void noteCaptions();
    // Keeps frames coming while anything moves, and lets go of what has finished.
    void animate();
    void nextFrame();
    void paintLine(QPainter* painter, const CardConnectionLine& line, bool hovered,
                   const ConnectionLineMotion::Timeline& timeline, const std::optional<QString>& leavingCaption,
                   const std::optional<QString>& renamedFrom,
                   bool showsNote, double unit);

    QList<CardConnectionLine> m_lines;
    std::optional<std::pair<QPointF, QPointF>> m_draft;
    QRectF m_bounds;
    double m_scale = 1;
    std::optional<qsizetype> m_hovered;  // the line under the pointer

    QElapsedTimer m_clock;
    QTimer m_frames;
    QHash<QString, ConnectionLineMotion::Timeline> m_motion;  // by line identity
    QHash<QString, std::optional<QString>> m_captions;        // what each line said when last drawn
    QHash<QString, QString> m_leavingCaptions;                // captions fading out
    QHash<QString, QString> m_renamedFrom;                    // a changed caption's old text, fading out
    QHash<QString, CardConnectionLine> m_decidedFrom;         // a proposal fading into its decided line
    QList<Leaving> m_leaving;
    std::optional<QString> m_noteLine;  // the line whose note shows, or fades
};

}  // namespace tivorel
