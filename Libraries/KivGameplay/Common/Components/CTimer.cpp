/*
 * Counts timers down once per frame and calls their callbacks when the time is up. The two batch
 * functions walk the used slots and each ticks the timers of its own phase, chosen by the early
 * bit, while getRemaining ticks on demand. The frame number kept in mState stops these paths from
 * counting the same frame twice, so a start stamps it as well.
 */
#include "KivGameplay/Common/Components/CTimer.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <atomic>

namespace Kiv::Gameplay {

static_assert(sizeof(TimerCallback) == 24);

uint32_t CTimer::sTypeIndex = kNoTypeIndex;

// Without a pool there is no slot to work out, and isWaitingForDestroy then falls back to
// isPendingDestroy.
CTimer::CTimer() : mSlot(type() && type()->hasPool() ? type()->slotOf(this) : kNoSlot) {}

bool CTimer::isWaitingForDestroy() const
{
    const ComponentType* pool = type();
    if (mSlot == kNoSlot || !pool || !pool->mpPendingBits)
        return isPendingDestroy();
    // One bit per slot in 64-bit words: slot 70 is bit 6 of word 1.
    const uint64_t word = std::atomic_ref<uint64_t>(pool->mpPendingBits[mSlot / 64]).load(std::memory_order_relaxed);
    return (word >> (mSlot % 64)) & 1;
}

void CTimer::start(const TimerCallback& callback, float seconds)
{
    mCallback = callback;
    // With the current frame stamped, the first tick that counts comes in a later frame, so a
    // timer started mid-frame does not lose that frame's delta.
    mState = (mState & (kPaused | kEarly)) | (getFrameNumber() & kFrameMask);
    mDurationMs = seconds * 1000.0f;
    mRemainingMs = mDurationMs;
}

void CTimer::startWholeMilliseconds(const TimerCallback& callback, float seconds)
{
    start(callback, seconds);
    // Has to follow start, which clears this bit.
    mState |= kWholeMilliseconds;
}

void CTimer::setRemaining(float seconds)
{
    if (seconds <= 0.0f) {
        if (mCallback.mpfnInvoke)
            mCallback.mpfnInvoke(&mCallback, this, seconds * 1000.0f, mRemainingMs);
        return;
    }
    mRemainingMs = seconds * 1000.0f;
    if (mDurationMs < mRemainingMs)
        mDurationMs = mRemainingMs;
}

void CTimer::setDuration(float seconds)
{
    mDurationMs = seconds * 1000.0f;
    mRemainingMs = mDurationMs;
}

void CTimer::setEarly(bool early) { mState = early ? (mState | kEarly) : (mState & ~kEarly); }

void CTimer::setPaused(bool paused) { mState = paused ? (mState | kPaused) : (mState & ~kPaused); }

float CTimer::getRemaining()
{
    tick();
    return mRemainingMs * 0.001f;
}

void CTimer::tick()
{
    const uint64_t frame = getFrameNumber() & kFrameMask;
    if ((mState & kPaused) || (mState & kFrameMask) == frame || isWaitingForDestroy())
        return;
    // Stamped before the callback runs, so a callback that asks for getRemaining does not tick
    // again and call itself.
    mState = (mState & ~kFrameMask) | frame;
    const float previous = mRemainingMs;
    if (mState & kWholeMilliseconds)
        mRemainingMs -= static_cast<float>(getFrameDeltaMs());
    else
        mRemainingMs -= getFrameDelta() * 1000.0f;
    // With 10 ms left and a 16 ms frame the callback gets -6 and 10, in the next such frame -22
    // and -6; a positive previous value marks the first call after the time ran out.
    if (mRemainingMs <= 0.0f && mCallback.mpfnInvoke)
        mCallback.mpfnInvoke(&mCallback, this, mRemainingMs, previous);
}

// The phase's timers in the order of the used slots, without a call for
// each timer of the other phase.
template <bool Early>
void CTimer::updatePhase(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || !type)
        return;
    auto* pool = static_cast<uint8_t*>(poolBase);
    const uint64_t size = type->mElementSize;
    for (uint32_t i = 0; i < usedCount; ++i) {
        auto* timer = reinterpret_cast<CTimer*>(pool + usedSlots[i] * size);
        if (((timer->mState & kEarly) != 0) == Early)
            timer->tick();
    }
}

void CTimer::updateEarlyAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    updatePhase<true>(poolBase, usedSlots, usedCount);
}

void CTimer::updateLateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    updatePhase<false>(poolBase, usedSlots, usedCount);
}

} // namespace Kiv::Gameplay
