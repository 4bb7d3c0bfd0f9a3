#include "window/shell/TimelineCorner.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "window/shell/CanvasTimelineColumn.h"
#include "window/shell/RecentlyDeletedHeader.h"
#include "window/shell/ShellMotion.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tivorel {

TimelineCorner::TimelineCorner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineCorner"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(pointerReach, pointerReach, pointerReach, pointerReach);
    stack->setSpacing(4);
    m_column = new CanvasTimelineColumn(this);
    m_column->onSelect = [this](const DateSpan& span) {
        if (onSelect)
            onSelect(span);
    };
    m_column->captionFor = [](const DateSpan& span, int count) {
        return CanvasTimeline::caption(span, count, Clock::now(), QTimeZone::systemTimeZone(), Localized::locale());
    };
    m_column->hide();
    stack->addWidget(m_column, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_readout = new QPushButton(this);
    m_readout->setObjectName(QStringLiteral("cardCount"));
    m_readout->setFlat(true);
    m_readout->setCursor(Qt::PointingHandCursor);
    m_readout->setFocusPolicy(Qt::NoFocus);
    m_readout->setAccessibleDescription(L(QStringLiteral("按日子看")));
    m_readout->setToolTip(L(QStringLiteral("按日子看")));
    m_readout->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; background: transparent; }"));
    QFont font = m_readout->font();
    font.setPointSizeF(8.5);
    m_readout->setFont(font);
    QPalette p = m_readout->palette();
    QColor c = p.color(QPalette::ButtonText);
    c.setAlphaF(0.5);
    p.setColor(QPalette::ButtonText, c);
    m_readout->setPalette(p);
    m_readout->hide();
    connect(m_readout, &QPushButton::clicked, this, [this] { readoutPressed(); });
    m_line = new MovedToBinLine(this);
    row->addWidget(m_readout);
    row->addWidget(m_line);
    row->addStretch(1);
    stack->addLayout(row);

    // Only the last hover counts: each one restarts the one pending task.
    m_hoverTask = new QTimer(this);
    m_hoverTask->setSingleShot(true);
    connect(m_hoverTask, &QTimer::timeout, this, [this] { setOpen(m_hoverOpens); });
}

TimelineCorner::~TimelineCorner()
{
    watchKeys(false);
}

QString TimelineCorner::readoutText(int shown, int whole)
{
    if (whole < 1)
        return {};
    return shown < whole ? L(QStringLiteral("%d / %d 张"), shown, whole) : L(QStringLiteral("%d 张"), shown);
}

void TimelineCorner::setCounts(int shown, int whole)
{
    const QString text = readoutText(shown, whole);
    m_readout->setText(text);
    m_readout->setVisible(!text.isEmpty());
    updateGeometry();
}

QString TimelineCorner::readout() const
{
    return m_readout->isHidden() ? QString() : m_readout->text();
}

void TimelineCorner::setDays(const QList<TimelineDay>& days)
{
    m_days = days;
    m_column->setDays(days);
    refreshColumn();
}

void TimelineCorner::setSelection(const std::optional<DateSpan>& span)
{
    m_selection = span;
    m_column->setSelection(span);
    // Keys are watched only while days are pinned.
    watchKeys(span.has_value());
    refreshColumn();
}

bool TimelineCorner::showsDays() const
{
    return (m_open || m_selection) && !m_days.isEmpty();
}

void TimelineCorner::readoutPressed()
{
    m_hoverTask->stop();
    if (m_selection) {
        letGo();
        return;
    }
    const std::optional<DateSpan> newest = CanvasTimeline::newestDay(m_days);
    if (!newest)
        return;
    setOpen(true);
    if (onSelect)
        onSelect(newest);
}

void TimelineCorner::hover(bool entered)
{
    m_hoverTask->stop();
    if (entered) {
        if (m_open)
            return;
        m_hoverOpens = true;
        m_hoverTask->start(opensAfterMs);
    } else {
        // Pinned days stay open.
        if (m_selection)
            return;
        m_hoverOpens = false;
        m_hoverTask->start(closesAfterMs);
    }
}

void TimelineCorner::step(int direction)
{
    if (!m_selection || m_days.isEmpty())
        return;
    if (const std::optional<DateSpan> next = CanvasTimeline::stepped(*m_selection, m_days, direction); next && onSelect)
        onSelect(next);
}

void TimelineCorner::emptyCanvasPressed()
{
    if (m_selection)
        letGo();
}

void TimelineCorner::letGo()
{
    setOpen(false);
    if (onSelect)
        onSelect(std::nullopt);
}

void TimelineCorner::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    refreshColumn();
}

void TimelineCorner::setReducesMotion(bool reduces)
{
    m_column->setReducesMotion(reduces);
}

void TimelineCorner::refreshColumn()
{
    const bool shows = showsDays();
    if (shows == m_column->shown())
        return;
    m_column->setShown(shows);
    if (shows) {
        if (m_column->isHidden()) {
            m_column->show();
            updateGeometry();
        }
        return;
    }
    // The column stays while its bars collapse. The wait is never called off: it looks at the
    // corner as it finds it when it wakes, so days shown again meanwhile keep the column.
    QTimer::singleShot(ShellMotion::timelineUnmountMs, this, [this] {
        if (showsDays() || m_column->isHidden())
            return;
        m_column->hide();
        updateGeometry();
    });
}

void TimelineCorner::enterEvent(QEnterEvent* event)
{
    hover(true);
    QWidget::enterEvent(event);
}

void TimelineCorner::leaveEvent(QEvent* event)
{
    hover(false);
    QWidget::leaveEvent(event);
}

void TimelineCorner::watchKeys(bool watching)
{
    if (watching == m_watchingKeys)
        return;
    m_watchingKeys = watching;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TimelineCorner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_selection)
        return QWidget::eventFilter(watched, event);
    // Only keys meant for this window; a dialog or another window keeps its own.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window())
        return QWidget::eventFilter(watched, event);
    // Arrows move a text cursor while the keyboard is in something that takes text.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->testAttribute(Qt::WA_InputMethodEnabled))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Escape:
        letGo();
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Down:
        step(1);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace tivorel
