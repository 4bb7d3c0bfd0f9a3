#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;
class QTimer;

namespace tivorel {

// One card as it looked on screen when it was sent away, in the window's coordinates.
struct GroupFlightPicture
{
    QPixmap pixmap;
    QRectF from;
};

// A critically damped spring on one coordinate; it follows a moving target smoothly.
struct FlightSpring
{
    double value = 0;
    double target = 0;
    double velocity = 0;

    // Steps longer than a 60 Hz frame are split, so a late frame cannot overshoot.
    void advance(double dt);
    // Within half a point of its target and slower than a point per second.
    bool isSettled() const;
};

// The geometry and timing of a flight, apart from any window, so each is checked exactly.
namespace groupflight {

// The pictures leave 40 ms apart; from the sixth on they leave together.
double departureDelay(int index);
// Where a picture ends: 16 points high with the card's proportions, just inside the left of
// the destination row, or out through the window's left edge at mid-height when no row shows.
QRectF landingRect(const QRectF& from, const std::optional<QRectF>& row, const QRectF& overlay);
// Opaque for the first two thirds of the way, then fading linearly to nothing.
double pictureOpacity(const QRectF& from, const QRectF& target, const QRectF& current);
// The corner radius of a card's picture, scaled to the size the card has on screen.
double pictureRadius(double screenWidth, double cardWidth);

}  // namespace groupflight

// The transparent layer over the window that carries the flying pictures; the mouse goes
// through it to whatever lies below.
class GroupFlightOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit GroupFlightOverlay(QWidget* parent);
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Cards sent from the canvas to another canvas fly as pictures into that canvas's sidebar row,
// which lights up and slowly dims. Rows are named by their row key.
class GroupFlight final : public QObject
{
    Q_OBJECT
public:
    explicit GroupFlight(QObject* parent = nullptr);
    ~GroupFlight() override;

    // Starts or extends a flight of pictures over `window` to the row `rowKey`. A second send
    // while pictures are in the air turns all of them towards the new row.
    void send(const QList<GroupFlightPicture>& pictures, const QString& rowKey, QWidget* window, bool reducedMotion);
    // Ends everything at once, as when the canvas on screen changes.
    void cancelAll();

    // The frame of a row in the window's coordinates; none when that row is not on screen.
    std::function<std::optional<QRectF>(const QString& rowKey)> rowFrame;

    std::optional<QString> highlighted() const { return m_highlighted; }
    // How strongly the highlighted row is lit, from 0 to 1, as it fades in and out.
    double highlightLevel() const { return m_level; }
    int picturesInTheAir() const { return int(m_flights.size()); }
    GroupFlightOverlay* overlay() const { return m_overlay; }
    bool isDriving() const { return m_driver != nullptr; }

    struct Flight
    {
        QPixmap pixmap;
        double radius = 0;
        double sourceWidth = 1;
        FlightSpring x, y, width, height;
        QRectF from;
        double delay = 0;
        bool arrived = false;
        double opacity = 1;
        QRectF current() const { return {x.value, y.value, width.value, height.value}; }
    };
    const QList<Flight>& flights() const { return m_flights; }
    // One display frame: moves every picture `dt` seconds on; false once all have landed.
    bool frame(double dt);

signals:
    void highlightChanged();

private:
    void highlight(const QString& rowKey);
    void fadeHighlight(double to, int milliseconds, bool clearAfter);
    void aim();
    void armWatchdog();
    void scheduleDimming();
    void finishNow();
    void dropOverlay();
    QRectF overlayRect() const;

    std::optional<QString> m_highlighted;
    double m_level = 0;
    QList<Flight> m_flights;
    struct Fading
    {
        QPixmap pixmap;
        QRectF rect;
        double radius = 0;
        double opacity = 1;
    };
    QList<Fading> m_fading;
    QPointer<GroupFlightOverlay> m_overlay;
    QVariantAnimation* m_driver = nullptr;
    QVariantAnimation* m_levelAnimation = nullptr;
    QTimer* m_dimTimer = nullptr;
    QTimer* m_watchdog = nullptr;
    QString m_destination;
    int m_lastDriverTime = 0;
};

}  // namespace tivorel
