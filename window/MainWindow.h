#pragma once

#include "window/shell/ShellGeometry.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QTimer;
class QVariantAnimation;

namespace tivorel {

class PaperFrame;
class SidebarEdgeHandle;
class SidebarGrip;

// The app's main window. The canvas area fills it; the sidebar floats over the canvas at the
// left, the side panel at the right, and the top strip runs across the band above the paper,
// the rounded sheet that no column covers. A hidden column peeks in when the pointer rests at
// its window edge and slides away once the pointer has left it. Each place is filled by whoever builds that piece (the
// app's composition); an empty place takes no room.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Put a widget in one of the window's places; the window takes ownership, and a widget
    // already there is deleted. Passing nullptr empties the place.
    void setSidebar(QWidget* sidebar);
    void setTopStrip(QWidget* strip);
    void setCanvasArea(QWidget* canvas);

    QWidget* sidebar() const { return m_sidebar; }
    QWidget* topStrip() const { return m_topStrip; }
    QWidget* canvasArea() const { return m_canvasArea; }

    // The sidebar shown for good. Hiding a shown sidebar leaves it peeking until the pointer
    // has left it, so it never vanishes under the hand that hid it.
    void setSidebarShown(bool shown);
    bool sidebarShown() const { return m_state.showsSidebar; }
    bool sidebarPeeking() const { return m_state.sidebarPeeking; }
    void setSidebarPeeking(bool peeking);
    // The sidebar's width as stored, used as it is; the edge handle keeps it within its range.
    void setSidebarWidth(double width);
    double sidebarWidth() const { return m_state.sidebarWidth; }

    // The side panel, at the right; the same as the sidebar, mirrored. Its width follows the
    // window until the person drags its edge; a stored width of 0 or less means automatic.
    void setInsightPanel(QWidget* panel);
    QWidget* insightPanel() const { return m_insightPanel; }
    void setInsightPanelShown(bool shown);
    bool insightPanelShown() const { return m_state.showsInsightPanel; }
    bool insightPanelPeeking() const { return m_state.insightPanelPeeking; }
    void setInsightPanelPeeking(bool peeking);
    void setStoredInsightPanelWidth(double width);
    double storedInsightPanelWidth() const { return m_state.storedInsightPanelWidth; }
    double insightPanelWidth() const { return ShellGeometry::insightPanelWidth(shellState()); }

    // Columns that show, hide or peek slide in and out; with less motion asked for, briefly.
    void setReducesMotion(bool reduces);
    // Focus mode: a writing page fills the canvas, and a peeking column pushes it aside.
    void setInFocus(bool inFocus);
    bool inFocus() const { return m_inFocus; }

    // The layout's state; a column switched on while nothing is in its place takes no room.
    ShellState shellState() const;
    QMarginsF chromeInsets() const { return ShellGeometry::chromeInsets(shellState()); }
    QMarginsF effectiveChromeInsets() const { return ShellGeometry::effectiveChromeInsets(shellState()); }

    // Views laid over the canvas, each placed on the paper by its kind.
    enum class OverlayPlace {
        zoomCorner,             // bottom-trailing corner of the paper
        toast,                  // bottom-trailing, above the zoom corner
        recentlyDeletedHeader,  // across the top of the paper, as wide as it
        timelineCorner,         // bottom-leading corner of the paper
        centre,                 // the middle of the paper
        topNotice,              // centred under the top of the paper
        bottomCentre,           // centred over the bottom of the paper, clear of peeking columns
        edgeLeft,               // the middle of each edge of the paper, 12 inside it
        edgeRight,
        edgeTop,
        edgeBottom,
        activity,               // centred 18 above the window's bottom edge, over everything
    };
    // The window takes ownership. An overlay that is hidden takes no room; one that changes
    // its size asks for a new layout through updateGeometry().
    void addCanvasOverlay(QWidget* overlay, OverlayPlace place);
    // Places every piece again: after a change of something a placement reads.
    void relayoutShell();

signals:
    void closing();
    // The window came on screen: at launch and again whenever it is brought back after closing.
    void shown();
    // The person showed or hid the sidebar for good, or dragged or reset its width.
    void sidebarShownChanged(bool shown);
    void sidebarWidthChanged(double width);
    // The same for the side panel; the width is the stored one (0: automatic again).
    void insightPanelShownChanged(bool shown);
    void insightPanelWidthChanged(double storedWidth);
    // The paper's margins changed: the canvas keeps its unobscured area inside them.
    void chromeInsetsChanged(const QMarginsF& insets);
    // How far the page filling the canvas in focus mode moves aside for a peeking column, at
    // its left and right; both 0 bring it back. Sent on every change of a peek or of focus mode.
    void focusPeekShift(double left, double right);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Overlay
    {
        QPointer<QWidget> widget;
        OverlayPlace place;
    };
    // Where the columns, the paper and the strip stand; a column that is not out stands just
    // past its window edge, so a change slides it.
    struct Placement
    {
        QRectF sidebar;
        QRectF panel;
        QRectF paper;
        QRectF strip;
        bool sidebarOut = false;
        bool panelOut = false;
    };
    Placement placementFor(const ShellState& placed, QSize shell) const;

    void place(QWidget*& slot, QWidget* widget, const char* objectName);
    void restack();
    void layoutOverlay(QWidget* widget, OverlayPlace place, QSize shell);
    void stateChanged(const ShellState& before);
    void closePeeksThePointerHasLeft();
    void announceFocusPeekShift();
    void queueRelayout();
    void resetWidth(const std::function<void()>& reset);

    QWidget* m_shell = nullptr;
    PaperFrame* m_frame = nullptr;
    SidebarGrip* m_grip = nullptr;
    SidebarEdgeHandle* m_edgeHandle = nullptr;
    SidebarGrip* m_panelGrip = nullptr;
    SidebarEdgeHandle* m_panelEdgeHandle = nullptr;
    QTimer* m_sidebarLeave = nullptr;
    QTimer* m_panelLeave = nullptr;
    QTimer* m_peekCheck = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_insightPanel = nullptr;
    QWidget* m_topStrip = nullptr;
    QWidget* m_canvasArea = nullptr;
    QList<Overlay> m_overlays;
    QVariantAnimation* m_columnMotion = nullptr;
    Placement m_motionFrom;
    Placement m_shown;
    bool m_reducesMotion = false;
    bool m_inFocus = false;
    bool m_resettingWidth = false;
    ShellState m_state;
    bool m_layingOut = false;
    bool m_relayoutQueued = false;
};

}  // namespace tivorel
