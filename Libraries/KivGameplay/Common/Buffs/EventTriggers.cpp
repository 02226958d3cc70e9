/*
 * Connects buff events to scripts. Each bind subscribes handler functions on the owner; when an
 * event arrives, the handler gets its trigger back from the handler record, builds an EvalContext
 * for the owner, copies in what the event carries and runs the trigger. Plain triggers fire, while
 * lasting ones apply and remove blocks, with mbRestartOnChange deciding how they answer a change
 * in between. The context ends with the handler, so whatever must outlast one event sits in the
 * trigger, the script or the buff.
 */
#include "KivGameplay/Common/Buffs/EventTriggers.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Gameplay {


// ------------------------------------------------------------ plain events

void OnApplyTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnApply, &fireHandler); }

void OnReapplyTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnReapply, &reapplyHandler); }

void OnReapplyTrigger::reapplyHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    EvalContext context;
    context.init(owner);
    context.mpEventArgument = eventRecord<void>(argument);
    static_cast<OnReapplyTrigger*>(triggerOf(handler))->runFire(context);
}

void OnApplyOrReapplyTrigger::bind(Component* owner)
{
    // Both subscriptions lead to the same script; the reapply one takes its own handler so that
    // the event's argument reaches the context.
    subscribe(owner, BuffEvents::kOnApply, &fireHandler);
    subscribe(owner, BuffEvents::kOnReapply, &reapplyHandler);
}

void OnTimeOutTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnTimeOut, &fireHandler); }

void OnCancelTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnCancel, &fireHandler); }

void OnEndTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnEnd, &fireHandler); }

void OnBuffSignalTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnBuffSignal, &fireHandler); }

void OnPeerInfoChangedTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnPeerInfoChanged, &fireHandler);
}

// ------------------------------------------------------------ lasting

namespace {

// The handler's trigger, with the context built for the owner, when the
// trigger restarts on change; null, with the context left unbuilt, when it
// does not (the lasting handlers then do nothing).
ScriptTrigger* restartingTrigger(LocalEventHandler* handler, Component* owner, EvalContext& context)
{
    auto* trigger = static_cast<ScriptTrigger*>(handler->target());
    // Tested before init, so a trigger that will do nothing costs no context; callers must check
    // for null before they use the context.
    if (!trigger->mbRestartOnChange)
        return nullptr;
    context.init(owner);
    return trigger;
}

// Removes the script's lasting blocks and applies them again.
void restart(ScriptTrigger* trigger, EvalContext& context)
{
    // Both steps share one context, so the removal already sees the new event's values, such as a
    // changed mEventInteger.
    trigger->runRemove(context);
    trigger->runApply(context);
}

void restartHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    if (ScriptTrigger* trigger = restartingTrigger(handler, owner, context))
        restart(trigger, context);
}

void stacksApplyHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    ScriptTrigger* trigger = restartingTrigger(handler, owner, context);
    if (!trigger)
        return;
    // The count comes from the buff, so blocks find it in the same field that stacksChangedHandler
    // fills. An owner without a buff leaves the field as init set it.
    if (CBuff* buff = context.getOwnerBuff())
        context.mEventInteger = buff->getStackCount();
    trigger->runApply(context);
}

void stacksEndHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    if (ScriptTrigger* trigger = restartingTrigger(handler, owner, context))
        trigger->runRemove(context);
}

void stacksChangedHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    auto* trigger = static_cast<ScriptTrigger*>(handler->target());
    EvalContext context;
    context.init(owner);
    context.mEventInteger = static_cast<int32_t>(eventWord(argument));
    // With an event word of 3, a restarting trigger removes its blocks and applies them again with
    // mEventInteger 3; any other fires once with 3, and the apply and end handlers pass it over.
    if (trigger->mbRestartOnChange)
        restart(trigger, context);
    else
        trigger->runFire(context);
}

} // namespace

void WhileActiveTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &applyHandler);
    subscribe(owner, BuffEvents::kOnEnd, &removeHandler);
    // Without mbRestartOnChange this handler returns early, and a reapply leaves the applied
    // blocks as they are.
    subscribe(owner, BuffEvents::kOnReapply, &restartHandler);
}

void StacksTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnApply, &stacksApplyHandler);
    subscribe(owner, BuffEvents::kOnEnd, &stacksEndHandler);
    subscribe(owner, BuffEvents::kOnStacksChanged, &stacksChangedHandler);
}

// ------------------------------------------------------------ abilities

AbilityActivateTrigger::AbilityActivateTrigger(const char* abilityName) : mAbilityHash(Kiv::Base::hashFnv1a(abilityName))
{
}

AbilityActivateTrigger AbilityActivateTrigger::fromHash(uint32_t abilityHash)
{
    // The hash is stored as given, not hashed again; 0 makes the trigger accept the event for any
    // ability.
    AbilityActivateTrigger trigger;
    trigger.mAbilityHash = abilityHash;
    return trigger;
}

void AbilityActivateTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnAbilityActivate, &abilityHandler);
}

void AbilityEventTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnAbilityEvent, &abilityHandler); }

AbilityChargeTrigger AbilityChargeTrigger::fromHash(uint32_t abilityHash)
{
    // Built as its own type because the type's bind decides which event is subscribed.
    AbilityChargeTrigger trigger;
    trigger.mAbilityHash = abilityHash;
    return trigger;
}

void AbilityChargeTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnAbilityChargeGained, &abilityHandler);
}

void AbilityActivateTrigger::abilityHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    auto* trigger = static_cast<AbilityActivateTrigger*>(triggerOf(handler));
    EvalContext context;
    context.init(owner);
    if (trigger->mAbilityHash != 0) {
        // Looks the hash up on the bearer and compares pointers, so another actor's ability with
        // the same hash is rejected, as is the event when the bearer lacks the ability. Hash 0
        // skips this test, and no authority actor is set here.
        CAbility* ability = findAbilityOfActor(trigger->mAbilityHash, context.getBearer());
        if (!ability || ability != eventRecord<CAbility>(argument))
            return;
        context.setAuthorityActor(ability->getSourceActorGuid());
    }
    trigger->runFire(context);
}

// ------------------------------------------------------------ custom events

CustomEventTrigger::CustomEventTrigger(const char* eventName) : mEventHash(Kiv::Base::hashFnv1a(eventName)) {}

CustomEventTrigger CustomEventTrigger::fromHash(uint32_t eventHash)
{
    CustomEventTrigger trigger;
    trigger.mEventHash = eventHash;
    return trigger;
}

// The hash itself is the event key and is read at bind time; changing mEventHash once the trigger
// is attached does not move the subscription.
void CustomEventTrigger::bind(Component* owner) { subscribe(owner, mEventHash, &customHandler); }

void CustomEventTrigger::customHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    EvalContext context;
    context.init(owner);
    if (const auto* record = eventRecord<const CustomEventRecord>(argument)) {
        context.setAuthorityActor(record->mAuthorityActorId);
        CBuff* buff = context.getOwnerBuff();
        // Written before the run so that the script can read this event's numbers from the buff.
        // An event without values, or without a record, still fires and leaves the parameters
        // untouched, so numbers from an earlier event may still be there.
        if (record->mbCarriesValues && buff) {
            buff->setIntParam1(static_cast<int32_t>(record->mWord1));
            buff->setIntParam2(static_cast<int32_t>(record->mWord2));
            buff->setFloatParam1(record->mFloat1);
            buff->setFloatParam2(record->mFloat2);
            buff->setIntParam3(static_cast<int32_t>(record->mWord3));
        }
    }
    triggerOf(handler)->runFire(context);
}

} // namespace Kiv::Gameplay
