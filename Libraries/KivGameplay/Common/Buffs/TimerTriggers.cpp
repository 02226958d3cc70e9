/*
 * Runs buff scripts by time: each bind subscribes free functions to onApply and onEnd, which
 * create and destroy a timer or a per-frame delegate under the buff. The trigger travels as the
 * target of both the event handler and the timer callback, so these functions recover it by cast
 * and keep their state in its weak handles and flags. Expiry callbacks build their context from
 * the timer's parent, since no owner is passed to them. Where onEnd fires a last time, it does so
 * before destroying the timer, because the elapsed time is read from it.
 */
#include "KivGameplay/Common/Buffs/TimerTriggers.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// Which timer of a trigger expired (the callback's word).
constexpr uint64_t kDelayTimer = 0;
constexpr uint64_t kRepeatTimer = 1;

template <class Trigger>
Trigger* triggerOfTimer(TimerCallback* callback)
{
    // startTimer stores the target as a ScriptTrigger pointer, so the cast must pass through that
    // base first. With several bases, a direct cast to the derived type could yield a wrong
    // address.
    return static_cast<Trigger*>(static_cast<ScriptTrigger*>(callback->mpTarget));
}

template <class Trigger>
Trigger* triggerOfEvent(LocalEventHandler* handler)
{
    return static_cast<Trigger*>(static_cast<ScriptTrigger*>(handler->target()));
}

CTimer* liveTimer(WeakHandle& handle) { return componentAs<CTimer>(handle.resolve()); }

// A new timer under the owner, started for the seconds; the handle keeps it
// (empty when it cannot be created).
CTimer* startTimer(Component* owner, WeakHandle& handle, ScriptTrigger* trigger, uint64_t word,
                   TimerCallback::Invoke invoke, float seconds)
{
    handle.reset();
    auto* timer = static_cast<CTimer*>(createComponent(owner, CTimer::sTypeIndex));
    if (!timer)
        return nullptr;
    handle.set(timer);
    timer->start(TimerCallback{trigger, word, invoke}, seconds);
    return timer;
}

void destroyTimer(WeakHandle& handle)
{
    // An empty handle or a timer that is already gone is skipped, which lets the onEnd handlers
    // call this without checking first.
    if (CTimer* timer = liveTimer(handle))
        timer->destroy(0);
    handle.reset();
}

// Seconds since the timer's current period began.
float elapsedInPeriod(CTimer* timer) { return timer->mDurationMs * 0.001f - timer->getRemaining(); }

// The expiry's context: the timer's parent when it is a buff.
void initExpiryContext(EvalContext& context, CTimer* timer)
{
    context.init(componentAs<CBuff>(timer->parent()));
}

// The delay after the callback had its chance to change it.
float adjustedDelay(DelayCallback callback, Component* owner, float delay)
{
    // The callback returns nothing and changes the delay only through the pointer. With a delay of
    // 2 and a callback that writes 1.5, the timer runs for 1.5 seconds.
    if (callback)
        callback(owner, &delay, delay);
    return delay;
}

} // namespace

// ------------------------------------------------------------ RepeatingTimerTrigger

namespace {

void repeatingExpired(TimerCallback* callback, CTimer* timer, float, float)
{
    auto* trigger = triggerOfTimer<RepeatingTimerTrigger>(callback);
    EvalContext context;
    initExpiryContext(context, timer);
    context.mEventFloat = trigger->mInterval.evaluateFloat(context, context.getBearer());
    trigger->runFire(context);
    timer->restart();
}

void repeatingApply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<RepeatingTimerTrigger>(handler);
    EvalContext context;
    context.init(owner);
    const float seconds = trigger->mInterval.evaluateFloat(context, context.getBearer());
    startTimer(owner, trigger->mTimer, trigger, kRepeatTimer, &repeatingExpired, seconds);
    // The timer is already running here, so an interval of 2 seconds with bit 0 set gives runs at
    // about 0, 2 and 4 seconds.
    if (trigger->mMode & kTimerFireAtStart) {
        context.mEventFloat = seconds;
        trigger->runFire(context);
    }
}

void repeatingEnd(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<RepeatingTimerTrigger>(handler);
    CTimer* timer = liveTimer(trigger->mTimer);
    // Without a live timer there is no period to measure, so nothing fires even with bit 1 set.
    if (!timer)
        return;
    if (trigger->mMode & kTimerFireAtEnd) {
        EvalContext context;
        context.init(owner);
        // The duration is in milliseconds and the remainder in seconds: a 2000 ms timer with 0.5
        // seconds left reports 1.5.
        context.mEventFloat = elapsedInPeriod(timer);
        trigger->runFire(context);
    }
    destroyTimer(trigger->mTimer);
}

} // namespace

