#pragma once

#include <QGraphicsObject>
#include <QString>

#include <functional>
#include <optional>

class QGraphicsTextItem;

namespace tivorel {

// The box drawn behind a group of cards: a rounded frame whose header band, above the cards,
// carries the group's name and how many cards it holds. Only the header takes the pointer, so
// the cards and the empty canvas inside the frame answer as if the box were not there. A right
// click on the header offers the group's own actions.
class AIClusterBoxView final : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr double headerHeight = 34;
    static constexpr double cornerRadius = 14;

    AIClusterBoxView(std::optional<qint64> colorIndex, bool holdsAIOutput, QGraphicsItem* parent = nullptr);
    ~AIClusterBoxView() override;

    // What the group's actions do; set once by the canvas document.
    std::function<void()> onTidy;
    std::function<void()> onDismiss;
    std::function<void()> onDelete;
    // The person looked at a group that was new.
    std::function<void()> onSeen;
    // Renaming ended with this text, as typed; the canvas decides what to store.
    std::function<void(const QString&)> onRename;
    // Carrying the group by its header: the start, each step and the whole way, in document
    // points. The box follows the pointer itself; the canvas moves the cards.
    std::function<void()> onDragBegan;
    std::function<void(double dx, double dy)> onDragBy;
    std::function<void(double dx, double dy)> onDragEnded;
    bool isDraggingGroup() const { return m_isDragging; }

    // The name and count: "n cards", or "shown of n" while some of them are hidden. An empty
    // group says so inside its frame.
    void apply(const QString& name, int count, int shown);
    QString title() const { return m_title; }
    QString countText() const { return m_countText; }
    bool showsEmptyLine() const { return m_count == 0; }

    bool isFresh() const { return m_isFresh; }
    void setFresh(bool fresh);

    // The box's place in document points, header band included.
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF& frame);
    // Fades in after a delay in seconds, so boxes made together arrive one after another.
    void playEntrance(double delay);
    // Whether a document point lies on the header band.
    bool headerContains(QPointF documentPoint) const;
    // The header's menu, built fresh each time.
    class QMenu* headerMenu(QWidget* parent = nullptr);

    // Renaming in place: the name becomes a field in the header, all of it selected. Return or
    // a click elsewhere ends it and hands the text on; Escape ends it with the name unchanged.
    void beginRename();
    void endRename(bool keepTyped = true);
    bool isRenaming() const { return m_titleField != nullptr; }
    QGraphicsTextItem* titleField() const { return m_titleField; }
    // Where the name stands in the header, in the box's own points; a double click there renames.
    QRectF titleFrame() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QColor tint() const;

    std::optional<qint64> m_colorIndex;
    bool m_holdsAIOutput = false;
    QSizeF m_size;
    QString m_title;
    QString m_countText;
    int m_count = 0;
    bool m_isFresh = false;
    bool m_isDragging = false;
    QPointF m_lastPoint;
    QPointF m_dragged;
    QGraphicsTextItem* m_titleField = nullptr;
};

}  // namespace tivorel
