#include "window/shell/TimelineHints.h"

#include "window/shell/FloatingSurface.h"
#include "window/shell/PieceAppearance.h"

#include <QPainter>

namespace tivorel {

namespace {

QString sideName(TimelineOffscreen::Side side)
{
    switch (side) {
    case TimelineOffscreen::Side::left:
        return QStringLiteral("left");
    case TimelineOffscreen::Side::right:
        return QStringLiteral("right");
    case TimelineOffscreen::Side::up:
        return QStringLiteral("up");
    case TimelineOffscreen::Side::down:
        return QStringLiteral("down");
    }
    return {};
}

}  // namespace

TimelineOffscreenHint::TimelineOffscreenHint(TimelineOffscreen::Side side, QWidget* parent)
    : QAbstractButton(parent)
    , m_side(side)
{
    setObjectName(QStringLiteral("timelineHint_") + sideName(side));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSizeF(8.5);
    f.setWeight(QFont::Medium);
    setFont(f);
    hide();
    m_appearance = new PieceAppearance(this);
}

bool TimelineOffscreenHint::presented() const
{
    return m_appearance->shown();
}

void TimelineOffscreenHint::setReducesMotion(bool reduces)
{
    m_appearance->setReducesMotion(reduces);
}

void TimelineOffscreenHint::present(const std::optional<TimelineOffscreen::Hint>& hint)
{
    if (!hint) {
        // The caption stays while it fades; a press meanwhile brings nothing.
        m_nearest = {};
        m_appearance->setShown(false);
        return;
    }
    m_nearest = hint->nearest;
    setText(TimelineOffscreen::caption(m_side, hint->count));
    updateGeometry();
    m_appearance->setShown(true);
}

QSize TimelineOffscreenHint::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 10);
}

void TimelineOffscreenHint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(rect());
    paintFloatingSurface(p, r, r.height() / 2, palette());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, text());
}

TimelineHints::TimelineHints(QObject* parent)
    : QObject(parent)
{
    using Side = TimelineOffscreen::Side;
    for (Side side : {Side::left, Side::right, Side::up, Side::down}) {
        auto* hint = new TimelineOffscreenHint(side);
        connect(hint, &QAbstractButton::clicked, this, [this, hint] {
            if (onReveal && !hint->nearest().isNull())
                onReveal(hint->nearest());
        });
        m_hints.append(hint);
    }
}

void TimelineHints::setReducesMotion(bool reduces)
{
    for (TimelineOffscreenHint* hint : std::as_const(m_hints))
        hint->setReducesMotion(reduces);
}

void TimelineHints::present(const QList<TimelineOffscreen::Hint>& hints)
{
    for (TimelineOffscreenHint* widget : std::as_const(m_hints)) {
        std::optional<TimelineOffscreen::Hint> mine;
        for (const TimelineOffscreen::Hint& hint : hints)
            if (hint.side == widget->side())
                mine = hint;
        widget->present(mine);
    }
}

}  // namespace tivorel
