/*
 * Calls bound functions after a delay, once or repeatedly, on a clock that only tick advances.
 * Each call occupies an entry in a fixed table, while a list sorted by due time holds records that
 * pack the entry's index with a repeat flag. A tick moves the due records to a firing list,
 * invokes them, then frees their entries and adds the repeats again. The static functions work on
 * one shared scheduler, and schedule does nothing until create has run.
 */
#include "KivComposite/Scheduler/Scheduler.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::Composite {

namespace {

Scheduler* gpScheduler = nullptr;

// A free entry keeps the index of the next free one in its first word (its
// empty callable's target).
uint16_t nextFree(const Scheduler::Entry& entry)
{
    return uint16_t(reinterpret_cast<uintptr_t>(entry.mCallable.mpTarget));
}

void setNextFree(Scheduler::Entry& entry, uint16_t next)
{
    entry.mCallable.mpTarget = reinterpret_cast<void*>(uintptr_t(next));
}

} // namespace

Scheduler::Scheduler()
{
    // Chains the entries in index order; the last one ends the chain with kNoEntry.
    for (uint32_t index = 0; index < kEntryCount; ++index) {
        mEntries[index] = Entry{};
        setNextFree(mEntries[index], index + 1 < kEntryCount ? uint16_t(index + 1) : kNoEntry);
    }
    mPending.reserve(kInitialPendingCapacity);
    mFiring.reserve(kInitialPendingCapacity);
}

void Scheduler::create()
{
    if (!gpScheduler)
        gpScheduler = new Scheduler();
}

void Scheduler::destroy()
{
    delete gpScheduler;
    gpScheduler = nullptr;
}

bool Scheduler::exists() { return gpScheduler != nullptr; }

uint16_t Scheduler::takeEntry()
{
    if (mFreeHead == kNoEntry)
        return kNoEntry;
    const uint16_t index = mFreeHead;
    mFreeHead = nextFree(mEntries[index]);
    // The last free entry was taken, so the tail is reset too: freeEntry tells an empty list by
    // its tail.
    if (mFreeHead == kNoEntry)
        mFreeTail = kNoEntry;
    ++mInUse;
    return index;
}

// Appends at the tail, so the entry freed longest ago is reused first. The reset comes before the
// link, which is stored inside the entry.
void Scheduler::freeEntry(uint16_t index)
{
    mEntries[index] = Entry{};
    setNextFree(mEntries[index], kNoEntry);
    if (mFreeTail == kNoEntry)
        mFreeHead = index;
    else
        setNextFree(mEntries[mFreeTail], index);
    mFreeTail = index;
    --mInUse;
}

void Scheduler::insertPending(double due, uint32_t word)
{
    // After every record due at the same time or earlier.
    const auto at = std::upper_bound(mPending.begin(), mPending.end(), due,
                                     [](double value, const Record& record) { return value < record.mDue; });
    // Kept as an index because the reserve below may move the storage and invalidate the iterator.
    // With dues 1, 2, 2, 3, a new 2 goes to position 3, so equal times fire in the order they were
    // added.
    const std::ptrdiff_t position = at - mPending.begin();
    if (mPending.size() == mPending.capacity())
        mPending.reserve(std::max<size_t>(mPending.capacity() * 2, mPending.size() + 1));
    mPending.insert(mPending.begin() + position, Record{due, word});
}

void Scheduler::add(const Callable& callable, void* data, bool repeat, float delaySeconds)
{
    const uint16_t index = takeEntry();
    if (index == kNoEntry)
        return;
    // A negative delay counts as 0, which makes the call due at the next tick. When the table is
    // full, the call is dropped above.
    const float delay = std::max(delaySeconds, 0.0f);
    Entry& entry = mEntries[index];
    entry.mCallable = callable;
    entry.mpData = data;
    entry.mScheduledAt = mClock;
    entry.mDelay = delay;
    insertPending(mClock + double(delay), index | (repeat ? kRepeatFlag : 0u));
}

void Scheduler::schedule(const Callable& callable, void* data, bool repeat, float delaySeconds)
{
    if (gpScheduler)
        gpScheduler->add(callable, data, repeat, delaySeconds);
}

