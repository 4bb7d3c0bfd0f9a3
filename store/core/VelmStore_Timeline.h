#pragma once

#include "store/core/VelmStore_SearchMatches.h"
#include "store/records/CanvasTimeline.h"

#include <QList>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// The canvas on screen by the day its cards were made, and which cards stand out: the search
// matches, narrowed to the pinned days when days are pinned (the store's timelineSelection).
// The days are kept until the card list or the canvas on screen changes, since the corner, the
// column and the canvas read them on every update; the lit cards are worked out on each read.
class VelmStore_Timeline final
{
public:
    // The days are those of that time zone; the desktop's by default.
    explicit VelmStore_Timeline(VelmStore& store, QTimeZone zone = QTimeZone::systemTimeZone());

    // The days of the canvas on screen that have cards, newest first.
    const QList<TimelineDay>& timelineDays();
    // The cards of the pinned days; none when nothing is pinned.
    std::optional<QSet<QUuid>> timelineLitIDs();
    // The cards singled out on the canvas; none when nothing is. An empty set lights nothing.
    std::optional<QSet<QUuid>> litCardIDs();
    // The pinned-day cards outside the visible canvas, by side; empty when nothing is pinned
    // or no viewport is recorded.
    QList<TimelineOffscreen::Hint> timelineOffscreenHints();
    // The search's matches on the canvas on screen, kept for one search text and card list.
    VelmStore_SearchMatches& searchMatches() { return m_matches; }

private:
    struct CachedDays
    {
        int revision = 0;
        std::optional<QUuid> board;
        QList<TimelineDay> days;
    };

    VelmStore& m_store;
    QTimeZone m_zone;
    VelmStore_SearchMatches m_matches;
    std::optional<CachedDays> m_days;
};

}  // namespace tivorel
