#include "store/persistence/Debouncer.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitLimitMs = 5000;

TEST(Debouncer, ChangesInQuickSuccessionRunOnceAfterTheLastOne)
{
    int runs = 0;
    Debouncer debouncer(200ms, [&runs] { ++runs; });
    QElapsedTimer sinceFirst;
    sinceFirst.start();

    debouncer.schedule();
    debouncer.schedule();
    // A later change, part-way through the wait, starts the wait again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceFirst.elapsed() >= 120; }, kWaitLimitMs));
    EXPECT_EQ(runs, 0);
    debouncer.schedule();
    EXPECT_TRUE(debouncer.isPending());

    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, kWaitLimitMs));
    EXPECT_EQ(runs, 1);
    EXPECT_GE(sinceFirst.elapsed(), 280) << "ran on the first change's schedule instead of the last";
    EXPECT_FALSE(debouncer.isPending());
}

TEST(Debouncer, FlushRunsAPendingActionAtOnceAndOnlyThen)
{
    int runs = 0;
    Debouncer debouncer(debounce::cardsSave, [&runs] { ++runs; });

    debouncer.flush();
    EXPECT_EQ(runs, 0) << "nothing pending, nothing to run";

    debouncer.schedule();
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
    debouncer.flush();
    EXPECT_EQ(runs, 1);
}

TEST(Debouncer, CancelledRunNeverHappens)
{
    int cancelledRuns = 0;
    int sentinelRuns = 0;
    Debouncer cancelled(50ms, [&cancelledRuns] { ++cancelledRuns; });
    Debouncer sentinel(80ms, [&sentinelRuns] { ++sentinelRuns; });

    cancelled.schedule();
    sentinel.schedule();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());

    // By the time the later sentinel has run, the cancelled one would have run too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelRuns > 0; }, kWaitLimitMs));
    EXPECT_EQ(cancelledRuns, 0);
}

TEST(Debouncer, AnActionMayScheduleTheNextRun)
{
    int runs = 0;
    Debouncer* self = nullptr;
    Debouncer debouncer(20ms, [&] {
        if (++runs == 1)
            self->schedule();  // a change made while saving is saved again later
    });
    self = &debouncer;

    debouncer.schedule();
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(debouncer.isPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, kWaitLimitMs));
}

}  // namespace
}  // namespace tivorel
