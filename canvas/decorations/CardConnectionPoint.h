#pragma once

#include <QGraphicsObject>
#include <QPointF>

#include <functional>

namespace tivorel {

// The small round handle in the middle of each side of the card that shows its connections:
// pressing it and dragging onto another card connects the two. The canvas places and sizes
// the four points and runs the drag from their reports.
class CardConnectionPoint final : public QGraphicsObject
{
    Q_OBJECT

public:
    enum class Side { top, right, bottom, left };

    explicit CardConnectionPoint(Side side, QGraphicsItem* parent = nullptr);

    Side side() const { return m_side; }
    bool isHovered() const { return m_hovered; }
    // Centres the point on `middle`, `size` document units square.
    void place(QPointF middle, double size);

    // Scene positions of the press, of each move while the button is held, and of the release.
    std::function<void(QPointF)> onPress;
    std::function<void(QPointF)> onDrag;
    std::function<void(QPointF)> onRelease;
    std::function<void(bool)> onHover;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    const Side m_side;
    double m_size = 12;
    bool m_hovered = false;
};

}  // namespace tivorel
