#include "store/records/CanvasTimeline.h"

#include "app/Localization.h"
#include "store/records/VelmCard.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// 2026-03-10 00:00 in UTC+1, as seconds since 2001.
const QTimeZone kZone(3600);
Timestamp at(int day, int hour, int minute = 0)
{
    return fromDateTime(QDateTime(QDate(2026, 3, day), QTime(hour, minute), kZone));
}
Timestamp dayOf(int day)
{
    return at(day, 0);
}

TEST(CanvasTimeline, CardsGroupByTheDayTheyWereMadeNewestFirst)
{
    VelmCard lateEvening{.createdAt = at(10, 23, 59)};
    VelmCard pastMidnight{.createdAt = at(11, 0, 1)};
    VelmCard sameDay{.createdAt = at(10, 8)};
    VelmCard older{.createdAt = at(2, 12)};
    const QList<TimelineDay> days =
        CanvasTimeline::days({&lateEvening, &pastMidnight, &sameDay, &older}, kZone);
    const QList<TimelineDay> expected{{dayOf(11), {pastMidnight.id}},
                                      {dayOf(10), {lateEvening.id, sameDay.id}},
                                      {dayOf(2), {older.id}}};
    EXPECT_EQ(days, expected);
    EXPECT_TRUE(CanvasTimeline::days({}, kZone).isEmpty());
}

TEST(CanvasTimeline, StepsMoveThePinnedDaysOneListedDayAndStopAtTheEnds)
{
    // Days with cards, newest first; the 9th has none and is skipped.
    const QList<TimelineDay> days{{dayOf(12), {QUuid::createUuid()}},
                                  {dayOf(11), {QUuid::createUuid()}},
                                  {dayOf(10), {QUuid::createUuid()}},
                                  {dayOf(8), {QUuid::createUuid()}}};
    struct Case
    {
        const char* name;
        DateSpan from;
        int step;
        std::optional<DateSpan> to;
    };
    const QList<Case> cases{
        {"newest day, forward: stays", {dayOf(12), dayOf(12)}, 1, std::nullopt},
        {"newest day, back", {dayOf(12), dayOf(12)}, -1, DateSpan{dayOf(11), dayOf(11)}},
        {"back skips a day without cards", {dayOf(10), dayOf(10)}, -1, DateSpan{dayOf(8), dayOf(8)}},
        {"oldest day, back: stays", {dayOf(8), dayOf(8)}, -1, std::nullopt},
        {"two days back", {dayOf(11), dayOf(12)}, -1, DateSpan{dayOf(10), dayOf(11)}},
        {"two days forward", {dayOf(10), dayOf(11)}, 1, DateSpan{dayOf(11), dayOf(12)}},
        {"two days at the oldest end", {dayOf(8), dayOf(10)}, -1, std::nullopt},
        {"a span over no listed day counts from the newest", {dayOf(9), dayOf(9)}, -1, DateSpan{dayOf(11), dayOf(11)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasTimeline::stepped(c.from, days, c.step), c.to) << c.name;
    EXPECT_EQ(CanvasTimeline::stepped({dayOf(1), dayOf(1)}, {}, -1), std::nullopt);
    EXPECT_EQ(CanvasTimeline::newestDay(days), (DateSpan{dayOf(12), dayOf(12)}));
}

TEST(CanvasTimeline, ASpanCountsTheCardsOfTheDaysItCovers)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QList<TimelineDay> days{{dayOf(12), {a}}, {dayOf(10), {b, c}}};
    EXPECT_EQ(CanvasTimeline::ids({dayOf(9), dayOf(12)}, days), (QSet<QUuid>{a, b, c}));
    EXPECT_EQ(CanvasTimeline::count({dayOf(10), dayOf(11)}, days), 2);
    // A span over no day lights nothing, which is not the same as nothing pinned.
    EXPECT_TRUE(CanvasTimeline::ids({dayOf(11), dayOf(11)}, days).isEmpty());
}

TEST(CanvasTimeline, CaptionsNameTodayAndTheCount)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(CanvasTimeline::caption({dayOf(10), dayOf(10)}, 3, at(10, 15), kZone, english), L(QStringLiteral("%@ · %d 张"), L(QStringLiteral("今天")), 3));
    EXPECT_EQ(CanvasTimeline::caption({dayOf(2), dayOf(5)}, 9, at(10, 15), kZone, english),
              L(QStringLiteral("%@ – %@ · %d 张"), QStringLiteral("Mar 2"), QStringLiteral("Mar 5"), 9));
}

TEST(TimelineOffscreen, RectanglesOutsideTheViewCountByTheirFurtherAxis)
{
    using Side = TimelineOffscreen::Side;
    const QRectF view(0, 0, 200, 100);
    struct Case
    {
        const char* name;
        QRectF rect;
        Side side;
    };
    // Centres are measured from the view's centre (100, 50) in view widths and heights.
    const QList<Case> cases{
        {"as far across as down: right", QRectF(290, 140, 20, 20), Side::right},
        {"as far across as down, to the left: left", QRectF(-110, 140, 20, 20), Side::left},
        {"straight below", QRectF(90, 200, 20, 20), Side::down},
        {"straight above", QRectF(90, -200, 20, 20), Side::up},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineOffscreen::sideOf(c.rect, view), c.side) << c.name;
    // A view under a point wide is measured by 1: one point across weighs less than one and a
    // half view heights down.
    EXPECT_EQ(TimelineOffscreen::sideOf(QRectF(1.0, 19.5, 0.5, 1), QRectF(0, 0, 0.5, 10)), Side::down);

    const QList<QRectF> lit{QRectF(190, 40, 40, 20),  // overlaps the edge: no side
                            QRectF(300, 40, 10, 10), QRectF(400, 40, 10, 10), QRectF(-100, 40, 10, 10),
                            QRectF(90, 300, 10, 10), QRectF(90, 400, 10, 10), QRectF(90, 500, 10, 10)};
    const QList<std::pair<Side, int>> expected{{Side::down, 3}, {Side::right, 2}};
    EXPECT_EQ(TimelineOffscreen::counts(lit, view), expected);
}

TEST(TimelineOffscreen, EachHintNamesTheNearestCardOfItsSide)
{
    using Side = TimelineOffscreen::Side;
    const QRectF view(0, 0, 200, 100);
    const QUuid far = QUuid::createUuid(), near = QUuid::createUuid(), inside = QUuid::createUuid(),
                tieFirst = QUuid::createUuid(), tieSecond = QUuid::createUuid();
    const QList<TimelineOffscreen::Hint> hints = TimelineOffscreen::hints(
        {{far, QRectF(600, 40, 10, 10)}, {inside, QRectF(20, 20, 10, 10)}, {near, QRectF(300, 40, 10, 10)},
         {tieFirst, QRectF(90, -300, 20, 20)}, {tieSecond, QRectF(90, -300, 20, 20)}},
        view);
    const QList<TimelineOffscreen::Hint> expected{{Side::right, 2, near}, {Side::up, 2, tieFirst}};
    EXPECT_EQ(hints, expected);
}

}  // namespace
}  // namespace tivorel
