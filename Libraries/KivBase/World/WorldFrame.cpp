/*
 * Holds the published time values of the current frame and drives the component phases. The caller
 * publishes the deltas first, then runs the main update and the late one, so that callbacks and
 * getters see the values of the same frame. The phases walk the component type table in order and
 * sweep deferred destroys around the handlers of each type. All state is file-wide and unlocked
 * except for one atomic read of a type's pending range.
 */
#include "KivBase/World/WorldFrame.h"

#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/World/WorldQueues.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

struct FrameValues {
    float mWorldTime;
    float mRawWorldTime;
    float mGameDelta;
    float mRawDelta;
    uint64_t mScaledDeltaMs;
    uint64_t mSteppedDeltaMs;
    uint64_t mFrameNumber;
};

FrameValues gFrame{};
PhaseCallback gCallbacks[kPhaseCallbackCount] = {};
uint32_t gSortCursor = 0;

// Whether the sweep has anything to do: its own first test (a plain read of
// the pending range, which marks only widen), made here so that the many
// types with nothing waiting cost no call.
bool mayHaveWaiting(ComponentType* type)
{
    // The high half is the start and the low half the end, exclusive: start 3 with end 8 means
    // something may wait, while equal halves mean an empty range. One 64-bit read keeps both
    // halves from the same moment.
    const uint64_t seen = std::atomic_ref<uint64_t>(type->mPendingRange).load(std::memory_order_relaxed);
    const uint32_t start = uint32_t(seen >> 32);
    return start < uint32_t(seen) && start < type->capacity();
}

void runPhaseOverTypes(uint32_t phase)
{
    const ComponentTypeTable table = getComponentTypes();
    for (uint32_t i = 0; i < table.mCount; ++i) {
        ComponentType* type = &table.mpTypes[i];
        // Sweeping first keeps instances already marked from reaching this phase. The second sweep
        // picks up those marked while the handlers ran, and the range is read anew for it.
        if (mayHaveWaiting(type))
            processPendingDestroys(type);
        if (type->mInstanceHandlers[phase] || type->mBatchHandlers[phase])
            runPhase(type, phase);
        if (mayHaveWaiting(type))
            processPendingDestroys(type);
    }
}

void runCallback(uint32_t index)
{
    if (PhaseCallback callback = gCallbacks[index])
        callback(index, gFrame.mGameDelta);
}

void sortNextType()
{
    const ComponentTypeTable table = getComponentTypes();
    if (table.mCount == 0)
        return;
    // The table may have become shorter since the last frame, so the cursor is checked before it
    // is used as an index.
    if (gSortCursor >= table.mCount)
        gSortCursor = 0;
    table.mpTypes[gSortCursor].sortFreeList();
    // One type is sorted per update to spread the cost: with three types the order is 0, 1, 2, 0.
    gSortCursor = (gSortCursor + 1) % table.mCount;
}

} // namespace

void beginWorldFrame(uint64_t scaledDeltaMs, uint64_t steppedDeltaMs, uint64_t frameNumber, float rawDelta,
                     float gameDelta)
{
    gFrame.mWorldTime += gameDelta;
    gFrame.mRawWorldTime += rawDelta;
    gFrame.mGameDelta = gameDelta;
    gFrame.mRawDelta = rawDelta;
    gFrame.mScaledDeltaMs = scaledDeltaMs;
    gFrame.mSteppedDeltaMs = steppedDeltaMs;
    gFrame.mFrameNumber = frameNumber;
}

void resetWorldFrame()
{
    // Phase callbacks stay installed; clearPhaseCallbacks is what removes them.
    gFrame = FrameValues{};
    gSortCursor = 0;
}

void updateWorld()
{
    sortNextType();
    runPhaseOverTypes(2);
    runCallback(0);
    runPhaseOverTypes(3);
    runCallback(1);
    runPhaseOverTypes(4);
    runCallback(2);
    // Jobs pushed from here on start only once every earlier job is done.
    if (Kiv::Base::DispatchQueue* queue = getWorldDefaultQueue())
        queue->barrier(nullptr, nullptr);
    // The barrier orders jobs on the queue, not this thread, so phase 5 may start while jobs from
    // earlier phases still run.
    runPhaseOverTypes(5);
    runCallback(3);
    runCallback(4);
}

void lateUpdateWorld() { runPhaseOverTypes(kPhaseLate); }

void setPhaseCallback(uint32_t index, PhaseCallback callback)
{
    // An index out of range is ignored without a message.
    if (index < kPhaseCallbackCount)
        gCallbacks[index] = callback;
}

void clearPhaseCallbacks()
{
    for (PhaseCallback& callback : gCallbacks)
        callback = nullptr;
}

float getWorldTime() { return gFrame.mWorldTime; }
float getRawWorldTime() { return gFrame.mRawWorldTime; }
float getFrameDelta() { return gFrame.mGameDelta; }
float getRawFrameDelta() { return gFrame.mRawDelta; }
uint64_t getFrameNumber() { return gFrame.mFrameNumber; }
uint64_t getFrameDeltaMs() { return gFrame.mScaledDeltaMs; }
uint64_t getSteppedFrameDeltaMs() { return gFrame.mSteppedDeltaMs; }

} // namespace Kiv::Gameplay
