/*
 * Links ability, buff and level-logic blocks to dialogue responses and level events. Each trigger
 * block turns its target number into actors or the world's manager, and triggerResponse makes the
 * request and then raises one follow-up event. The custom-event blocks fill an argument record and
 * send it through raiseOnEveryLogic, or fire it on the running logic alone. The last two blocks
 * create a new logic and stop the running one. The wordOf overloads hide how each kind of context
 * evaluates a value, which lets the shared helpers be templates.
 */
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "KivBase/Components/ComponentIterator.h"

#include <bit>

namespace Kiv::Gameplay {

namespace {

// Typed 32-bit words in the three kinds of context.
uint32_t wordOf(const TypedValue32& value, TimelineContext& context)
{
    // The float's bits are taken, not its numeric value: a result of 1.0f yields 0x3f800000, where
    // a static_cast would yield 1. Hashes need their exact bits.
    return std::bit_cast<uint32_t>(value.evaluateFloatInTimeline(context, context.getOwnerActor()));
}
uint32_t wordOf(const TypedValue32& value, EvalContext& context) { return value.evaluateUInt32(context, nullptr); }
uint32_t wordOf(const TypedValue32& value, LevelLogicRunContext& context)
{
    return static_cast<uint32_t>(evaluateInt(value, context));
}

// Every live level logic of the world, in component order.
template <class Visit>
void forEachLevelLogic(Visit visit)
{
    // Without a type index the query would have no type to select by.
    if (CLevelLogic::sTypeIndex == kNoTypeIndex)
        return;
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = CLevelLogic::sTypeIndex;
    // The iterator advances only after visit has returned, so it still stands on a logic while
    // that logic handles its event.
    for (ComponentIterator iterator(query); iterator.hasNext(); iterator.advance()) {
        if (CLevelLogic* logic = componentAs<CLevelLogic>(iterator.current()))
            visit(*logic);
    }
}

// Asks for a response for one actor (its responder) or, without an actor,
// for the world (its manager), and raises the success or the fail event.
template <class Context>
void triggerResponse(const ResponseTriggerParams& params, Context& context, CActor* actor, bool useActor)
{
    // The concept is evaluated on every call, so a trigger over five actors evaluates it five
    // times and can raise five follow-up events.
    const uint32_t conceptHash = wordOf(params.mConcept, context);
    bool fired = false;
    // useActor separates a missing actor from a request to the manager. With useActor true and a
    // null actor nobody is asked, fired stays false and the fail event is chosen; the manager is
    // not used as a fallback.
    if (useActor) {
        CResponder* responder = actor && CResponder::sTypeIndex != kNoTypeIndex ? findChild<CResponder>(actor)
                                                                                  : nullptr;
        fired = responder &&
                responder->fireResponse(conceptHash, params.mPreQueryCallback, params.mCompletionCallback);
    } else if (CResponseManager* manager = CResponseManager::findLive()) {
        fired = manager->dispatchConcept(conceptHash, params.mPreQueryCallback, params.mCompletionCallback);
    }
    // Only the chosen event is evaluated, and only after the request, so it sees any state the
    // request changed. A world without a manager ends up here with the fail event.
    const uint32_t event = wordOf(fired ? params.mSuccessEvent : params.mFailEvent, context);
    if (event == 0)
        return;
    // No field is filled in, so the record does not tell receivers which actor was asked.
    LevelEventArgs arguments;
    CLevelLogic::fireOnAll(event, &arguments);
}

// Raises the event, evaluated for each level logic, on every one of them.
template <class Context>
void raiseOnEveryLogic(const TypedValue32& eventValue, Context& context, LevelEventArgs& arguments)
{
    // Makes observeBroadcast run at most once per broadcast, just before the first logic with a
    // non-zero event is fired. If every evaluation gives 0, or there is no logic, it is not
    // called.
    bool told = false;
    forEachLevelLogic([&](CLevelLogic& logic) {
        // Evaluated anew for each logic, so a value that changes during the walk can give later
        // logics a different event. The return on 0 leaves only the lambda, and the walk goes on
        // to the next logic.
        const uint32_t event = wordOf(eventValue, context);
        if (event == 0)
            return;
        if (!told) {
            told = true;
            CLevelLogic::observeBroadcast(event);
        }
        // Every logic is given a pointer to the same record, which the caller fills once before
        // the walk.
        logic.fire(event, &arguments);
    });
}

void setActorAndTeam(LevelEventArgs& arguments, CActor* actor)
{
    // With a null actor the team lookup is skipped and actor C keeps what the record already held.
    arguments.mActorA.set(actor);
    if (actor)
        arguments.mActorC.set(CTeam::findByTeam(actor->getTeam()));
}

// Accepts null, so a handle that resolves to nothing can be passed straight in.
CActor* actorOf(Component* component) { return component ? componentAs<CActor>(component) : nullptr; }

} // namespace

ResponseTriggerParams::ResponseTriggerParams()
{
    // An event of 0 raises nothing, so a trigger stays silent on that outcome until an event is
    // set.
    mSuccessEvent.setConstant(0);
    mFailEvent.setConstant(0);
}

ResponseTriggerParams::ResponseTriggerParams(uint32_t conceptHash) : ResponseTriggerParams()
{
    mConcept.setConstant(conceptHash);
}

void AB_ResponseTrigger::update(TimelineContext& context)
{
    // Target numbers are not shared between the trigger blocks: 2 is the ability's target here,
    // the bearer in the buff block and actor A in the level-logic block.
    switch (mParams.mTarget) {
    case 0:
        triggerResponse(mParams, context, nullptr, false);
        break;
    case 1:
        triggerResponse(mParams, context, context.getOwnerActor(), true);
        break;
    case 2:
        triggerResponse(mParams, context, context.mpAbility ? context.mpAbility->getTargetActor() : nullptr, true);
        break;
    case 3:
        // A null entry is not skipped: it counts as a failed request and raises the fail event.
        // The loops of the other two trigger blocks behave the same way.
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
            triggerResponse(mParams, context, context.getSelectedActor(i), true);
        break;
    default:
        break;
    }
}

int32_t BB_ResponseTrigger::execute(EvalContext& context)
{
    switch (mParams.mTarget) {
    case 0:
        triggerResponse(mParams, context, nullptr, false);
        break;
    case 1: {
        // A copy: a handler may change the context's selection.
        ActorSelection selection;
        selection.copyFrom(context.mSelection);
        for (uint32_t i = 0; i < selection.count(); ++i)
            triggerResponse(mParams, context, actorOf(selection.actorAt(i)), true);
        break;
    }
    case 2:
        triggerResponse(mParams, context, context.getBearer(), true);
        break;
    case 3: {
        CBuff* buff = context.getOwnerBuff();
        triggerResponse(mParams, context, buff ? findBuffSourceActor(buff) : nullptr, true);
        break;
    }
    default:
        break;
    }
    return 1;
}

uint32_t LB_ResponseTrigger::execute(LevelLogicRunContext& context)
{
    switch (mParams.mTarget) {
    case 0:
        triggerResponse(mParams, context, nullptr, false);
        break;
    case 1: {
        // Each request can raise level events before the loop has finished, so it walks a copy
        // that handlers cannot alter through the context.
        ActorSelection selection;
        selection.copyFrom(context.mSelection);
        for (uint32_t i = 0; i < selection.count(); ++i)
            triggerResponse(mParams, context, actorOf(selection.actorAt(i)), true);
        break;
    }
    case 2:
        // Actors A and B are resolved when the block runs; one that no longer resolves to an actor
        // leads to the fail event.
        triggerResponse(mParams, context, actorOf(context.mArgs.mActorA.resolve()), true);
        break;
    case 3:
        triggerResponse(mParams, context, actorOf(context.mArgs.mActorB.resolve()), true);
        break;
    default:
        break;
    }
    return kBlockDone;
}

void AB_TriggerCustomLevelEvent::update(TimelineContext& context)
{
    LevelEventArgs arguments;
    setActorAndTeam(arguments, context.getOwnerActor());
    arguments.mValue = context.mpAbility ? getSlotTag(context.mpAbility) : 0;
    raiseOnEveryLogic(mParams.mEvent, context, arguments);
}

namespace {

CActor* buffActorOfKind(EvalContext& context, uint32_t kind)
{
    switch (kind) {
    case 1:
        return context.getBearer();
    case 2: {
        CBuff* buff = context.getOwnerBuff();
        return buff ? findBuffSourceActor(buff) : nullptr;
    }
    case 3:
        return context.mpFirstActor;
    case 4:
        return context.mpSecondActor;
    case 5:
        return actorOf(context.mSelection.actorAt(0));
    // mActorBKind defaults to 0 and lands here, so actor B is null unless a kind is chosen.
    default:
        return nullptr;
    }
}

} // namespace

int32_t BB_TriggerCustomLevelEvent::execute(EvalContext& context)
{
    LevelEventArgs arguments;
    // Actor C follows actor A alone; the team of actor B is not sent.
    setActorAndTeam(arguments, buffActorOfKind(context, mParams.mActorAKind));
    arguments.mActorB.set(buffActorOfKind(context, mParams.mActorBKind));
    arguments.mValue = context.mpOwner ? getSlotTag(context.mpOwner) : 0;
    raiseOnEveryLogic(mParams.mEvent, context, arguments);
    return 1;
}

uint32_t LB_TriggerCustomEvent::execute(LevelLogicRunContext& context)
{
    // Working on a copy passes the run's actors along while leaving the run's own value untouched
    // by the next assignment.
    LevelEventArgs arguments = context.mArgs;
    arguments.mValue = context.mpOwner ? getSlotTag(context.mpOwner) : 0;
    // Only the local form needs a running logic; without one its event is not even evaluated. A
    // local event also bypasses observeBroadcast.
    if (mParams.mbBroadcast) {
        raiseOnEveryLogic(mParams.mEvent, context, arguments);
    } else if (context.mpOwner) {
        const uint32_t event = wordOf(mParams.mEvent, context);
        if (event != 0)
            context.mpOwner->fire(event, &arguments);
    }
    return kBlockDone;
}

uint32_t LB_InstantiateLevelLogic::execute(LevelLogicRunContext& context)
{
    CLevel* level = CLevel::findLive();
    Component* created = level ? createComponent(level, CLevelLogic::sTypeIndex) : nullptr;
    auto* logic = created ? componentAs<CLevelLogic>(created) : nullptr;
    if (!logic)
        return kBlockDone;
    // append stops at eight, but mKeyCount is a public field, so it is capped again before
    // indexing: a count of 12 reads keys 0 to 7.
    const uint32_t count = mParams.mKeyCount < InstantiateLevelLogicParams::kMaxKeys
                               ? mParams.mKeyCount
                               : InstantiateLevelLogicParams::kMaxKeys;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = mParams.mKeys[i];
        // Declared inside the loop so that it is zeroed for each key; a missing variable then
        // copies zeros and not the bytes of the previous key.
        uint8_t value[BehaviorMemory::kValueSize] = {};
        if (context.mpOwner) {
            if (const void* held = context.mpOwner->mVariables.find(key, false))
                std::memcpy(value, held, sizeof(value));
        }
        // A null slot drops this key only, and the loop goes on with the next.
        if (void* slot = logic->mVariables.find(key, true))
            std::memcpy(slot, value, sizeof(value));
    }
    // The variables go in before start so that anything start runs can already read them, and the
    // instantiated event follows once start has returned.
    logic->start(nullptr, wordOf(mParams.mDefinitionId, context));
    LevelEventArgs arguments = context.mArgs;
    logic->fire(kEventOnInstantiated, &arguments);
    return kBlockDone;
}

uint32_t LB_DestroyThisLevelLogic::execute(LevelLogicRunContext& context)
{
    if (context.mpOwner)
        context.mpOwner->stop();
    // Returned without an owner too, so the run ends either way.
    return kBlockAbort;
}

} // namespace Kiv::Gameplay
