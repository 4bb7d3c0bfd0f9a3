#include "store/core/VelmStore_Timeline.h"

#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/records/CanvasViewState.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

const QTimeZone kTimelineZone(0);

Timestamp dayStart(int day)
{
    return fromDateTime(QDateTime(QDate(2026, 3, day), QTime(0, 0), kTimelineZone));
}

// Cards of the default canvas on three days, two of them about apples, and one card elsewhere.
struct TimelineFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    VelmStore_Timeline timeline{*store, kTimelineZone};
    VelmCard appleOld = card(QStringLiteral("apple pie"), 2, {0, 0});
    VelmCard pearOld = card(QStringLiteral("pear"), 2, {3000, 0});
    VelmCard appleNew = card(QStringLiteral("apple tart"), 5, {0, 2000});
    VelmCard plum = card(QStringLiteral("plum"), 6, {-4000, 0});
    VelmCard elsewhere = card(QStringLiteral("apple elsewhere"), 6, {0, 0});

    TimelineFixture()
    {
        elsewhere.boardID = QUuid::createUuid();
        store->setCards({appleOld, pearOld, appleNew, plum, elsewhere});
    }

    static VelmCard card(const QString& title, int day, QPointF at)
    {
        return VelmCard{.kind = CardKind::text, .title = title, .body = title,
                        .createdAt = dayStart(day) + 3600, .x = at.x(), .y = at.y(), .width = 100, .height = 100};
    }
};

TEST(Timeline, DaysAreThoseOfTheCanvasOnScreenAndFollowItsCards)
{
    TimelineFixture f;
    const QList<TimelineDay> expected{{dayStart(6), {f.plum.id}},
                                      {dayStart(5), {f.appleNew.id}},
                                      {dayStart(2), {f.appleOld.id, f.pearOld.id}}};
    EXPECT_EQ(f.timeline.timelineDays(), expected);
    f.store->setActiveBoardID(f.elsewhere.boardID);
    EXPECT_EQ(f.timeline.timelineDays(), (QList<TimelineDay>{{dayStart(6), {f.elsewhere.id}}}));
    f.store->setActiveBoardID(std::nullopt);
    f.store->setCards({f.appleOld});
    EXPECT_EQ(f.timeline.timelineDays(), (QList<TimelineDay>{{dayStart(2), {f.appleOld.id}}}));
}

TEST(Timeline, SearchAndPinnedDaysLightTheirCommonCards)
{
    TimelineFixture f;
    struct Case
    {
        const char* name;
        QString query;
        std::optional<DateSpan> pinned;
        std::optional<QSet<QUuid>> lit;
    };
    const QList<Case> cases{
        {"nothing searched or pinned", {}, std::nullopt, std::nullopt},
        {"a search alone", QStringLiteral("apple"), std::nullopt, QSet<QUuid>{f.appleOld.id, f.appleNew.id}},
        {"pinned days alone", {}, DateSpan{dayStart(2), dayStart(5)}, QSet<QUuid>{f.appleOld.id, f.pearOld.id, f.appleNew.id}},
        {"both: what they share", QStringLiteral("apple"), DateSpan{dayStart(2), dayStart(2)}, QSet<QUuid>{f.appleOld.id}},
        {"both, sharing nothing", QStringLiteral("apple"), DateSpan{dayStart(6), dayStart(6)}, QSet<QUuid>{}},
        {"pinned days without cards light nothing", {}, DateSpan{dayStart(3), dayStart(4)}, QSet<QUuid>{}},
    };
    for (const Case& c : cases) {
        f.store->setQuery(c.query);
        f.store->setTimelineSelection(c.pinned);
        EXPECT_EQ(f.timeline.litCardIDs(), c.lit) << c.name;
    }
}

TEST(Timeline, HintsPointToPinnedCardsOutsideTheView)
{
    TimelineFixture f;
    f.store->setCanvasViewport(CanvasViewport{0, 0, 1000, 800});
    // A search alone gives no hints.
    f.store->setQuery(QStringLiteral("apple"));
    EXPECT_TRUE(f.timeline.timelineOffscreenHints().isEmpty());
    f.store->setQuery({});
    f.store->setTimelineSelection(DateSpan{dayStart(2), dayStart(6)});
    using Side = TimelineOffscreen::Side;
    // One card beyond each of three sides: the first two in side order are kept.
    const QList<TimelineOffscreen::Hint> expected{{Side::left, 1, f.plum.id}, {Side::right, 1, f.pearOld.id}};
    EXPECT_EQ(f.timeline.timelineOffscreenHints(), expected);
    f.store->setCanvasViewport(std::nullopt);
    EXPECT_TRUE(f.timeline.timelineOffscreenHints().isEmpty());
}

}  // namespace
}  // namespace tivorel
