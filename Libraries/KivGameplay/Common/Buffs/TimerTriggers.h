#pragma once
// The triggers that run their script on time: timers (CTimer components
// under the buff, kept by weak handle, living from onApply to onEnd) and a
// per-frame delegate (a CUpdateDelegate under the buff). A timer that cannot
// be created leaves its handle empty and nothing runs. On expiry the
// context's owner is the timer's parent when that is a CBuff, else none.
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CTimer;

// Mode bits of the repeating timers.
constexpr uint32_t kTimerFireAtStart = 0x1;
constexpr uint32_t kTimerFireAtEnd = 0x2;

// May change a delay before its timer starts: (owner, the delay, its value).
using DelayCallback = void (*)(Component* owner, float* delay, float value);

// onApply starts a timer of the interval (evaluated for the buff), firing at
// once with bit 0. Each expiry fires with the interval evaluated again as
// event float and re-arms the timer with its duration. onEnd, with bit 1,
// fires with the time elapsed in the current period, then destroys the timer.
class RepeatingTimerTrigger : public ScriptTrigger {
public:
    RepeatingTimerTrigger(const TypedValue32& interval, uint32_t mode) : mInterval(interval), mMode(mode) {}
    RepeatingTimerTrigger(const TypedValue32& interval, uint32_t mode, bool fireAtEnd);
    void setFireAtEnd() { mMode |= kTimerFireAtEnd; }

    void bind(Component* owner) override;

    WeakHandle mTimer;
    TypedValue32 mInterval;
    uint32_t mMode;
};

// onApply starts the delay timer (the delay callback may change the delay
// first). Its expiry starts a repeat timer of the period (firing at once
// with bit 0); each repeat fires with the period as event float. onEnd, with
// bit 1, fires with the time elapsed in the current period, then destroys
// both timers.
class DelayedRepeatingTrigger : public ScriptTrigger {
public:
    DelayedRepeatingTrigger(uint32_t mode, float period, float initialDelay)
        : mPeriod(period), mMode(mode), mInitialDelay(initialDelay)
    {
    }
    DelayedRepeatingTrigger(uint32_t mode, float period, float initialDelay, bool fireAtEnd);

    void bind(Component* owner) override;

    WeakHandle mRepeatTimer;
    float mPeriod;
    uint32_t mMode;
    WeakHandle mDelayTimer;
    float mInitialDelay;
    DelayCallback mpfnDelayCallback = nullptr;
    uint8_t mbStarted = 0;
};

// onApply (when enabled) starts a timer of the delay; its expiry fires,
// destroys the timer and starts the timer of the next trigger chained to
// it, so a chain fires at successive delays. onEnd destroys the timer.
class DelayedFireTrigger : public ScriptTrigger {
public:
    explicit DelayedFireTrigger(float delay) : mDelay(delay) {}

    // Chains the next trigger (the copy its script holds): it starts when
    // this one has fired, and no longer on onApply.
    void setNext(DelayedFireTrigger* next);

    void bind(Component* owner) override;
    // Starts the timer of the (possibly adjusted) delay under the owner.
    void start(Component* owner);

    WeakHandle mTimer;
    float mDelay;
    DelayCallback mpfnDelayCallback = nullptr;
    DelayedFireTrigger* mpNextInChain = nullptr;
    uint8_t mbEnabled = 1;
};

// Lasting: onApply starts a timer of the delay; its expiry applies the
// blocks and destroys the timer. onEnd destroys the timer and removes what
// was applied. With setRestartOnChange, onReapply after the expiry removes
// the blocks and applies them again.
class DelayedApplyTrigger : public ScriptTrigger {
public:
    explicit DelayedApplyTrigger(float delay) : mDelay(delay) {}

    bool isLasting() const override { return true; }
    void bind(Component* owner) override;

    WeakHandle mTimer;
    float mDelay;
    DelayCallback mpfnDelayCallback = nullptr;
    uint8_t mbApplied = 0;
};

// onApply makes a CUpdateDelegate under the buff with this trigger as its
// listener: every frame (world phase 4) the script fires with the frame's
// game delta as event float. onEnd destroys the delegate.
class EveryFrameTrigger : public ScriptTrigger, public UpdateDelegateListener {
public:
    void bind(Component* owner) override;
    void update(CUpdateDelegate* delegate) override;

    WeakHandle mDelegate;
};

} // namespace Kiv::Gameplay
