#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QGraphicsTextItem;

namespace tivorel {

// The box drawn behind a group of cards: a header band on top with the group's name, its card
// count and three buttons (tidy, file away, ungroup), and below it a rounded outline around the
// cards, dashed in the group's accent, or a multicolour rim for a group of AI output. The header
// and a narrow ring along the other edges are the box's handle; the inside takes no pointer, so
// the cards and the empty canvas inside answer as if the box were not there. A right click on
// the handle offers the group's own actions.
class AIClusterBoxView final : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr double headerHeight = 34;
    static constexpr double frameGrabWidth = 14;
    static constexpr double cornerRadius = 16;

    // The rim of an AI-output box, in order; the second is also such a box's accent.
    static const std::array<QColor, 4>& aiEdgeColors();
    // The six accents of ordinary group boxes.
    static const std::array<QColor, 6>& canvasAccentPalette();
    // The accent a box is given at creation: any colour index is valid.
    static QColor accentFor(std::optional<qint64> colorIndex, bool holdsAIOutput);
    // Whether a point in a box of that size is on its handle: the header band or the grab ring.
    static bool isOnHandle(QPointF point, QSizeF size);
    // The part under the header the outline goes around.
    static QRectF bodyRect(QSizeF size);
    // Where the name stands in a box of that width.
    static QRectF nameFrame(double width);
    // The header buttons' places from the right: ungroup, file away, tidy.
    static std::array<QRectF, 3> buttonFrames(double width);

    AIClusterBoxView(std::optional<qint64> colorIndex, bool holdsAIOutput, QGraphicsItem* parent = nullptr);
    ~AIClusterBoxView() override;

    // What the group's actions do; set once by the canvas document.
    std::function<void()> onTidy;
    // Files the group away into a canvas and a folder of its own; without it the button is
    // shown disabled.
    std::function<void()> onArchive;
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
    // A fresh box pulses softly until it is looked at, unless the desktop asks for less motion.
    void setFresh(bool fresh);
    bool isPulsing() const;
    QColor accent() const { return m_accent; }

    // The header's buttons, shown while the pointer is over the box.
    QGraphicsObject* tidyButton() const { return m_buttons[2]; }
    QGraphicsObject* archiveButton() const { return m_buttons[1]; }
    QGraphicsObject* dismissButton() const { return m_buttons[0]; }
    bool showsButtons() const { return m_buttonsShown; }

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
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void setButtonsTracked(bool tracked);
    void placeButtons();
    void paintAIEdge(QPainter* painter, const QRectF& body) const;

    std::optional<qint64> m_colorIndex;
    bool m_holdsAIOutput = false;
    QColor m_accent;
    std::array<QGraphicsObject*, 3> m_buttons{};
    bool m_buttonsShown = false;
    QPointer<QAbstractAnimation> m_buttonFade;
    QPointer<QAbstractAnimation> m_pulse;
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
