#pragma once

#include "platform/Timestamp.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace tivorel {

// Tells whether the canvas is being panned or zoomed. The canvas host reports every viewport
// change; a burst of movement worth 6 score points within 0.25 s starts a movement, and the
// movement ends 0.6 s after the last change that scored above 0.25. Observers see one change
// when a movement starts and one when it ends.
class CanvasMovingState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMoving READ isMoving NOTIFY isMovingChanged)

public:
    struct Viewport
    {
        double x = 0;
        double y = 0;
        double magnification = 1;

        bool operator==(const Viewport&) const = default;
    };

    static constexpr double kIgnoredScore = 0.25;
    static constexpr double kMovementScore = 6;
    static constexpr double kBurstSeconds = 0.25;
    static constexpr int kRestMilliseconds = 600;

    explicit CanvasMovingState(QObject* parent = nullptr);

    bool isMoving() const { return m_isMoving; }

    // x and y: the top-left corner of the visible rectangle in canvas coordinates.
    void noteViewport(double x, double y, double magnification, Timestamp now);
    // Marks the canvas as moving and restarts the rest timer.
    void noteMoved();

    // The state of the burst being gathered, for the canvas's diagnostics and for tests.
    double travelled() const { return m_travelled; }
    std::optional<Timestamp> firstTravel() const { return m_firstTravel; }
    std::optional<Viewport> last() const { return m_last; }

signals:
    void isMovingChanged(bool isMoving);

private:
    void rest();

    bool m_isMoving = false;
    QTimer m_resting;
    std::optional<Viewport> m_last;
    double m_travelled = 0;
    std::optional<Timestamp> m_firstTravel;
};

}  // namespace tivorel
