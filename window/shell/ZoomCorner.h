#pragma once

#include "window/shell/FloatingSurface.h"

#include <functional>

class QGraphicsOpacityEffect;
class QTimer;
class QToolButton;

namespace tivorel {

// The small bar of canvas controls at the paper's bottom-trailing corner: the canvas map
// switch and the zoom (out, the level with its menu, in). It never zooms by itself; it asks
// through its actions and shows the zoom the canvas reports. Left alone for 3 s while the
// map is hidden it dims, and the pointer or a new zoom wakes it.
class ZoomCorner final : public FloatingPanel
{
    Q_OBJECT
public:
    explicit ZoomCorner(QWidget* parent = nullptr);

    std::function<void()> onZoomOut;
    std::function<void()> onZoomIn;
    std::function<void()> onActualSize;
    std::function<void()> onShowEverything;
    std::function<void()> onToggleMap;

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setMapShown(bool shown);
    bool isResting() const { return m_resting; }

    // The zoom as the corner reads it: the percentage, cut to a whole number.
    static QString zoomText(double zoom);

    static constexpr int restMs = 3000;
    static constexpr double restingOpacity = 0.55;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void wake();
    void applyOpacity();

    QToolButton* m_map = nullptr;
    QToolButton* m_level = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QTimer* m_rest = nullptr;
    double m_zoom = 1;
    bool m_mapShown = false;
    bool m_resting = false;
};

}  // namespace tivorel
