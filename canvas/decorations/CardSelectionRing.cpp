#include "canvas/decorations/CardSelectionRing.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPixmapCache>

#include <cmath>

namespace tivorel {

namespace {

// Larger rings are few on screen and cheap to stroke; keeping their pictures would only crowd
// the shared picture cache.
constexpr int largestKeptSide = 1024;

void strokeRing(QPainter& p, const QRectF& card, double outline, double radius, const QColor& color)
{
    const double half = outline / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, outline));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(-half, -half, half, half), radius + half, radius + half);
}

}  // namespace

CardSelectionRing::CardSelectionRing(QGraphicsItem* card) : QGraphicsItem(card)
{
    setFlag(ItemStacksBehindParent);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setVisible(false);
}

void CardSelectionRing::place(QSizeF cardSize, double outline, double cornerRadius)
{
    if (cardSize == m_cardSize && outline == m_outline && cornerRadius == m_radius)
        return;
    prepareGeometryChange();
    m_cardSize = cardSize;
    m_outline = outline;
    m_radius = cornerRadius;
}

QRectF CardSelectionRing::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_cardSize).adjusted(-m_outline, -m_outline, m_outline, m_outline);
}

QPixmap CardSelectionRing::picture(QSize size, double outline, double radius, double devicePixelRatio, QColor color)
{
    const QSize pixels(int(std::ceil((size.width() + 2 * outline) * devicePixelRatio)),
                       int(std::ceil((size.height() + 2 * outline) * devicePixelRatio)));
    if (size.isEmpty() || pixels.width() > largestKeptSide || pixels.height() > largestKeptSide)
        return {};
    const QString key = QStringLiteral("card-ring:%1x%2:%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(qRound(outline * 8))
                            .arg(qRound(radius * 8))
                            .arg(devicePixelRatio)
                            .arg(color.rgba());
    QPixmap ring;
    if (QPixmapCache::find(key, &ring))
        return ring;
    ring = QPixmap(pixels);
    ring.setDevicePixelRatio(devicePixelRatio);
    ring.fill(Qt::transparent);
    QPainter p(&ring);
    strokeRing(p, QRectF(QPointF(outline, outline), QSizeF(size)), outline, radius, color);
    p.end();
    QPixmapCache::insert(key, ring);
    return ring;
}

void CardSelectionRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_cardSize.isEmpty())
        return;
    const QColor color = CardTheme::accent();
    const QTransform toDevice = painter->worldTransform();
    // Only an upright, unrotated view can place a shared picture pixel for pixel.
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) {
        painter->save();
        strokeRing(*painter, QRectF(QPointF(0, 0), m_cardSize), m_outline, m_radius, color);
        painter->restore();
        return;
    }
    const QRectF card = toDevice.mapRect(QRectF(QPointF(0, 0), m_cardSize));
    const QSize size(qRound(card.width()), qRound(card.height()));
    const double outline = m_outline * toDevice.m11();
    const double radius = m_radius * toDevice.m11();
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap ring = picture(size, outline, radius, ratio, color);
    painter->save();
    if (ring.isNull()) {
        strokeRing(*painter, QRectF(QPointF(0, 0), m_cardSize), m_outline, m_radius, color);
    } else {
        painter->resetTransform();
        painter->drawPixmap(QPointF(std::round(card.left()) - outline, std::round(card.top()) - outline), ring);
    }
    painter->restore();
}

}  // namespace tivorel
