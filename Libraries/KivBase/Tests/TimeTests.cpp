/*
 * Checks tick conversion, the clocks, sleeping, and the parsing and formatting of dates. Scoped
 * helpers swap in a manual tick source, a sleep that does not wait, or another time zone, and undo
 * it when they go out of scope, so where a test opens and closes its scopes decides which clock it
 * reads. Tests on the real clock check bounds, not exact values, while those on manual ticks can
 * expect exact results.
 */
#include "KivBase/Time/Clock.h"
#include "KivBase/Time/DateTime.h"
#include "KivBase/Time/Timebase.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using namespace Kiv::Base;

namespace {

// Sets (or removes) the TZ variable for one test and puts the old zone back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone)
    {
        mEnv.set("TZ", zone);
        // The C library caches the zone, so a changed TZ counts for certain only after tzset().
        tzset();
    }
    ~ScopedZone()
    {
        // The variable goes back first. Calling tzset() before that would load the test's zone
        // again and leak it into later tests.
        mEnv.restore();
        tzset();
    }

private:
    Kiv::Testing::ScopedEnv mEnv;
};

} // namespace

TEST(TimeTicks, ConversionUsesTheExactRatio)
{
    struct Case {
        uint32_t numer;
        uint32_t denom;
        uint64_t ticks;
        double seconds;
    };
    // At 125/3 a tick lasts about 41.67 ns, so 24000000 ticks are 24000000 * 125 / 3 = 1000000000
    // ns, one second.
    const Case cases[] = {
        {125, 3, 24000000, 1.0},        // not 0.984 (125 / 3 truncated to 41)
        {125, 3, 3, 125e-9},
        {125, 3, 1, 125.0 / 3.0 * 1e-9},
        {1, 1, 1500000000, 1.5},
        {1, 1, 0, 0.0},
        // Large counts do not overflow the product: a year at 125/3.
        {125, 3, 756864000000000ull, 31536000.0},
    };
    for (const Case& c : cases) {
        Kiv::Testing::ScopedTimebase timebase(c.numer, c.denom);
        EXPECT_DOUBLE_EQ(ticksToSeconds(c.ticks), c.seconds) << c.numer << "/" << c.denom << " " << c.ticks;
    }
}

TEST(TimeTicks, ManualTickSourceFeedsHighResTicks)
{
    Kiv::Testing::ScopedTimebase timebase(125, 3);
    // Starts at 1 so that the 0 checked below proves the call wrote it.
    uint64_t start = 1;
    highResTicks(start);
    EXPECT_EQ(start, 0u);
    timebase.advance(24000000);
    uint64_t end = 0;
    highResTicks(end);
    EXPECT_EQ(ticksToSeconds(end - start), 1.0);
}

TEST(TimeTicks, TimebaseComesBackAfterTheScope)
{
    {
        Kiv::Testing::ScopedTimebase timebase(125, 3);
        EXPECT_EQ(currentTimebase().numer, 125u);
    }
    Timebase host = currentTimebase();
    // A ratio of 1/1 means that a host tick is one nanosecond.
    EXPECT_EQ(host.numer, 1u);
    EXPECT_EQ(host.denom, 1u);
    // A zero denominator is refused, and the timebase in use stays as it was.
    EXPECT_FALSE(setTickSource(nullptr, {1, 0}));
    EXPECT_EQ(currentTimebase().denom, 1u);
}

TEST(TimeTicks, HostCounterIsMonotonicNanoseconds)
{
    uint64_t first = 0;
    uint64_t second = 0;
    highResTicks(first);
    struct timespec before {};
    clock_gettime(CLOCK_MONOTONIC, &before);
    highResTicks(second);
    EXPECT_LE(first, second);
    // The reference was taken between the two tick reads, so it can lie between them only if both
    // count nanoseconds of the same monotonic clock.
    uint64_t reference = uint64_t(before.tv_sec) * 1000000000ull + uint64_t(before.tv_nsec);
    EXPECT_LE(first, reference);
    EXPECT_GE(second, reference);
}

TEST(TimeClock, WallClockAgreesWithTheSystem)
{
    int64_t before = std::time(nullptr);
    int64_t whole = timeNow();
    double precise = wallClockSeconds();
    int64_t after = std::time(nullptr);
    EXPECT_GE(whole, before);
    EXPECT_LE(whole, after);
    EXPECT_GE(precise, double(before));
    // The precise value carries a fraction while the system time is whole: with "after" at 100, a
    // reading of 100.999 is still right.
    EXPECT_LT(precise, double(after) + 1.0);
    // Millisecond resolution: no fraction finer than 1 ms.
    double milliseconds = (precise - std::floor(precise)) * 1000.0;
    // Near 1.7e9 seconds, doubles are about 2.4e-7 s apart, so a whole millisecond comes back off
    // by up to roughly 0.0001 ms. The tolerance of 0.001 ms covers that.
    EXPECT_NEAR(milliseconds, std::round(milliseconds), 1e-3);
}

