#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QPalette;

namespace tivorel {

// The ground of the window's floating pieces (the zoom corner, the toast, notices): a rounded
// translucent fill with a hairline edge. Without a compositor's blur behind widgets, the fill
// is opaque enough that cards beneath never make the text hard to read.
void paintFloatingSurface(QPainter& painter, const QRectF& rect, double radius, const QPalette& palette);

// A plain widget whose ground is the floating surface; its children lie on it.
class FloatingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FloatingPanel(double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};

}  // namespace tivorel
