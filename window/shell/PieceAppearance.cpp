#include "window/shell/PieceAppearance.h"

#include "window/shell/ShellMotion.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tivorel {

FadeAndShiftEffect::FadeAndShiftEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void FadeAndShiftEffect::setState(double opacity, double shift)
{
    if (opacity == m_opacity && shift == m_shift)
        return;
    m_opacity = opacity;
    m_shift = shift;
    updateBoundingRect();
    update();
}

QRectF FadeAndShiftEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.united(rect.translated(0, m_shift));
}

void FadeAndShiftEffect::draw(QPainter* painter)
{
    if (m_opacity >= 1 && m_shift == 0) {
        drawSource(painter);
        return;
    }
    if (m_opacity <= 0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPointF(offset) + QPointF(0, m_shift), pixmap);
    painter->restore();
}

PieceAppearance::PieceAppearance(QWidget* piece, double slideFrom)
    : QObject(piece)
    , m_piece(piece)
    , m_effect(new FadeAndShiftEffect(piece))
    , m_animation(new QVariantAnimation(this))
    , m_slideFrom(slideFrom)
    , m_shown(!piece->isHidden())
{
    // The effect stays off while the piece stands still, so it draws as it always did.
    m_effect->setEnabled(false);
    piece->setGraphicsEffect(m_effect);
    m_presence = m_shown ? 1 : 0;
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { apply(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        apply(m_shown ? 1 : 0);
        if (!m_shown)
            m_piece->hide();
    });
}

void PieceAppearance::setShown(bool shown)
{
    const bool moving = m_animation->state() == QAbstractAnimation::Running;
    if (moving ? shown == m_shown : shown == !m_piece->isHidden()) {
        m_shown = shown;
        return;
    }
    // Standing still, the piece is wholly there or wholly gone, whoever showed or hid it.
    if (!moving)
        m_presence = m_piece->isHidden() ? 0 : 1;
    m_shown = shown;
    m_animation->stop();
    const Motion motion = ShellMotion::pieces(m_reducesMotion);
    const double target = shown ? 1 : 0;
    if (motion.durationMs <= 0) {
        apply(target);
        m_piece->setVisible(shown);
        return;
    }
    if (shown) {
        apply(m_presence);
        m_piece->show();
    }
    // Turning back part of the way takes that part of the time.
    m_animation->setDuration(std::max(1, int(std::lround(motion.durationMs * std::abs(target - m_presence)))));
    m_animation->setEasingCurve(motion.curve);
    m_animation->setStartValue(m_presence);
    m_animation->setEndValue(target);
    m_animation->start();
}

void PieceAppearance::apply(double presence)
{
    m_presence = presence;
    const bool still = presence >= 1;
    m_effect->setState(presence, (1 - presence) * m_slideFrom);
    m_effect->setEnabled(!still);
}

}  // namespace tivorel
