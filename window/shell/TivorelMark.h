#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tivorel {

// The application's mark: an open folder with a sheet leaning out of it and a round dot above
// its right corner, as a path that keeps its proportions and is centred in any rectangle.
namespace TivorelMark {

// The drawing's own box in its design coordinates (growing rightwards and downwards).
inline constexpr QRectF artBox{86, 81, 326, 336};

QPainterPath path(const QRectF& rect);
// The window and task-bar icon: the mark in white on a rounded purple tile.
QIcon applicationIcon();

}  // namespace TivorelMark

// The sign of the capture inbox: the mark as a small purple outline, 14 × 14.
class TivorelInboxMark final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 14;
    static QColor purple();
    // The outline fitted into a side × side square centred in `frame`; the line stays
    // 1.25 wide whatever the painter's scale.
    static void paint(QPainter& painter, const QRectF& frame);
    // A side × side picture of it, sharp on a screen of `devicePixelRatio`.
    static QPixmap pixmap(qreal devicePixelRatio);

    explicit TivorelInboxMark(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tivorel
