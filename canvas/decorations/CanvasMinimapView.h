#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace tivorel {

// The small map of the whole canvas in the lower right corner: one coloured block per card and
// the outline of the part on screen. Pressing or dragging on it centres the canvas there.
// Rectangles are in document coordinates.
class CanvasMinimapView final : public QWidget
{
    Q_OBJECT

public:
    // Its fixed size (QWidget::size() keeps its usual meaning).
    static constexpr QSize mapSize{182, 128};

    struct Entry
    {
        QRectF rect;
        QColor colour;
        bool operator==(const Entry&) const = default;
    };

    explicit CanvasMinimapView(QWidget* parent = nullptr);

    // Centres the canvas on a document point.
    std::function<void(QPointF)> onCentre;

    const QList<Entry>& entries() const { return m_entries; }
    // Redraws only when the entries changed.
    void setEntries(const QList<Entry>& entries);
    QRectF viewport() const { return m_viewport; }
    // Redraws only when the viewport changed.
    void setViewport(const QRectF& viewport);
    // The canvas moved under it.
    void wake();
    void reveal(bool shown);
    // The document area the map shows: every card (the viewport when there is none), with a margin.
    QRectF shownArea() const;
    // Where a document point lies on the map, and back.
    QPointF toMap(QPointF documentPoint) const;
    QPointF toDocument(QPointF mapPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF mapArea() const;

    QList<Entry> m_entries;
    QRectF m_viewport;
};

}  // namespace tivorel
