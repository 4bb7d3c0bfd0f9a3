#include "window/sidebar/GroupFlight.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

// How quickly a picture closes in on its row: about 0.7 s across a wide window.
constexpr double kSpringRate = 14.0;
constexpr double kLongestStep = 1.0 / 60.0;
constexpr int kStayLitMs = 1200;
constexpr int kDimMs = 600;
constexpr int kLightMs = 100;
constexpr int kCancelDimMs = 140;
constexpr int kWatchdogMs = 3000;
constexpr int kFadeInPlaceMs = 100;
constexpr double kCardRadius = 12.0;

// Quick to start, long to settle, as every part of this motion.
QEasingCurve flightCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.23, 1), QPointF(0.32, 1), QPointF(1, 1));
    return curve;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void paintPicture(QPainter& painter, const QPixmap& pixmap, const QRectF& rect, double radius, double opacity)
{
    if (opacity <= 0 || rect.isEmpty())
        return;
    painter.save();
    painter.setOpacity(opacity);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

}  // namespace

void FlightSpring::advance(double dt)
{
    double left = std::max(dt, 0.0);
    while (left > 0) {
        const double step = std::min(left, kLongestStep);
        const double acceleration = -kSpringRate * kSpringRate * (value - target) - 2 * kSpringRate * velocity;
        velocity += acceleration * step;
        value += velocity * step;
        left -= step;
    }
}

bool FlightSpring::isSettled() const
{
    return std::abs(value - target) < 0.5 && std::abs(velocity) < 1.0;
}

namespace groupflight {

double departureDelay(int index)
{
    return std::min(std::max(index, 0) * 0.04, 0.2);
}

QRectF landingRect(const QRectF& from, const std::optional<QRectF>& row, const QRectF& overlay)
{
    const double height = 16;
    const double width = std::max(16.0, from.width() * 16 / std::max(from.height(), 1.0));
    if (row && row->width() > 0)
        return {row->left() + 10, row->center().y() - 8, width, height};
    return {overlay.left() - width, overlay.center().y() - 8, width, height};
}

double pictureOpacity(const QRectF& from, const QRectF& target, const QRectF& current)
{
    const double total = distance(from.center(), target.center());
    const double left = distance(target.center(), current.center());
    return std::min(1.0, left / std::max(total / 3, 1.0));
}

double pictureRadius(double screenWidth, double cardWidth)
{
    return kCardRadius * (screenWidth / std::max(cardWidth, 1.0));
}

}  // namespace groupflight