// Pending matches are removed and the rest close up in order, so the list stays sorted. Firing
// matches are only emptied and lose their repeat flag: tick frees those entries itself after the
// callbacks, and freeing them here would put them on the free list twice.
template <typename Match>
void Scheduler::cancelMatching(Match match)
{
    size_t kept = 0;
    for (size_t i = 0; i < mPending.size(); ++i) {
        const uint16_t index = uint16_t(mPending[i].mWord & kEntryMask);
        if (match(mEntries[index].mCallable)) {
            freeEntry(index);
            continue;
        }
        mPending[kept++] = mPending[i];
    }
    mPending.resize(kept);
    for (Record& record : mFiring) {
        Entry& entry = mEntries[record.mWord & kEntryMask];
        if (match(entry.mCallable)) {
            entry.mCallable = Callable{};
            record.mWord &= ~kRepeatFlag;
        }
    }
}

// The data pointer is not compared, so calls that differ only in their data are all cancelled.
void Scheduler::cancel(const Callable& callable)
{
    if (gpScheduler)
        gpScheduler->cancelMatching([&](const Callable& entry) { return entry == callable; });
}

void Scheduler::cancelAllFor(const void* object)
{
    // An entry cancelled while firing has a null target; without the empty test, a null object
    // would match it.
    if (gpScheduler)
        gpScheduler->cancelMatching(
            [&](const Callable& entry) { return !entry.isEmpty() && entry.mpTarget == object; });
}

bool Scheduler::isScheduled(const void* object)
{
    if (!gpScheduler)
        return false;
    const auto bound = [&](const Record& record) {
        const Callable& callable = gpScheduler->mEntries[record.mWord & kEntryMask].mCallable;
        return !callable.isEmpty() && callable.mpTarget == object;
    };
    // Firing records count too, so during a tick a call that has already run is still reported
    // until the tick ends.
    return std::any_of(gpScheduler->mPending.begin(), gpScheduler->mPending.end(), bound) ||
           std::any_of(gpScheduler->mFiring.begin(), gpScheduler->mFiring.end(), bound);
}

void Scheduler::tick(double dt)
{
    Scheduler* scheduler = gpScheduler;
    if (!scheduler)
        return;
    scheduler->mClock += dt;
    const double clock = scheduler->mClock;
    size_t due = 0;
    // The list is sorted, so the due records are exactly its front part.
    while (due < scheduler->mPending.size() && scheduler->mPending[due].mDue <= clock)
        ++due;
    if (due == 0)
        return;
    std::vector<Record>& firing = scheduler->mFiring;
    firing.assign(scheduler->mPending.begin(), scheduler->mPending.begin() + std::ptrdiff_t(due));
    scheduler->mPending.erase(scheduler->mPending.begin(), scheduler->mPending.begin() + std::ptrdiff_t(due));

    // Callbacks may schedule (into the pending list) and cancel (emptying
    // firing entries); the firing list itself keeps its length.
    for (size_t i = 0; i < firing.size(); ++i) {
        const Entry& entry = scheduler->mEntries[firing[i].mWord & kEntryMask];
        if (entry.mCallable.isEmpty())
            continue;
        // A call made at clock 0 and firing exactly on time hears dt.
        double elapsed = clock - entry.mScheduledAt;
        if (clock <= double(entry.mDelay))
            elapsed = dt;
        // Copied because the callback may cancel itself, which empties the entry while the invoker
        // still reads the callable.
        const Callable callable = entry.mCallable;
        callable.invoke(&elapsed);
    }
    for (const Record& record : firing) {
        const uint16_t index = uint16_t(record.mWord & kEntryMask);
        const Entry entry = scheduler->mEntries[index];
        // Freed before the repeat takes its new entry, so a full table keeps
        // repeating.
        scheduler->freeEntry(index);
        // The new delay counts from the current clock, so lateness is not made up. With a delay of
        // 0.4 and ticks of 0.25 from 0, the call fires at 0.5, is next due at 0.9 and fires at
        // 1.0. A repeat fires at most once per tick, even with a delay of 0.
        if ((record.mWord & kRepeatFlag) && !entry.mCallable.isEmpty())
            scheduler->add(entry.mCallable, entry.mpData, true, entry.mDelay);
    }
    // Records left here would name freed entries, which cancelMatching and isScheduled would still
    // look at between ticks.
    firing.clear();
}

double Scheduler::getClock() { return gpScheduler ? gpScheduler->mClock : 0.0; }

uint32_t Scheduler::getEntriesInUse() { return gpScheduler ? gpScheduler->mInUse : 0; }

uint32_t Scheduler::getPendingCount() { return gpScheduler ? uint32_t(gpScheduler->mPending.size()) : 0; }

} // namespace Kiv::Composite
