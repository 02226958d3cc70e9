#pragma once
// Timed calls on the composite clock: a callable with its data runs once or
// repeatedly after a delay, on the frame thread. One global scheduler exists
// between create and destroy; every operation does nothing without it. The
// clock only moves when tick is called (once a frame, with the frame's
// delta). Calls live in a fixed table of 1,024 entries, so scheduling never
// allocates; the pending list only grows past its largest size so far.
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {

class Scheduler {
public:
    static constexpr uint32_t kEntryCount = 1024;
    static constexpr uint32_t kInitialPendingCapacity = 64;
    static constexpr uint16_t kNoEntry = 0xFFFF;
    static constexpr uint32_t kRepeatFlag = 1u << 31;
    static constexpr uint32_t kEntryMask = 0xFFFFu;

    // A call waiting for its due time on the scheduler clock.
    struct Record {
        double mDue;
        uint32_t mWord; // entry index in bits 0-15, repeat flag in bit 31
    };
    struct Entry {
        Callable mCallable;
        void* mpData;
        double mScheduledAt;
        float mDelay;
    };

    // Makes the global scheduler (all entries free, clock 0); a second call
    // keeps the first.
    static void create();
    // Drops every scheduled call without running it.
    static void destroy();
    static bool exists();

    // Ignored without a scheduler or with every entry in use. A negative
    // delay counts as 0 (the call fires at the next tick). Calls due at the
    // same time fire in the order they were scheduled.
    static void schedule(const Callable& callable, void* data, bool repeat, float delaySeconds);
    // Removes every pending call of the callable; one firing in this tick
    // neither runs (when it has not yet) nor repeats.
    static void cancel(const Callable& callable);
    // The same for every call whose target is the object.
    static void cancelAllFor(const void* object);
    // A pending or firing call whose target is the object.
    static bool isScheduled(const void* object);
    // Advances the clock and runs the calls that are due. Each receives a
    // pointer to a double: the time since it was scheduled.
    static void tick(double dt);

    // The scheduler clock in seconds; 0 without a scheduler.
    static double getClock();
    static uint32_t getEntriesInUse();
    static uint32_t getPendingCount();

private:
    Scheduler();
    // An entry from the head of the free list; kNoEntry when none is left.
    uint16_t takeEntry();
    // Back to the tail of the free list.
    void freeEntry(uint16_t index);
    void insertPending(double due, uint32_t word);
    void add(const Callable& callable, void* data, bool repeat, float delaySeconds);
    template <typename Match>
    void cancelMatching(Match match);

    std::vector<Record> mPending;
    std::vector<Record> mFiring;
    Entry mEntries[kEntryCount];
    uint16_t mFreeHead = 0;
    uint16_t mFreeTail = kEntryCount - 1;
    uint32_t mInUse = 0;
    // Seconds. A double: a 32-bit clock stops advancing by frame-sized steps
    // after some days, and nothing pending would ever fire again.
    double mClock = 0.0;
};

} // namespace Kiv::Composite
