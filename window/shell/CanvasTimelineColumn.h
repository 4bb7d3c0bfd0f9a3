#pragma once

#include "store/records/CanvasTimeline.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tivorel {

// The canvas's days as a narrow column of short bars, the oldest at the top and the newest at
// the bottom, each as long as its day has cards. Pressing a bar pins its day; dragging across
// bars pins a run of days. The bar under the pointer and the pinned bars stand out a little
// longer. The bar under the pointer or the pinned days are named in a caption beside the
// newest of those rows, which glides from row to row. With more days than fit, the wheel scrolls back in time. Asked to show,
// the bars grow in from the newest upward; asked to hide, they collapse together and the
// column stops taking the pointer, while a pinned day's caption stays.
class CanvasTimelineColumn final : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasTimelineColumn(QWidget* parent = nullptr);

    // Pins the days given; the column never lets go by itself.
    std::function<void(const DateSpan& span)> onSelect;
    // The caption's text for a span and its count.
    std::function<QString(const DateSpan& span, int count)> captionFor;

    // The days newest first, as the store keeps them.
    void setDays(const QList<TimelineDay>& days);
    void setSelection(const std::optional<DateSpan>& span);
    QString caption() const;

    // Grows the bars in or collapses them.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    void setReducesMotion(bool reduces) { m_reducesMotion = reduces; }
    // How far the bar of a row (0 the oldest) has grown, 0 to 1.
    double barShareOfRow(int row) const;
    bool isMoving() const;
    // The extra length the bar of a row (0 the oldest) shows now: it lengthens under the
    // pointer and more when pinned, and goes back when neither.
    double barGrowthOfRow(int row) const;
    // The caption's capsule as it stands now, empty without a caption; it takes the size of a
    // new text and glides to a new row rather than jumping.
    QRectF captionRect() const;
    bool captionIsMoving() const;

    static constexpr int pitch = 14;
    static constexpr int width = 60;
    static constexpr int tallest = 300;
    // The caption stands this far right of the rows' leading edge.
    static constexpr int captionLeft = width + 6;
    // A bar's length for a day of that many cards, before it grows under the pointer.
    static double barLength(int cards);
    // The row (0 the top one) at a height within the rows.
    static int rowAt(double y, int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Rows are the days oldest first.
    int rowCount() const { return int(m_days.size()); }
    int shownRows() const;
    int firstShownRow() const;
    int rowAtPoint(QPointF p) const;
    bool onRows(QPointF p) const;
    void selectRows(int a, int b);
    QFont captionFont() const;
    // A new caption may need more width, another place or another size.
    void captionMayHaveChanged();
    // The extra length each bar is to show for the pointer and the pinned days.
    void growthMayHaveChanged();
    double targetGrowth(int row) const;
    QSizeF captionPillSize(const QString& text) const;
    double captionTopFor(const std::optional<DateSpan>& span) const;
    std::optional<DateSpan> captionSpan() const;

    QList<TimelineDay> m_days;  // oldest first
    std::optional<DateSpan> m_selection;
    std::optional<int> m_hovered;
    std::optional<int> m_anchor;
    QString m_shownCaption;
    int m_scrolledBack = 0;  // rows hidden below the bottom, scrolled back in time
    bool m_shown = false;
    bool m_reducesMotion = false;
    // The bars' shares when they were last asked to show or hide, by row, and the time since.
    QList<double> m_sharesAtChange;
    QVariantAnimation* m_motion = nullptr;
    // Keyed by day, so a bar keeps its length when rows come and go.
    QHash<Timestamp, double> m_growth;
    QHash<Timestamp, QPointer<QVariantAnimation>> m_growthMotion;
    std::optional<DateSpan> m_captionSpan;
    QVariantAnimation* m_captionGlide = nullptr;   // the capsule's top
    QVariantAnimation* m_captionResize = nullptr;  // the capsule's width
};

}  // namespace tivorel
