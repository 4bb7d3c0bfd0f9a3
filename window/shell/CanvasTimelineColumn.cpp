#include "window/shell/CanvasTimelineColumn.h"

#include "window/shell/ShellMotion.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

constexpr double kThickness = 6;
constexpr double kPinnedThickness = 8.5;
constexpr double kHoverGrowth = 3;
constexpr double kPinnedGrowth = 4;

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

}  // namespace

CanvasTimelineColumn::CanvasTimelineColumn(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineColumn"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // One clock for all the bars; each reads its own share of the way from it.
    m_motion = new QVariantAnimation(this);
    m_motion->setStartValue(0.0);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void CanvasTimelineColumn::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    QList<double> shares;
    for (int row = 0; row < rowCount(); ++row)
        shares.append(barShareOfRow(row));
    m_sharesAtChange = shares;
    m_shown = shown;
    if (!shown) {
        m_hovered.reset();
        m_anchor.reset();
        captionMayHaveChanged();
    }
    m_motion->stop();
    const int count = std::min(rowCount(), tallest / pitch);
    const Motion motion = shown ? ShellMotion::barGrows(m_reducesMotion) : ShellMotion::barCollapses(m_reducesMotion);
    const int total = motion.durationMs + (shown && !m_reducesMotion ? ShellMotion::barGrowDelayMs(count - 1, count) : 0);
    if (total > 0) {
        m_motion->setDuration(total);
        m_motion->setEndValue(double(total));
        m_motion->start();
    }
    update();
}

bool CanvasTimelineColumn::isMoving() const
{
    return m_motion->state() == QAbstractAnimation::Running;
}

double CanvasTimelineColumn::barShareOfRow(int row) const
{
    if (!isMoving())
        return m_shown ? 1.0 : 0.0;
    // Rows come in newest first: the newest is bar 0.
    const int count = rowCount();
    const int bar = count - 1 - row;
    const double ms = m_motion->currentValue().toDouble();
    const double share = ShellMotion::barShare(ms, bar, std::min(count, tallest / pitch), m_shown, m_reducesMotion);
    // A bar turned back on its way starts from where it was.
    const double from = row < m_sharesAtChange.size() ? m_sharesAtChange[row] : (m_shown ? 0.0 : 1.0);
    return m_shown ? from + (1 - from) * share : from * share;
}

double CanvasTimelineColumn::barLength(int cards)
{
    return std::min(cards * 3.5 + 6, 36.0);
}

int CanvasTimelineColumn::rowAt(double y, int count)
{
    return std::clamp(int(std::floor(y / pitch)), 0, std::max(count - 1, 0));
}

void CanvasTimelineColumn::setDays(const QList<TimelineDay>& days)
{
    QList<TimelineDay> oldestFirst(days.crbegin(), days.crend());
    if (oldestFirst == m_days)
        return;
    m_days = oldestFirst;
    m_scrolledBack = 0;
    m_hovered.reset();
    updateGeometry();
    captionMayHaveChanged();
}

void CanvasTimelineColumn::setSelection(const std::optional<DateSpan>& span)
{
    if (span == m_selection)
        return;
    m_selection = span;
    captionMayHaveChanged();
}

QString CanvasTimelineColumn::caption() const
{
    std::optional<DateSpan> span = m_selection;
    if (!span && m_hovered && *m_hovered < rowCount())
        span = DateSpan{m_days[*m_hovered].day, m_days[*m_hovered].day};
    if (!span || !captionFor)
        return {};
    return captionFor(*span, CanvasTimeline::count(*span, m_days));
}

int CanvasTimelineColumn::shownRows() const
{
    return std::min(rowCount(), tallest / pitch);
}

int CanvasTimelineColumn::firstShownRow() const
{
    return std::max(0, rowCount() - shownRows() - m_scrolledBack);
}

QFont CanvasTimelineColumn::captionFont() const
{
    QFont f = font();
    f.setPointSizeF(8);
    f.setWeight(QFont::Medium);
    return f;
}

QSize CanvasTimelineColumn::sizeHint() const
{
    // The caption may run wider than the bars.
    const QString text = caption();
    const int captionWidth = text.isEmpty() ? 0 : int(std::ceil(QFontMetricsF(captionFont()).horizontalAdvance(text))) + 16;
    return QSize(std::max(width, captionWidth), captionRoom + shownRows() * pitch);
}

void CanvasTimelineColumn::captionMayHaveChanged()
{
    const QString text = caption();
    if (text != m_shownCaption) {
        m_shownCaption = text;
        updateGeometry();
    }
    update();
}

