#pragma once

#include "platform/Timestamp.h"

#include <QList>
#include <QLocale>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <utility>

namespace tivorel {

struct VelmCard;

// A closed range of days, each bound the start of a day; one day is a range whose bounds are
// equal. `from` is never later than `to`.
struct DateSpan
{
    Timestamp from = 0;
    Timestamp to = 0;
    bool contains(Timestamp t) const { return from <= t && t <= to; }
    bool operator==(const DateSpan&) const = default;
};

// One day of a canvas that has cards: the start of that day and its cards, in the order of
// the card list.
struct TimelineDay
{
    Timestamp day = 0;
    QList<QUuid> ids;
    bool operator==(const TimelineDay&) const = default;
};

// A canvas looked at by the day its cards were made. Pure functions; the days come newest first.
namespace CanvasTimeline {

// The start of the day, in that time zone, on which the moment falls.
Timestamp startOfDay(Timestamp t, const QTimeZone& zone);
// The cards grouped by the day they were made (only that date counts, never an edit), newest
// day first; days without cards are not listed.
QList<TimelineDay> days(const QList<const VelmCard*>& cards, const QTimeZone& zone);
// The cards of the days within the span, both ends included; and how many there are.
QSet<QUuid> ids(const DateSpan& span, const QList<TimelineDay>& days);
int count(const DateSpan& span, const QList<TimelineDay>& days);
// The newest day alone, none for a canvas without cards.
std::optional<DateSpan> newestDay(const QList<TimelineDay>& days);
// The pinned span moved one listed day back in time (-1) or forward (+1), keeping how many
// listed days it spans; none when it would run past the oldest or the newest day.
std::optional<DateSpan> stepped(const DateSpan& span, const QList<TimelineDay>& days, int step);
// What a span of days is called with its count: "Today · 3 cards", "Dec 2 – Dec 5 · 9 cards".
QString caption(const DateSpan& span, int count, Timestamp now, const QTimeZone& zone, const QLocale& locale);

}  // namespace CanvasTimeline

// Where cards that lie outside the visible part of the canvas are, by side.
namespace TimelineOffscreen {

enum class Side { left, right, up, down };

// "3 to the left ←" and the like.
QString caption(Side side, int count);
// The side beyond which a rectangle outside the viewport lies: along the axis on which it is
// further away, measured in viewport widths and heights.
Side sideOf(const QRectF& rect, const QRectF& viewport);
// How many rectangles lie beyond each side (a rectangle overlapping the viewport counts on
// none), the two largest counts at most, largest first.
QList<std::pair<Side, int>> counts(const QList<QRectF>& lit, const QRectF& viewport);

struct Hint
{
    Side side = Side::left;
    int count = 0;
    QUuid nearest;  // the card of that side whose centre is closest to the viewport's
    bool operator==(const Hint&) const = default;
};

// The hints for cards given with their rectangles, in card-list order.
QList<Hint> hints(const QList<std::pair<QUuid, QRectF>>& cards, const QRectF& viewport);

}  // namespace TimelineOffscreen

}  // namespace tivorel