GroupFlightOverlay::GroupFlightOverlay(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("groupFlightOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void GroupFlightOverlay::paintEvent(QPaintEvent*)
{
    if (!paint)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(painter);
}

GroupFlight::GroupFlight(QObject* parent)
    : QObject(parent)
    , m_dimTimer(new QTimer(this))
    , m_watchdog(new QTimer(this))
{
    m_dimTimer->setSingleShot(true);
    m_dimTimer->setInterval(kStayLitMs);
    connect(m_dimTimer, &QTimer::timeout, this, [this] { fadeHighlight(0, kDimMs, true); });
    // A flight that never settles is cut off rather than left hanging over the window.
    m_watchdog->setSingleShot(true);
    m_watchdog->setInterval(kWatchdogMs);
    connect(m_watchdog, &QTimer::timeout, this, &GroupFlight::finishNow);
}

GroupFlight::~GroupFlight()
{
    delete m_overlay.data();
}

QRectF GroupFlight::overlayRect() const
{
    return m_overlay ? QRectF(m_overlay->geometry()) : QRectF();
}

void GroupFlight::send(const QList<GroupFlightPicture>& pictures, const QString& rowKey, QWidget* window, bool reducedMotion)
{
    m_dimTimer->stop();
    highlight(rowKey);
    m_destination = rowKey;

    if (pictures.isEmpty() || !window) {
        if (m_flights.isEmpty())
            scheduleDimming();
        return;
    }
    armWatchdog();
    if (!m_overlay || m_overlay->parentWidget() != window) {
        dropOverlay();
        m_overlay = new GroupFlightOverlay(window);
        m_overlay->paint = [this](QPainter& painter) {
            for (const Fading& fading : std::as_const(m_fading))
                paintPicture(painter, fading.pixmap, fading.rect, fading.radius, fading.opacity);
            for (const Flight& flight : std::as_const(m_flights)) {
                if (!flight.arrived)
                    paintPicture(painter, flight.pixmap, flight.current(), flight.radius, flight.opacity);
            }
        };
    }
    m_overlay->setGeometry(window->rect());
    m_overlay->show();
    m_overlay->raise();

    int index = 0;
    for (const GroupFlightPicture& picture : pictures) {
        const int i = index++;
        // Cards that cannot be pictured are left out; the others still fly.
        if (picture.pixmap.isNull() || picture.from.width() <= 0 || picture.from.height() <= 0)
            continue;
        const double cardWidth = picture.pixmap.width() / std::max(picture.pixmap.devicePixelRatio(), 1.0);
        const double radius = groupflight::pictureRadius(picture.from.width(), cardWidth);
        if (reducedMotion) {
            // Nothing flies: the pictures fade where they are.
            m_fading.append({picture.pixmap, picture.from, radius, 1});
            auto* fade = new QVariantAnimation(this);
            fade->setStartValue(1.0);
            fade->setEndValue(0.0);
            fade->setDuration(kFadeInPlaceMs);
            const QPixmap key = picture.pixmap;
            connect(fade, &QVariantAnimation::valueChanged, this, [this, key](const QVariant& value) {
                for (Fading& fading : m_fading) {
                    if (fading.pixmap.cacheKey() == key.cacheKey())
                        fading.opacity = value.toDouble();
                }
                if (m_overlay)
                    m_overlay->update();
            });
            connect(fade, &QVariantAnimation::finished, this, [this, key] {
                m_fading.removeIf([&](const Fading& fading) { return fading.pixmap.cacheKey() == key.cacheKey(); });
                if (m_overlay)
                    m_overlay->update();
            });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
            continue;
        }
        Flight flight;
        flight.pixmap = picture.pixmap;
        flight.radius = radius;
        flight.sourceWidth = cardWidth;
        flight.x = {picture.from.x(), picture.from.x(), 0};
        flight.y = {picture.from.y(), picture.from.y(), 0};
        flight.width = {picture.from.width(), picture.from.width(), 0};
        flight.height = {picture.from.height(), picture.from.height(), 0};
        flight.from = picture.from;
        flight.delay = groupflight::departureDelay(i);
        m_flights.append(flight);
    }
    if (reducedMotion || m_flights.isEmpty()) {
        if (m_flights.isEmpty())
            m_watchdog->stop();
        scheduleDimming();
        return;
    }

    aim();
    if (!m_driver) {
        // The animation serves as the frame clock; the springs decide where each picture is.
        m_driver = new QVariantAnimation(this);
        m_driver->setStartValue(0);
        m_driver->setEndValue(kWatchdogMs * 2);
        m_driver->setDuration(kWatchdogMs * 2);
        m_lastDriverTime = 0;
        connect(m_driver, &QVariantAnimation::valueChanged, this, [this] {
            if (!m_driver)
                return;
            const int now = m_driver->currentTime();
            const double dt = (now - m_lastDriverTime) / 1000.0;
            m_lastDriverTime = now;
            frame(dt);
        });
        m_driver->start();
    }
}

void GroupFlight::aim()
{
    const std::optional<QRectF> row = rowFrame ? rowFrame(m_destination) : std::nullopt;
    const QRectF overlay = overlayRect();
    for (Flight& flight : m_flights) {
        const QRectF landing = groupflight::landingRect(flight.from, row, overlay);
        flight.x.target = landing.x();
        flight.y.target = landing.y();
        flight.width.target = landing.width();
        flight.height.target = landing.height();
    }
}

bool GroupFlight::frame(double dt)
{
    // Aimed every frame, so the pictures follow the row when the sidebar scrolls or changes.
    aim();
    bool flying = false;
    for (Flight& flight : m_flights) {
        if (flight.arrived)
            continue;
        flying = true;
        if (flight.delay > 0) {
            flight.delay -= dt;
            continue;
        }
        flight.x.advance(dt);
        flight.y.advance(dt);
        flight.width.advance(dt);
        flight.height.advance(dt);
        const QRectF target(flight.x.target, flight.y.target, flight.width.target, flight.height.target);
        flight.opacity = groupflight::pictureOpacity(flight.from, target, flight.current());
        if (flight.x.isSettled() && flight.y.isSettled() && flight.width.isSettled() && flight.height.isSettled())
            flight.arrived = true;
    }
    if (m_overlay)
        m_overlay->update();
    if (flying)
        return true;

    m_flights.clear();
    if (m_driver) {
        m_driver->stop();
        m_driver->deleteLater();
        m_driver = nullptr;
    }
    m_watchdog->stop();
    scheduleDimming();
    return false;
}

void GroupFlight::highlight(const QString& rowKey)
{
    m_highlighted = rowKey;
    if (m_levelAnimation)
        m_levelAnimation->stop();
    fadeHighlight(1, kLightMs, false);
}

void GroupFlight::fadeHighlight(double to, int milliseconds, bool clearAfter)
{
    if (m_levelAnimation) {
        m_levelAnimation->stop();
        m_levelAnimation->deleteLater();
    }
    m_levelAnimation = new QVariantAnimation(this);
    m_levelAnimation->setStartValue(m_level);
    m_levelAnimation->setEndValue(to);
    m_levelAnimation->setDuration(milliseconds);
    m_levelAnimation->setEasingCurve(flightCurve());
    QVariantAnimation* animation = m_levelAnimation;
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_level = value.toDouble();
        emit highlightChanged();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, to, clearAfter] {
        m_level = to;
        if (clearAfter) {
            m_highlighted.reset();
            dropOverlay();
        }
        if (m_levelAnimation == animation)
            m_levelAnimation = nullptr;
        animation->deleteLater();
        emit highlightChanged();
    });
    animation->start();
}

void GroupFlight::armWatchdog()
{
    m_watchdog->start();
}

void GroupFlight::scheduleDimming()
{
    m_dimTimer->start();
}

void GroupFlight::finishNow()
{
    if (m_driver) {
        m_driver->stop();
        m_driver->deleteLater();
        m_driver = nullptr;
    }
    m_flights.clear();
    m_fading.clear();
    dropOverlay();
    m_watchdog->stop();
    scheduleDimming();
}

void GroupFlight::dropOverlay()
{
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
}

void GroupFlight::cancelAll()
{
    finishNow();
    m_dimTimer->stop();
    if (m_highlighted)
        fadeHighlight(0, kCancelDimMs, true);
}

}  // namespace tivorel