int CanvasTimelineColumn::rowAtPoint(QPointF p) const
{
    return firstShownRow() + rowAt(p.y() - captionRoom, shownRows());
}

void CanvasTimelineColumn::selectRows(int a, int b)
{
    if (m_days.isEmpty() || !onSelect)
        return;
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    onSelect(DateSpan{m_days[lo].day, m_days[hi].day});
}

void CanvasTimelineColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(palette());
    QColor resting = dark ? QColor::fromRgbF(0.929f, 0.922f, 0.902f, 0.28f) : palette().color(QPalette::WindowText);
    if (!dark)
        resting.setAlphaF(0.22f);
    const QColor accent = dark ? QColor::fromRgbF(0.498f, 0.651f, 0.941f) : QColor::fromRgbF(0.298f, 0.482f, 0.851f);
    const QColor ring = palette().color(QPalette::Base);
    const int first = firstShownRow();
    const int shown = shownRows();
    for (int i = 0; i < shown; ++i) {
        const int row = first + i;
        const TimelineDay& day = m_days[row];
        const bool pinned = m_selection && m_selection->contains(day.day);
        const double growth = pinned ? kPinnedGrowth : (m_hovered == row ? kHoverGrowth : 0);
        const double grown = barShareOfRow(row);
        if (grown <= 0)
            continue;
        const double length = (barLength(int(day.ids.size())) + growth) * grown;
        const double thickness = pinned ? kPinnedThickness : kThickness;
        const double y = captionRoom + i * pitch + (pitch - thickness) / 2;
        QColor fill = pinned ? accent : resting;
        fill.setAlphaF(fill.alphaF() * grown);
        // The oldest rows shown fade out towards the top when the column is full.
        if (rowCount() > shown || first > 0) {
            const double fadeHeight = std::min(shown * pitch * 0.5, 28.0);
            const double into = i * pitch + pitch / 2.0;
            if (into < fadeHeight)
                fill.setAlphaF(fill.alphaF() * into / fadeHeight);
        }
        const QRectF bar(1, y, length, thickness);
        QPainterPath path;
        path.addRoundedRect(bar, thickness / 2, thickness / 2);
        QColor ringNow = ring;
        ringNow.setAlphaF(ringNow.alphaF() * grown);
        p.setPen(QPen(ringNow, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(bar.adjusted(-1, -1, 1, 1), thickness / 2 + 1, thickness / 2 + 1);
        p.fillPath(path, fill);
    }
    const QString text = caption();
    if (!text.isEmpty()) {
        const QFont font = captionFont();
        p.setFont(font);
        const QFontMetricsF metrics(font);
        const QRectF pill(0, 2, metrics.horizontalAdvance(text) + 14, captionRoom - 6);
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor::fromRgbF(0.929f, 0.922f, 0.902f) : palette().color(QPalette::WindowText));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(dark ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor(Qt::white));
        p.drawText(pill, Qt::AlignCenter, text);
    }
}

void CanvasTimelineColumn::mousePressEvent(QMouseEvent* event)
{
    if (!m_shown || event->button() != Qt::LeftButton || m_days.isEmpty() || event->position().y() < captionRoom) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_anchor = rowAtPoint(event->position());
    selectRows(*m_anchor, *m_anchor);
    event->accept();
}

void CanvasTimelineColumn::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_shown || m_days.isEmpty())
        return;
    const int row = rowAtPoint(event->position());
    if (m_anchor) {
        selectRows(*m_anchor, row);
    } else {
        const std::optional<int> hovered =
            event->position().y() >= captionRoom ? std::optional<int>(row) : std::nullopt;
        if (hovered != m_hovered) {
            m_hovered = hovered;
            captionMayHaveChanged();
        }
    }
}

void CanvasTimelineColumn::mouseReleaseEvent(QMouseEvent* event)
{
    m_anchor.reset();
    QWidget::mouseReleaseEvent(event);
}

void CanvasTimelineColumn::leaveEvent(QEvent* event)
{
    m_hovered.reset();
    captionMayHaveChanged();
    QWidget::leaveEvent(event);
}

void CanvasTimelineColumn::wheelEvent(QWheelEvent* event)
{
    const int most = rowCount() - shownRows();
    if (most <= 0) {
        event->ignore();
        return;
    }
    const int rows = event->angleDelta().y() / 40;
    m_scrolledBack = std::clamp(m_scrolledBack + rows, 0, most);
    update();
    event->accept();
}

}  // namespace tivorel
