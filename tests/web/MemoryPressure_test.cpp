// Reading the kernel's memory pressure file and telling a shortage once.
#include "platform/MemoryPressure.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(MemoryPressure, TheRecentStallIsTheFullLinesTenSecondAverage)
{
    struct Case
    {
        const char* text;
        std::optional<double> stall;
    };
    const QList<Case> cases = {
        {"some avg10=62.50 avg60=3.00 avg300=1.00 total=123456\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=5\n", 2.0},
        // Only "full" counts, in whichever order the lines come; some tasks waiting is no shortage.
        {"full avg10=30.25 avg60=0.00 avg300=0.00 total=5\nsome avg10=90.00 avg60=0.00 avg300=0.00 total=0\n", 30.25},
        {"some avg10=80.00 avg60=0.00 avg300=0.00 total=5\n", std::nullopt},
        {"full avg60=3.00 total=1\n", std::nullopt},
        {"full avg10=lots avg60=3.00\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MemoryPressure::recentStall(QByteArray(c.text)), c.stall);
    }
}

TEST(MemoryPressure, AShortageIsToldWhenItBeginsNotWhileItLasts)
{
    struct Case
    {
        std::optional<double> before;
        std::optional<double> now;
        bool told;
    };
    const QList<Case> cases = {
        {std::nullopt, 25.0, true},  {2.0, 30.0, true},          {24.99, 26.0, true},
        {26.0, 40.0, false},         {40.0, 3.0, false},         {3.0, 24.0, false},
        {30.0, std::nullopt, false}, {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.value_or(-1) << " -> " << c.now.value_or(-1));
        EXPECT_EQ(MemoryPressure::risesPast(c.before, c.now), c.told);
    }
}

}  // namespace
}  // namespace tivorel