TEST(TimeClock, SecondsSinceBootIsPositiveAndBelowTheWallClock)
{
    double sinceBoot = secondsSinceBoot();
    EXPECT_GT(sinceBoot, 0.0);
    // The wall clock counts from 1970, so on a correctly set machine it is far ahead of the time
    // since boot.
    EXPECT_LT(sinceBoot, wallClockSeconds());
}

TEST(TimeClock, SleepOfZeroOrLessReturnsAtOnce)
{
    uint64_t start = 0;
    uint64_t end = 0;
    highResTicks(start);
    sleepMs(0);
    // A negative time must not be taken as unsigned, which would turn it into a wait of about 49
    // days.
    sleepMs(-5);
    highResTicks(end);
    EXPECT_LT(ticksToSeconds(end - start), 0.05);
}

TEST(TimeClock, SleepWaitsAtLeastTheTime)
{
    uint64_t start = 0;
    uint64_t end = 0;
    highResTicks(start);
    sleepMs(2);
    highResTicks(end);
    // Only a lower bound is checked, because the scheduler may wake the thread later.
    EXPECT_GE(ticksToSeconds(end - start), 0.002);
}

// A scoped sleep turns each sleep into an advance of the manual ticks at
// the timebase in use, without waiting, and the thread sleeps again after.
TEST(TimeClock, ScopedSleepAdvancesTheManualTicks)
{
    struct Case {
        uint32_t numer, denom;
        int32_t milliseconds;
        uint64_t ticks;
    };
    // 1500 ms are 1500000000 ns; divided by 125/3 ns a tick, that makes 36000000 ticks.
    const Case cases[] = {
        {1, 1, 1500, 1500000000u},
        {125, 3, 1500, 36000000u}, // 1.5 s at 41.67 ns a tick
        {125, 3, 0, 0},            // nothing to sleep
        {1, 1, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numer << "/" << c.denom << " " << c.milliseconds << " ms");
        uint64_t wallStart = 0, wallEnd = 0;
        // Read before the manual timebase is installed and again after it is gone, so both
        // readings come from the host counter.
        highResTicks(wallStart);
        {
            Kiv::Testing::ScopedTimebase timebase(c.numer, c.denom);
            Kiv::Testing::ScopedSleep sleep;
            sleepMs(c.milliseconds);
            uint64_t ticks = 0;
            highResTicks(ticks);
            EXPECT_EQ(ticks, c.ticks);
            // A sleep of zero or less is not counted at all, neither as a sleep nor in the
            // milliseconds.
            EXPECT_EQ(sleep.sleeps(), c.milliseconds > 0 ? 1u : 0u);
            EXPECT_EQ(sleep.sleptMs(), uint64_t(c.milliseconds > 0 ? c.milliseconds : 0));
        }
        highResTicks(wallEnd);
        EXPECT_LT(ticksToSeconds(wallEnd - wallStart), 0.5) << "nothing waited";
    }
    uint64_t start = 0, end = 0;
    highResTicks(start);
    sleepMs(2);
    highResTicks(end);
    EXPECT_GE(ticksToSeconds(end - start), 0.002) << "the thread sleeps again";
}