// A true fireAtEnd adds bit 1 to the mode, so 1 becomes 3; false leaves the mode as given and does
// not clear a bit that is already set.
RepeatingTimerTrigger::RepeatingTimerTrigger(const TypedValue32& interval, uint32_t mode, bool fireAtEnd)
    : mInterval(interval), mMode(fireAtEnd ? (mode | kTimerFireAtEnd) : mode)
{
}

void RepeatingTimerTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &repeatingApply);
    subscribe(owner, BuffEvents::kOnEnd, &repeatingEnd);
}

// ------------------------------------------------------------ DelayedRepeatingTrigger

namespace {

void delayedRepeatingExpired(TimerCallback* callback, CTimer* timer, float, float)
{
    auto* trigger = triggerOfTimer<DelayedRepeatingTrigger>(callback);
    EvalContext context;
    initExpiryContext(context, timer);
    context.mEventFloat = trigger->mPeriod;
    // One callback serves both timers, and the word given to startTimer tells them apart. The
    // event float is set before this branch so that the run at the start carries the period too.
    if (callback->mWord == kRepeatTimer) {
        trigger->runFire(context);
        timer->restart();
        return;
    }
    // The delay ran out: it is held from now on and only destroyed at the
    // end.
    timer->setPaused(true);
    if (trigger->mbStarted)
        return;
    trigger->mbStarted = 1;
    // The first repeat comes a full period after the delay. With a delay of 3 and a period of 2,
    // runs fall at about 5 and 7 seconds, and bit 0 adds one at 3.
    startTimer(timer->parent(), trigger->mRepeatTimer, trigger, kRepeatTimer, &delayedRepeatingExpired,
               trigger->mPeriod);
    if (trigger->mMode & kTimerFireAtStart)
        trigger->runFire(context);
}

void delayedRepeatingApply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedRepeatingTrigger>(handler);
    const float delay = adjustedDelay(trigger->mpfnDelayCallback, owner, trigger->mInitialDelay);
    startTimer(owner, trigger->mDelayTimer, trigger, kDelayTimer, &delayedRepeatingExpired, delay);
}

void delayedRepeatingEnd(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedRepeatingTrigger>(handler);
    // When the buff ends during the delay there is no repeat timer yet, so bit 1 fires nothing and
    // only the delay timer is destroyed.
    if (CTimer* timer = liveTimer(trigger->mRepeatTimer)) {
        if (trigger->mMode & kTimerFireAtEnd) {
            EvalContext context;
            context.init(owner);
            context.mEventFloat = elapsedInPeriod(timer);
            trigger->runFire(context);
        }
        destroyTimer(trigger->mRepeatTimer);
    }
    destroyTimer(trigger->mDelayTimer);
}

} // namespace

DelayedRepeatingTrigger::DelayedRepeatingTrigger(uint32_t mode, float period, float initialDelay, bool fireAtEnd)
    : mPeriod(period), mMode(fireAtEnd ? (mode | kTimerFireAtEnd) : mode), mInitialDelay(initialDelay)
{
}

void DelayedRepeatingTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &delayedRepeatingApply);
    subscribe(owner, BuffEvents::kOnEnd, &delayedRepeatingEnd);
}

// ------------------------------------------------------------ DelayedFireTrigger

namespace {

void delayedFireExpired(TimerCallback* callback, CTimer* timer, float, float)
{
    auto* trigger = triggerOfTimer<DelayedFireTrigger>(callback);
    EvalContext context;
    initExpiryContext(context, timer);
    trigger->runFire(context);
    // The parent must be read before the timer is destroyed, because the next trigger in the chain
    // starts its own timer under it.
    Component* owner = timer->parent();
    destroyTimer(trigger->mTimer);
    // Each delay counts from the previous expiry: chained delays of 1 and 2 seconds fire at about
    // 1 and 3 seconds after onApply.
    if (trigger->mpNextInChain && owner)
        trigger->mpNextInChain->start(owner);
}

void delayedFireApply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedFireTrigger>(handler);
    // A chained trigger is still bound to onApply but has this flag cleared, so only its
    // predecessor starts it.
    if (trigger->mbEnabled)
        trigger->start(owner);
}

