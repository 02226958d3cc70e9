/*
 * Reads the monotonic and wall clocks and sleeps, with process-wide atomic hooks that replace the
 * system calls when set. Counts from highResTicks become seconds in ticksToSeconds through the
 * packed timebase, so tick source and ratio have to belong together; setTickSource stores them one
 * after the other, not as one step. The relaxed atomics give whole values but no order between
 * hooks. A hook is loaded once into a local before it is tested and called, so a replacement in
 * between cannot turn the call into one through null.
 */
#include "KivBase/Time/Clock.h"
#include "KivBase/Time/Timebase.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace Kiv::Base {

namespace {

// Numerator in the high 32 bits, denominator in the low: 125/3 is stored as 125 * 2^32 + 3, and
// currentTimebase splits it again.
constexpr uint64_t packTimebase(Timebase timebase)
{
    return (uint64_t(timebase.numer) << 32) | timebase.denom;
}

// CLOCK_MONOTONIC counts nanoseconds: 1/1. Packed in one word so that a
// reader never sees half of a replaced ratio.
std::atomic<uint64_t> gTimebase{packTimebase({1, 1})};
std::atomic<TickSource> gTickSource{nullptr};
std::atomic<WallClockSource> gWallClockSource{nullptr};
std::atomic<SleepSink> gSleepSink{nullptr};

uint64_t monotonicNanoseconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

// The kernel's boot time ("btime" in /proc/stat), 0 when unreadable.
int64_t bootTimeSeconds()
{
    std::FILE* stat = std::fopen("/proc/stat", "re");
    if (!stat)
        return 0;
    char line[512];
    long long bootTime = 0;
    while (std::fgets(line, sizeof(line), stat)) {
        if (std::strncmp(line, "btime ", 6) == 0) {
            if (std::sscanf(line + 6, "%lld", &bootTime) != 1)
                bootTime = 0;
            break;
        }
    }
    std::fclose(stat);
    return bootTime;
}

} // namespace

Timebase currentTimebase()
{
    uint64_t packed = gTimebase.load(std::memory_order_relaxed);
    return {uint32_t(packed >> 32), uint32_t(packed)};
}

bool setTickSource(TickSource source, Timebase timebase)
{
    // Tested before either store, so a refusal leaves source and ratio alone; ticksToSeconds
    // divides by this value.
    if (timebase.denom == 0)
        return false;
    gTickSource.store(source, std::memory_order_relaxed);
    gTimebase.store(packTimebase(timebase), std::memory_order_relaxed);
    return true;
}

void resetTickSource() { setTickSource(nullptr, {1, 1}); }

TickSource currentTickSource() { return gTickSource.load(std::memory_order_relaxed); }

void highResTicks(uint64_t& ticks)
{
    TickSource source = gTickSource.load(std::memory_order_relaxed);
    ticks = source ? source() : monotonicNanoseconds();
}

double ticksToSeconds(uint64_t tickDifference)
{
    Timebase timebase = currentTimebase();
    // The 128-bit product keeps the ratio exact: 24,000,000 ticks at 125/3
    // are 1,000,000,000 ns, not a rounded 984 ms.
    unsigned __int128 scaled = (unsigned __int128)tickDifference * timebase.numer;
    // Whole and fractional nanoseconds are converted separately: 100 ticks at 125/3 scale to
    // 12,500, which gives 4,166 whole and remainder 2, so about 4,166.67 ns.
    unsigned __int128 wholeNs = scaled / timebase.denom;
    uint64_t remainder = uint64_t(scaled % timebase.denom);
    double nanoseconds = double(wholeNs) + double(remainder) / double(timebase.denom);
    return nanoseconds / 1e9;
}

void setWallClockSource(WallClockSource source) { gWallClockSource.store(source, std::memory_order_relaxed); }

int64_t timeNow()
{
    // floor rounds down before the epoch as well: -0.5 becomes -1, where a bare cast would give 0.
    if (WallClockSource source = gWallClockSource.load(std::memory_order_relaxed))
        return int64_t(std::floor(source()));
    return int64_t(std::time(nullptr));
}

double wallClockSeconds()
{
    // Cuts to whole milliseconds, as the system path below does: 12.3456 becomes 12,345 ms and
    // then 12.345.
    if (WallClockSource source = gWallClockSource.load(std::memory_order_relaxed))
        return std::floor(source() * 1000.0) * 0.001;
    struct timeval now {};
    gettimeofday(&now, nullptr);
    int64_t milliseconds = int64_t(now.tv_usec) / 1000;
    return double(now.tv_sec) + double(milliseconds) * 0.001;
}

double secondsSinceBoot()
{
    int64_t bootTime = bootTimeSeconds();
    if (bootTime == 0)
        return 0.0;
    return wallClockSeconds() - double(bootTime);
}

void setSleepSink(SleepSink sink) { gSleepSink.store(sink, std::memory_order_relaxed); }

void sleepMs(int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (SleepSink sink = gSleepSink.load(std::memory_order_relaxed)) {
        sink(milliseconds);
        return;
    }
    // Widened first, since a large int32_t count times 1000 overflows 32 bits. 1500 ms splits into
    // 1 s and 500,000,000 ns.
    int64_t microseconds = int64_t(milliseconds) * 1000;
    struct timespec remaining {};
    remaining.tv_sec = time_t(microseconds / 1000000);
    remaining.tv_nsec = long(microseconds % 1000000) * 1000;
    // A signal ends nanosleep early with EINTR and leaves the unslept time in remaining, so the
    // next round sleeps only the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace Kiv::Base