TEST(TimeDates, ParseDateTime)
{
    struct Case {
        const char* text;
        double seconds; // NaN: refused
    };
    const double nan = std::nan("");
    // The zone offset is subtracted to reach UTC: 10:20:30+01:00 is 09:20:30Z, 3600 seconds less,
    // and -0130 adds 5400. A text without a zone is read as UTC. Seconds are not limited to 59:
    // 10:20:00 gives 1709634000, and 1e9 more gives 2709634000.
    const Case cases[] = {
        {"2024-03-05T10:20:30Z", 1709634030.0},
        {"2024-03-05 10:20:30.5+01:00", 1709630430.5},
        {"2024-03-05t10:20:30-0130", 1709639430.0},
        {"2024-03-05T10:20:30z", 1709634030.0},
        {"2024-03-05T10:20:30", 1709634030.0},
        {"2024-03-05T10:20:30+0100", 1709630430.0},
        {"1970-01-01T00:00:00Z", 0.0},
        {"2024-03-05T10:20Z", nan},          // no seconds
        {"2024-03-05T10:20:30Zx", nan},      // text after the zone letter
        {"2024-03-05", nan},                 // no separator
        {"", nan},
        {"2024-03T10:20:30Z", nan},          // no day
        {"2024-0x-05T10:20:30Z", nan},       // month not a number
        {"2024-03-05T1h:20:30Z", nan},       // hour not a number
        {"2024-03-05T10:20:3s0Z", nan},      // seconds not a number
        {"2024-03-05T10:20:Z", nan},         // empty seconds
        {"2024-03-05T10:20:30+ab", nan},     // offset not a number
        {"99999999999-03-05T10:20:30Z", nan},// year far out of range
        {"4--t:2:222222222222222-", nan},    // seconds beyond any whole-number field
        {"2024-03-05T10:20:-3e9Z", nan},
        {"2024-03-05T10:20:1e9Z", 2709634000.0},  // the largest seconds still read
    };
    for (const Case& c : cases) {
        double parsed = parseDateTime(c.text);
        // NaN compares unequal even to itself, so refused texts need their own check.
        if (std::isnan(c.seconds))
            EXPECT_TRUE(std::isnan(parsed)) << c.text << " gave " << parsed;
        else
            EXPECT_DOUBLE_EQ(parsed, c.seconds) << c.text;
    }
    EXPECT_TRUE(std::isnan(parseDateTime(nullptr)));
}

TEST(TimeDates, LongTextIsCutAt255Characters)
{
    // The cut drops the trailing "x": the text parses.
    std::string text = "2024-03-05T10:20:30." + std::string(300, '0') + "x";
    // The "x" stands at index 320, after 20 leading characters and 300 zeros, well past the cut.
    EXPECT_DOUBLE_EQ(parseDateTime(text.c_str()), 1709634030.0);
    // Here the first "x" follows directly at index 20, inside the 255 characters kept, so the text
    // is still refused.
    std::string withZoneLate = "2024-03-05T10:20:30Z" + std::string(300, 'x');
    EXPECT_TRUE(std::isnan(parseDateTime(withZoneLate.c_str())));
}

TEST(TimeDates, ToUtcSecondsIgnoresTheLocalZone)
{
    // New York is five hours behind UTC on this date, so reading the fields as local time would
    // give a result 18000 seconds too large.
    ScopedZone zone("America/New_York");
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
    fields.tm_year = 124;
    fields.tm_mon = 2;
    fields.tm_mday = 5;
    fields.tm_hour = 10;
    fields.tm_min = 20;
    fields.tm_sec = 30;
    EXPECT_EQ(toUtcSeconds(fields), 1709634030);
}

TEST(TimeDates, ToUtcSecondsLeavesTzAsItWas)
{
    std::tm fields{};
    fields.tm_year = 70;
    // The day of the month counts from 1; leaving it at 0 would mean the last day of December
    // 1969.
    fields.tm_mday = 1;
    {
        ScopedZone zone(nullptr);
        EXPECT_EQ(toUtcSeconds(fields), 0);
        EXPECT_EQ(std::getenv("TZ"), nullptr);
    }
    {
        ScopedZone zone("Europe/Paris");
        EXPECT_EQ(toUtcSeconds(fields), 0);
        ASSERT_NE(std::getenv("TZ"), nullptr);
        EXPECT_STREQ(std::getenv("TZ"), "Europe/Paris");
    }
}

TEST(TimeDates, FormatLocalTime)
{
    ScopedZone zone("UTC0");
    char buffer[64];
    // The fraction is dropped, not rounded: 30.9 seconds print as 30. The 19 returned leaves out
    // the terminator.
    EXPECT_EQ(formatLocalTime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S", 1709634030.9), 19u);
    EXPECT_STREQ(buffer, "2024-03-05 10:20:30");

    // Too small: the empty text, never an unterminated field.
    char small[8];
    // Filled beforehand, so an empty string afterwards shows that the terminator was really
    // written.
    std::memset(small, 'x', sizeof(small));
    // The date needs 10 characters and a terminator, more than the 8 bytes here.
    EXPECT_EQ(formatLocalTime(small, sizeof(small), "%Y-%m-%d", 1709634030.0), 0u);
    EXPECT_STREQ(small, "");

    EXPECT_EQ(formatLocalTime(nullptr, 10, "%Y", 0.0), 0u);
    // The buffer still holds the earlier date, so the check below shows that a refused time clears
    // it.
    EXPECT_EQ(formatLocalTime(buffer, sizeof(buffer), "%Y", std::nan("")), 0u);
    EXPECT_STREQ(buffer, "");
}