void delayedFireEnd(LocalEventHandler* handler, Component*, uint32_t*, void*)
{
    destroyTimer(triggerOfEvent<DelayedFireTrigger>(handler)->mTimer);
}

} // namespace

// Call this before onApply arrives, since the flag it clears is read there. A null next makes this
// trigger the last of its chain.
void DelayedFireTrigger::setNext(DelayedFireTrigger* next)
{
    mpNextInChain = next;
    if (next)
        next->mbEnabled = 0;
}

void DelayedFireTrigger::start(Component* owner)
{
    // The delay callback runs when this link starts, not when the buff is applied, so a later link
    // is adjusted with the state of that moment.
    const float delay = adjustedDelay(mpfnDelayCallback, owner, mDelay);
    startTimer(owner, mTimer, this, kDelayTimer, &delayedFireExpired, delay);
}

void DelayedFireTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &delayedFireApply);
    subscribe(owner, BuffEvents::kOnEnd, &delayedFireEnd);
}

// ------------------------------------------------------------ DelayedApplyTrigger

namespace {

void delayedApplyExpired(TimerCallback* callback, CTimer* timer, float, float)
{
    auto* trigger = triggerOfTimer<DelayedApplyTrigger>(callback);
    EvalContext context;
    initExpiryContext(context, timer);
    // The flag is set before the blocks run, so an onEnd raised while they are being applied would
    // still remove them.
    trigger->mbApplied = 1;
    trigger->runApply(context);
    destroyTimer(trigger->mTimer);
}

void delayedApplyApply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedApplyTrigger>(handler);
    const float delay = adjustedDelay(trigger->mpfnDelayCallback, owner, trigger->mDelay);
    startTimer(owner, trigger->mTimer, trigger, kDelayTimer, &delayedApplyExpired, delay);
}

void delayedApplyEnd(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedApplyTrigger>(handler);
    destroyTimer(trigger->mTimer);
    // If the buff ends before the delay has passed, the blocks were never applied and there is
    // nothing to remove. Clearing the flag before the removal pairs each delayed application with
    // one removal.
    if (!trigger->mbApplied)
        return;
    trigger->mbApplied = 0;
    EvalContext context;
    context.init(owner);
    trigger->runRemove(context);
}

// Restarting on change: a reapply once the blocks are applied removes them
// and applies them again, so values they read take effect at once; before
// the delay the running timer applies them with the values of its expiry.
void delayedApplyReapply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<DelayedApplyTrigger>(handler);
    if (!trigger->mbRestartOnChange || !trigger->mbApplied)
        return;
    EvalContext context;
    context.init(owner);
    // The flag stays set through this pair, so onEnd still removes the blocks afterwards.
    trigger->runRemove(context);
    trigger->runApply(context);
}

} // namespace

void DelayedApplyTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &delayedApplyApply);
    subscribe(owner, BuffEvents::kOnEnd, &delayedApplyEnd);
    // Subscribed whether or not restarting is wanted; the handler checks the flag when the event
    // arrives.
    subscribe(owner, BuffEvents::kOnReapply, &delayedApplyReapply);
}

// ------------------------------------------------------------ EveryFrameTrigger

namespace {

void everyFrameApply(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<EveryFrameTrigger>(handler);
    trigger->mDelegate.reset();
    auto* delegate = static_cast<CUpdateDelegate*>(createComponent(owner, CUpdateDelegate::sTypeIndex));
    if (!delegate)
        return;
    trigger->mDelegate.set(delegate);
    // From here on the delegate points at the trigger, so it must not outlive it; everyFrameEnd
    // destroys it.
    delegate->mpDelegate = trigger;
}

void everyFrameEnd(LocalEventHandler* handler, Component*, uint32_t*, void*)
{
    auto* trigger = triggerOfEvent<EveryFrameTrigger>(handler);
    // The delegate may already be gone, so the handle is resolved first and emptied either way.
    if (Component* delegate = trigger->mDelegate.resolve())
        delegate->destroy(0);
    trigger->mDelegate.reset();
}

} // namespace

void EveryFrameTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &everyFrameApply);
    subscribe(owner, BuffEvents::kOnEnd, &everyFrameEnd);
}

void EveryFrameTrigger::update(CUpdateDelegate* delegate)
{
    EvalContext context;
    // The delegate was created under the buff that was applied, so its parent is the component
    // whose script runs.
    context.init(delegate->parent());
    context.mEventFloat = getFrameDelta();
    this->runFire(context);
}

} // namespace Kiv::Gameplay
