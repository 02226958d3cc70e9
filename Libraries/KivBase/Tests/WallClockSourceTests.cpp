// The wall clock's replaceable source: timeNow keeps whole seconds,
// wallClockSeconds whole milliseconds, and the system clock comes back.
#include "KivBase/Time/Clock.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(WallClockSource, ScopedClockDrivesBothReadingsAndGoesAway)
{
    struct Case {
        double seconds;
        int64_t whole;
        double milliseconds;
    };
    const Case cases[] = {
        {1700000000.0, 1700000000, 1700000000.0},
        {1700000031.9999, 1700000031, 1700000031.999},
        {12.0625, 12, 12.062},
    };
    {
        Kiv::Testing::ScopedWallClock clock(0.0);
        for (const Case& c : cases) {
            clock.set(c.seconds);
            EXPECT_EQ(Kiv::Base::timeNow(), c.whole);
            EXPECT_NEAR(Kiv::Base::wallClockSeconds(), c.milliseconds, 1e-6);
        }
        clock.advance(31.0);
        EXPECT_EQ(Kiv::Base::timeNow(), 43);
    }
    const int64_t system = int64_t(std::time(nullptr));
    EXPECT_LE(system - Kiv::Base::timeNow(), 1);
    EXPECT_GE(Kiv::Base::wallClockSeconds(), double(system) - 1.0);
}
