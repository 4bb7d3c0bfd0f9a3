#include "window/shell/CanvasTimelineColumn.h"

#include "window/shell/ShellMotion.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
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

// Where a motion is heading, or where it stands once it has stopped.
double motionValue(const QVariantAnimation* motion)
{
    return motion->state() == QAbstractAnimation::Running ? motion->currentValue().toDouble()
                                                          : motion->endValue().toDouble();
}

// Sends a motion from where it stands now to a new value; without a duration it jumps there.
void sendMotionTo(QVariantAnimation* motion, double to, const Motion& how)
{
    const double from = motionValue(motion);
    if (to == motion->endValue().toDouble() && (from == to || motion->state() == QAbstractAnimation::Running))
        return;
    motion->stop();
    motion->setStartValue(from);
    motion->setEndValue(to);
    if (how.durationMs <= 0 || from == to)
        return;
    motion->setDuration(how.durationMs);
    motion->setEasingCurve(how.curve);
    motion->start();
}

void setMotionAt(QVariantAnimation* motion, double to)
{
    motion->stop();
    motion->setStartValue(to);
    motion->setEndValue(to);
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
    m_captionGlide = new QVariantAnimation(this);
    m_captionResize = new QVariantAnimation(this);
    setMotionAt(m_captionGlide, 0);
    setMotionAt(m_captionResize, 0);
    connect(m_captionGlide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_captionResize, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // A capsule that shrank gives back the room it needed only once it is small.
    connect(m_captionResize, &QVariantAnimation::finished, this, [this] { updateGeometry(); });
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
        growthMayHaveChanged();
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
    QSet<Timestamp> present;
    for (const TimelineDay& day : m_days)
        present.insert(day.day);
    for (auto it = m_growth.begin(); it != m_growth.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (QVariantAnimation* motion = m_growthMotion.take(it.key()))
            motion->stop();
        it = m_growth.erase(it);
    }
    updateGeometry();
    captionMayHaveChanged();
    growthMayHaveChanged();
}

void CanvasTimelineColumn::setSelection(const std::optional<DateSpan>& span)
{
    if (span == m_selection)
        return;
    m_selection = span;
    captionMayHaveChanged();
    growthMayHaveChanged();
}

std::optional<DateSpan> CanvasTimelineColumn::captionSpan() const
{
    if (m_days.isEmpty())
        return std::nullopt;
    if (m_selection)
        return m_selection;
    if (m_hovered && *m_hovered < rowCount())
        return DateSpan{m_days[*m_hovered].day, m_days[*m_hovered].day};
    return std::nullopt;
}

QString CanvasTimelineColumn::caption() const
{
    const std::optional<DateSpan> span = captionSpan();
    if (!span || !captionFor)
        return {};
    return captionFor(*span, CanvasTimeline::count(*span, m_days));
}

double CanvasTimelineColumn::targetGrowth(int row) const
{
    // A pinned bar does not grow further under the pointer.
    if (m_selection && m_selection->contains(m_days[row].day))
        return kPinnedGrowth;
    return m_hovered == row ? kHoverGrowth : 0;
}

void CanvasTimelineColumn::growthMayHaveChanged()
{
    for (int row = 0; row < rowCount(); ++row) {
        const Timestamp day = m_days[row].day;
        const double target = targetGrowth(row);
        QPointer<QVariantAnimation> running = m_growthMotion.value(day);
        if (running && running->endValue().toDouble() == target)
            continue;
        const double now = m_growth.value(day, 0);
        if (!running && now == target)
            continue;
        if (running)
            running->stop();
        const Motion how = ShellMotion::barGrowth(target > 0, m_reducesMotion);
        if (how.durationMs <= 0) {
            m_growth.insert(day, target);
            m_growthMotion.remove(day);
            continue;
        }
        auto* motion = new QVariantAnimation(this);
        motion->setStartValue(now);
        motion->setEndValue(target);
        motion->setDuration(how.durationMs);
        motion->setEasingCurve(how.curve);
        connect(motion, &QVariantAnimation::valueChanged, this, [this, day](const QVariant& value) {
            m_growth.insert(day, value.toDouble());
            update();
        });
        m_growthMotion.insert(day, motion);
        motion->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
}

double CanvasTimelineColumn::barGrowthOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_growth.value(m_days[row].day, 0);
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

QSizeF CanvasTimelineColumn::captionPillSize(const QString& text) const
{
    const QFontMetricsF metrics(captionFont());
    // 8 left and right of the text, 3 above and below.
    return {std::ceil(metrics.horizontalAdvance(text)) + 16, std::ceil(metrics.height()) + 6};
}

double CanvasTimelineColumn::captionTopFor(const std::optional<DateSpan>& span) const
{
    // Beside the newest row of the span as the rows stand on screen, kept within the column.
    int last = 0;
    for (int row = 0; span && row < rowCount(); ++row) {
        if (span->contains(m_days[row].day))
            last = row;
    }
    const int onScreen = last - firstShownRow();
    const double height = shownRows() * pitch;
    return std::min(std::max(height - 22, 0.0), std::max(onScreen * pitch - 2.0, 0.0));
}

QRectF CanvasTimelineColumn::captionRect() const
{
    if (m_shownCaption.isEmpty())
        return {};
    return QRectF(captionLeft, motionValue(m_captionGlide), motionValue(m_captionResize),
                  captionPillSize(m_shownCaption).height());
}

bool CanvasTimelineColumn::captionIsMoving() const
{
    return m_captionGlide->state() == QAbstractAnimation::Running
        || m_captionResize->state() == QAbstractAnimation::Running;
}

QSize CanvasTimelineColumn::sizeHint() const
{
    // The caption stands beside the bars, as wide as it is on its way or is going to be.
    const double captionWidth =
        m_shownCaption.isEmpty() ? 0 : std::max(motionValue(m_captionResize), m_captionResize->endValue().toDouble());
    const int w = std::max(width, captionLeft + int(std::ceil(captionWidth)));
    const int h = std::max(shownRows() * pitch, int(captionPillSize(QString()).height()));
    return QSize(w, h);
}

void CanvasTimelineColumn::captionMayHaveChanged()
{
    const QString text = caption();
    const std::optional<DateSpan> span = captionSpan();
    if (text.isEmpty()) {
        setMotionAt(m_captionGlide, 0);
        setMotionAt(m_captionResize, 0);
        m_captionSpan.reset();
        if (!m_shownCaption.isEmpty()) {
            m_shownCaption.clear();
            updateGeometry();
        }
        update();
        return;
    }
    const double top = captionTopFor(span);
    const double pillWidth = captionPillSize(text).width();
    if (m_shownCaption.isEmpty()) {
        // A caption that comes stands at once where it belongs.
        setMotionAt(m_captionGlide, top);
        setMotionAt(m_captionResize, pillWidth);
    } else {
        sendMotionTo(m_captionGlide, top, ShellMotion::captionGlides(m_reducesMotion));
        sendMotionTo(m_captionResize, pillWidth, ShellMotion::captionResizes(m_reducesMotion));
    }
    m_captionSpan = span;
    if (text != m_shownCaption) {
        m_shownCaption = text;
        updateGeometry();
    }
    update();
}

bool CanvasTimelineColumn::onRows(QPointF p) const
{
    // The whole cell of a row takes the pointer, not the caption beside the rows.
    return p.x() < width && p.y() >= 0 && p.y() < shownRows() * pitch;
}

int CanvasTimelineColumn::rowAtPoint(QPointF p) const
{
    return firstShownRow() + rowAt(p.y(), shownRows());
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
        const double growth = barGrowthOfRow(row);
        const double grown = barShareOfRow(row);
        if (grown <= 0)
            continue;
        const double length = (barLength(int(day.ids.size())) + growth) * grown;
        const double thickness = pinned ? kPinnedThickness : kThickness;
        const double y = i * pitch + (pitch - thickness) / 2;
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
    if (!m_shownCaption.isEmpty()) {
        p.setFont(captionFont());
        const QRectF pill = captionRect();
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor::fromRgbF(0.929f, 0.922f, 0.902f) : palette().color(QPalette::WindowText));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(dark ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor(Qt::white));
        p.drawText(pill, Qt::AlignCenter | Qt::TextDontClip, m_shownCaption);
    }
}

void CanvasTimelineColumn::mousePressEvent(QMouseEvent* event)
{
    if (!m_shown || event->button() != Qt::LeftButton || m_days.isEmpty() || !onRows(event->position())) {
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
        const std::optional<int> hovered = onRows(event->position()) ? std::optional<int>(row) : std::nullopt;
        if (hovered != m_hovered) {
            m_hovered = hovered;
            captionMayHaveChanged();
            growthMayHaveChanged();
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
    growthMayHaveChanged();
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
    captionMayHaveChanged();
    event->accept();
}

}  // namespace tivorel
