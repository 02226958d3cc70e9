#pragma once
// A countdown in milliseconds with a callback. Started for some seconds, it
// counts the frame's game delta down once per frame (phase 3 for early
// timers, phase 4 for the others, or on demand when asked for the time
// left) and calls the callback whenever the time left is 0 or less, every
// frame until it is restarted, paused or destroyed.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CTimer;

// 16 bytes of the owner's state (typically its target object and a word)
// and the function called as invoke(callback, timer, new remaining ms,
// previous remaining ms).
struct TimerCallback {
    using Invoke = void (*)(TimerCallback* callback, CTimer* timer, float remainingMs, float previousMs);

    void* mpTarget;
    uint64_t mWord;
    Invoke mpfnInvoke;
};

class CTimer : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // mState: bits 0-60 the world frame number of the last tick.
    static constexpr uint64_t kFrameMask = (uint64_t(1) << 61) - 1;
    static constexpr uint64_t kPaused = uint64_t(1) << 61;
    static constexpr uint64_t kWholeMilliseconds = uint64_t(1) << 62;
    static constexpr uint64_t kEarly = uint64_t(1) << 63;

    CTimer();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Copies the callback, stamps the current frame, keeps the paused and
    // early bits, clears whole-millisecond counting; duration and time left
    // := seconds x 1000.
    void start(const TimerCallback& callback, float seconds);
    // The same, counting the frame clock's whole milliseconds.
    void startWholeMilliseconds(const TimerCallback& callback, float seconds);
    // Seconds of 0 or less call the callback at once (with seconds x 1000 as
    // the new time left, the time left unchanged); otherwise time left :=
    // seconds x 1000 and the duration grows to it when smaller.
    void setRemaining(float seconds);
    // Duration and time left := seconds x 1000.
    void setDuration(float seconds);
    // Time left := duration.
    void restart() { mRemainingMs = mDurationMs; }
    void setEarly(bool early);
    void setPaused(bool paused);
    // Seconds left, after catching up with the current frame.
    float getRemaining();

    // One tick: nothing when paused, pending destroy or already ticked in
    // this frame.
    void tick();
    // Phase 3 ticks the early timers, phase 4 the others, over the phase's
    // used slots (the type's batch handlers).
    static void updateEarlyAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    static void updateLateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    TimerCallback mCallback = {};
    uint64_t mState = 0;
    float mDurationMs = 0.0f;
    float mRemainingMs = 0.0f;

private:
    static constexpr uint32_t kNoSlot = 0xffffffffu;

    template <bool Early>
    static void updatePhase(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    // isPendingDestroy without working the slot out again.
    bool isWaitingForDestroy() const;

    // The timer's slot in its pool, kept from its creation (instances never
    // move), so that the tick of every frame tests the pending-destroy bit
    // without a division.
    uint32_t mSlot;
};

} // namespace Kiv::Gameplay
