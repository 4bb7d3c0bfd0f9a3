#pragma once

#include "store/records/CanvasTimeline.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTimer;

namespace tivorel {

class CanvasTimelineColumn;
class MovedToBinLine;

// The paper's bottom-leading corner: how many cards the canvas shows, which also opens the
// canvas's days; the column of those days above it; and the line after cards were moved to
// Recently Deleted. Resting the pointer on the corner opens the days, leaving it closes them;
// pressing the count pins the newest day, and pressing it again lets go. While days are
// pinned the Up and Down arrows step through the days that have cards, and Escape or a press
// on the empty canvas lets go. The pointer counts as on the corner a little way around it,
// so it need not be aimed at the small count. The days grow in when shown; when hidden they
// collapse, and only then is the column taken away.
class TimelineCorner final : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineCorner(QWidget* parent = nullptr);
    ~TimelineCorner() override;

    // Pins days, or lets go with none.
    std::function<void(const std::optional<DateSpan>& span)> onSelect;

    // The shown number of the whole ("12 cards", or "3 of 12" while fewer are shown); nothing
    // when the canvas holds no card.
    void setCounts(int shown, int whole);
    QString readout() const;
    static QString readoutText(int shown, int whole);

    // The canvas's days, newest first, and the pinned ones.
    void setDays(const QList<TimelineDay>& days);
    void setSelection(const std::optional<DateSpan>& span);

    bool timelineOpen() const { return m_open; }
    // The days are on screen: asked for or pinned, and the canvas has some.
    bool showsDays() const;

    // The count's button; the pointer entering (true) or leaving the corner; an arrow key's
    // step (-1 back in time, +1 forward); a press on the canvas where no card is.
    void readoutPressed();
    void hover(bool entered);
    void step(int direction);
    void emptyCanvasPressed();

    MovedToBinLine* movedToBinLine() const { return m_line; }
    CanvasTimelineColumn* column() const { return m_column; }

    void setReducesMotion(bool reduces);

    // How far around the corner's controls the pointer still counts as on it; the corner's
    // own frame reaches this far beyond them.
    static constexpr int pointerReach = 8;
    static constexpr int opensAfterMs = 400;
    static constexpr int closesAfterMs = 300;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOpen(bool open);
    void letGo();
    void refreshColumn();
    void watchKeys(bool watching);

    QPushButton* m_readout = nullptr;
    CanvasTimelineColumn* m_column = nullptr;
    MovedToBinLine* m_line = nullptr;
    QTimer* m_hoverTask = nullptr;
    bool m_hoverOpens = false;
    bool m_open = false;
    bool m_watchingKeys = false;
    QList<TimelineDay> m_days;
    std::optional<DateSpan> m_selection;
};

}  // namespace tivorel
