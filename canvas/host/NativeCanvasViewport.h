#pragma once

#include "canvas/model/NativeCanvasModel.h"
#include "store/persistence/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

namespace tivorel {

// Turns the stream of viewport reports into two quiet outputs: the zoom the window's zoom bar
// shows, and each canvas's stored view. Both wait 0.15 s after the last report, and the store
// is written only when the view really moved (0.01 points, or 0.0001 of zoom).
class NativeCanvasViewport final : public QObject
{
    Q_OBJECT

public:
    static constexpr double positionThreshold = 0.01;
    static constexpr double zoomThreshold = 0.0001;

    explicit NativeCanvasViewport(NativeCanvasModel* model, QObject* parent = nullptr);

    // A burst of zoom steps reaches `zoomPublished` once, with the last value.
    void publishZoom(double magnification);
    // The unobscured document rectangle and the magnification, after a scroll or zoom.
    void recordViewport(const QRectF& documentRect, double magnification);
    // Writes the pending viewport now (the host does this before leaving a canvas).
    void writeViewportToTheStore();
    void cancelPendingViewport() { m_flushViewport.cancel(); }

    // Set around the host's own restore of a canvas's view, whose scrolling is not recorded.
    bool isRestoringViewport = false;

    struct Focus
    {
        std::optional<VelmCard> card;
        bool toLeftOpen = false;
        bool flies = false;
    };
    // A focus request with a new token, taken once; a request whose card is gone is consumed
    // and yields no card.
    Focus takePendingFocus();

    // The card to show when a restored view would show none of `ordered`: the first card,
    // unless one of them already meets the viewport (touching edges do not count).
    static std::optional<VelmCard> offscreenAnchor(const QList<VelmCard>& ordered, const CanvasViewport& visible);

signals:
    void zoomPublished(double magnification);

private:
    struct Pending
    {
        std::optional<QUuid> board;
        CanvasViewport viewport;
        double magnification = 1;
    };
    struct Recorded
    {
        std::optional<QUuid> board;
        CanvasViewState state;
    };

    QPointer<NativeCanvasModel> m_model;
    std::optional<Pending> m_pendingViewport;
    std::optional<Recorded> m_lastRecordedState;
    std::optional<double> m_pendingZoom;
    int m_lastFocusToken = 0;
    Debouncer m_flushViewport;
    Debouncer m_flushZoom;
};

}  // namespace tivorel
