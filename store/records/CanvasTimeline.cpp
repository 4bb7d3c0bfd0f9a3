#include "store/records/CanvasTimeline.h"

#include "app/Localization.h"
#include "store/records/VelmCard.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tivorel {

namespace CanvasTimeline {

Timestamp startOfDay(Timestamp t, const QTimeZone& zone)
{
    const QDateTime local = toDateTime(t).toTimeZone(zone);
    return fromDateTime(local.date().startOfDay(zone));
}

QList<TimelineDay> days(const QList<const VelmCard*>& cards, const QTimeZone& zone)
{
    QHash<Timestamp, qsizetype> slot;
    QList<TimelineDay> out;
    for (const VelmCard* card : cards) {
        const Timestamp day = startOfDay(card->createdAt, zone);
        const auto found = slot.constFind(day);
        if (found == slot.cend()) {
            slot.insert(day, out.size());
            out.append(TimelineDay{day, {card->id}});
        } else {
            out[*found].ids.append(card->id);
        }
    }
    std::sort(out.begin(), out.end(), [](const TimelineDay& a, const TimelineDay& b) { return a.day > b.day; });
    return out;
}

QSet<QUuid> ids(const DateSpan& span, const QList<TimelineDay>& days)
{
    QSet<QUuid> out;
    for (const TimelineDay& d : days)
        if (span.contains(d.day))
            for (const QUuid& id : d.ids)
                out.insert(id);
    return out;
}

int count(const DateSpan& span, const QList<TimelineDay>& days)
{
    int n = 0;
    for (const TimelineDay& d : days)
        if (span.contains(d.day))
            n += int(d.ids.size());
    return n;
}

std::optional<DateSpan> newestDay(const QList<TimelineDay>& days)
{
    if (days.isEmpty())
        return std::nullopt;
    return DateSpan{days.first().day, days.first().day};
}

std::optional<DateSpan> stepped(const DateSpan& span, const QList<TimelineDay>& days, int step)
{
    if (days.isEmpty() || (step != 1 && step != -1))
        return std::nullopt;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (span.contains(days[i].day)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        first = last = 0;
    // The days are newest first: back in time is further down the list.
    const qsizetype newer = step < 0 ? first + 1 : first - 1;
    const qsizetype older = step < 0 ? last + 1 : last - 1;
    if (newer < 0 || older < 0 || newer >= days.size() || older >= days.size())
        return std::nullopt;
    return DateSpan{days[older].day, days[newer].day};
}

QString caption(const DateSpan& span, int count, Timestamp now, const QTimeZone& zone, const QLocale& locale)
{
    const QDate today = toDateTime(now).toTimeZone(zone).date();
    const auto name = [&](Timestamp t) {
        const QDate date = toDateTime(t).toTimeZone(zone).date();
        if (date == today)
            return L(QStringLiteral("今天"));
        return locale.toString(date, locale.language() == QLocale::Chinese ? QStringLiteral("M月d日")
                                                                            : QStringLiteral("MMM d"));
    };
    if (span.from == span.to)
        return L(QStringLiteral("%@ · %d 张"), name(span.from), count);
    return L(QStringLiteral("%@ – %@ · %d 张"), name(span.from), name(span.to), count);
}

}  // namespace CanvasTimeline

namespace TimelineOffscreen {

QString caption(Side side, int count)
{
    switch (side) {
    case Side::left:
        return L(QStringLiteral("%d 张在左边 ←"), count);
    case Side::right:
        return L(QStringLiteral("%d 张在右边 →"), count);
    case Side::up:
        return L(QStringLiteral("%d 张在上边 ↑"), count);
    case Side::down:
        return L(QStringLiteral("%d 张在下边 ↓"), count);
    }
    return {};
}

Side sideOf(const QRectF& rect, const QRectF& viewport)
{
    const double dx = rect.center().x() - viewport.center().x();
    const double dy = rect.center().y() - viewport.center().y();
    const double nx = std::abs(dx) / std::max(1.0, viewport.width());
    const double ny = std::abs(dy) / std::max(1.0, viewport.height());
    if (nx >= ny)
        return dx >= 0 ? Side::right : Side::left;
    return dy < 0 ? Side::up : Side::down;
}

namespace {

constexpr Side kSides[] = {Side::left, Side::right, Side::up, Side::down};

// QRectF::intersects is false for rectangles that only touch; a card lying edge to edge with
// the viewport is outside it.
bool outside(const QRectF& rect, const QRectF& viewport)
{
    return !rect.intersects(viewport);
}

QList<std::pair<Side, int>> largestTwo(const int (&perSide)[4])
{
    QList<std::pair<Side, int>> out;
    for (int i = 0; i < 4; ++i)
        if (perSide[i] > 0)
            out.append({kSides[i], perSide[i]});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (out.size() > 2)
        out.resize(2);
    return out;
}

}  // namespace

QList<std::pair<Side, int>> counts(const QList<QRectF>& lit, const QRectF& viewport)
{
    int perSide[4] = {0, 0, 0, 0};
    for (const QRectF& r : lit)
        if (outside(r, viewport))
            ++perSide[int(sideOf(r, viewport))];
    return largestTwo(perSide);
}

QList<Hint> hints(const QList<std::pair<QUuid, QRectF>>& cards, const QRectF& viewport)
{
    QList<QRectF> rects;
    rects.reserve(cards.size());
    for (const auto& card : cards)
        rects.append(card.second);
    QList<Hint> out;
    for (const auto& [side, n] : counts(rects, viewport)) {
        Hint hint{side, n, {}};
        double best = std::numeric_limits<double>::infinity();
        for (const auto& [id, rect] : cards) {
            if (!outside(rect, viewport) || sideOf(rect, viewport) != side)
                continue;
            const QPointF d = rect.center() - viewport.center();
            const double distance = std::hypot(d.x(), d.y());
            // On equal distance the card earlier in the list stays.
            if (distance < best) {
                best = distance;
                hint.nearest = id;
            }
        }
        out.append(hint);
    }
    return out;
}

}  // namespace TimelineOffscreen

}  // namespace tivorel
