#pragma once

#include "canvas/host/NativeCanvasViewport.h"
#include "canvas/model/NativeCanvasModel.h"

#include <QEasingCurve>
#include <QMarginsF>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace tivorel {

class NativeCanvasDocument;
class NativeCanvasScrollView;

// The canvas the main window embeds: the scroll view over the canvas document, and the logic
// that pushes the window's inputs and the store's state into them on every update. It acts
// once on each new one-shot command (zoom command, focus request, view restore), by token
// inequality, and restores each canvas's stored view when the shown canvas changes.
class NativeCanvas final : public QWidget
{
    Q_OBJECT

public:
    explicit NativeCanvas(QWidget* parent = nullptr);
    ~NativeCanvas() override;

    // The store's side of the canvas; held weakly. Every change of the model runs an update.
    void setModel(NativeCanvasModel* model);
    NativeCanvasModel* model() const { return m_model; }

    void setChromeInsets(const QMarginsF& insets);
    void setTopReserve(double reserve);
    // A one-shot zoom request: carried out once, at the next update, when its token differs
    // from the last one carried out. Zoom steps glide over 0.22 s and fitting every card over
    // 0.36 s, unless the desktop asks for less motion.
    void setZoomCommand(const std::optional<CanvasZoomCommand>& command);
    std::optional<CanvasZoomCommand> zoomCommand() const { return m_zoomCommand; }
    // The window's zoom commands, each a new request with the next token: a tenth more or
    // less than the zoom shown (or being glided to), 100 %, and every card in view.
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    void fitAllCards();
    // Whether a zoom, a fit, a flight or a glide to a card is still under way.
    bool isMovingTheView() const { return m_viewMove != nullptr; }
    // Asks the surrounding window to give up its text focus when the empty canvas is pressed.
    void setReleaseTextFocus(std::function<void()> release);

    // The light or dark look: the ground and its dot grid, the soft edges, every card face
    // (drawn again, cached or not), the minimap and the connection lines.
    void setDark(bool dark);
    bool isDark() const;

    NativeCanvasScrollView* scrollView() const { return m_scroll; }
    NativeCanvasDocument* document() const { return m_document; }
    NativeCanvasViewport* viewport() const { return m_viewport; }

    // One update pass, as after a change of the store; normally run by the model's signal.
    void updateCanvas();

    // Scrolls a card to the middle of the visible area; animated, it glides there unless it
    // is already within a few points of the middle.
    void center(const VelmCard& card, bool animated = false);

signals:
    // The zoom the window's zoom bar shows, published 0.15 s after the last change.
    void zoomChanged(double zoom);

private:
    void scheduleUpdate();
    void scheduleSelectionUpdate();
    void restoreView();
    void runZoomCommand();
    void placeFromState(const CanvasViewState& state);
    void showFocusedCard(const NativeCanvasViewport::Focus& focus);
    void flyToFocusedCard(const NativeCanvasViewport::Focus& focus);
    void askToZoom(double zoom, bool fitsEverything);
    double zoomShown() const;
    // Takes the view to a zoom with a document point in the middle of its unobscured area,
    // gliding over `seconds` along `curve` when the canvas is on screen and motion is welcome,
    // else at once; reports the viewport on the way and runs `arrival` once there. A new move
    // stops the one under way, whose arrival then never runs.
    void moveTheView(double magnification, QPointF centre, double seconds, const QEasingCurve& curve,
                     std::function<void()> arrival = {});
    void stopMovingTheView();

    QPointer<NativeCanvasModel> m_model;
    NativeCanvasDocument* m_document = nullptr;
    NativeCanvasScrollView* m_scroll = nullptr;
    NativeCanvasViewport* m_viewport = nullptr;
    QMetaObject::Connection m_modelConnection;
    QMetaObject::Connection m_selectionConnection;
    bool m_updateQueued = false;
    bool m_selectionUpdateQueued = false;

    std::optional<CanvasZoomCommand> m_zoomCommand;
    int m_lastZoomCommandToken = 0;
    int m_lastViewRestoreToken = 0;
    std::optional<QUuid> m_lastBoardID;
    bool m_placed = false;
    QPointer<QVariantAnimation> m_viewMove;
    double m_viewMoveTarget = 1;
};

}  // namespace tivorel
