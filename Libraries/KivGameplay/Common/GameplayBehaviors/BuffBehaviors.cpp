/*
 * Turns the buff records of content into gameplay actions that apply, cancel, extend or restack
 * buffs, and raises custom events on buffs. The blocks of the four shapes do little themselves:
 * they check the gate where they have one, pick instigator, origin and source GUID from their
 * context, select targets, and hand each target to a shared helper. Values are evaluated anew for
 * each target, with that target as the subject. Blocks whose effect ends with them remember the
 * world id of the buff they applied and take its stacks off again later.
 */
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/HandledEvents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <bit>

namespace Kiv::Gameplay {

namespace {

// The stacks the target's set holds of the buff; 0 without set or buff.
int32_t stacksOn(CActor* target, uint32_t hash)
{
    // A target without a buff set counts as carrying 0 stacks, so topping up asks for the full
    // amount there.
    CBuffSet* set = target ? findBuffSet(target) : nullptr;
    return set && set->hasBuff(hash) ? static_cast<int32_t>(set->getStacks(hash)) : 0;
}

// One application (see ApplyBuffParams::applyTo):
// 1. a record that requires a buff value and has none applies nothing;
// 2. the hash is evaluated and the filter may skip the target;
// 3. duration, scale and stacks are evaluated; topping up subtracts the
//    stacks already on the target (the result may be 0 or negative);
// 4. the seven parameters are evaluated and may be rewritten;
// 5. the instigator is the record's when set, else the caller's, and may be
//    rewritten;
// 6. the action is executed at once with the caller's source GUID;
// 7. the world id of the buff it made or renewed goes to the caller.
template <class Context>
bool applyWith(const ApplyBuffParams& params, Context& context, CActor* target, uint64_t sourceId,
               uint32_t originId, uint64_t* outBuffId, bool replicate, uint64_t sourceGuid)
{
    // Checked before anything is evaluated: a value of kind 0 evaluates to 0, so the application
    // would otherwise go on with 0 as its hash.
    if (params.mbRequireBuff == 1 && params.mBuff.kind() == kValueNone)
        return false;
    const BlockContextRef reference(context);
    const uint32_t hash = evaluateId(params.mBuff, context, target);
    if (params.mpfnFilter && !params.mpfnFilter(reference, target))
        return false;
    const float duration = evaluateFloat(params.mDuration, context, target);
    const float scale = evaluateFloat(params.mDurationScale, context, target);
    int32_t stacks = evaluateInt(params.mStacks, context, target);
    // With mStacks at 3, a target that has 1 stack is sent 2, and one that has 5 is sent -2. When
    // mbAddStacks is 1 the action carries 3 in both cases.
    if (params.mbAddStacks != 1)
        stacks -= stacksOn(target, hash);

    // The parameters sit in arrays so that the callback below can rewrite them in place. The third
    // and fourth integer parameters travel separately as unsigned words and take other places in
    // the action than the first two.
    float floats[3] = {evaluateFloat(params.mFloatParam1, context, target),
                       evaluateFloat(params.mFloatParam2, context, target),
                       evaluateFloat(params.mFloatParam3, context, target)};
    int32_t integers[2] = {evaluateInt(params.mIntParam1, context, target),
                           evaluateInt(params.mIntParam2, context, target)};
    uint32_t words[2] = {evaluateId(params.mIntParam3, context, target),
                         evaluateId(params.mIntParam4, context, target)};
    if (params.mpfnAdjustValues)
        params.mpfnAdjustValues(reference, target, floats, integers, words);

    // An id fixed in the record wins over the caller's, and the callback runs last, so it can
    // replace either. The origin below follows the same rule, but without a callback.
    uint64_t source = params.mSourceId != 0 ? params.mSourceId : sourceId;
    if (params.mpfnAdjustSource)
        params.mpfnAdjustSource(reference, target, source);

    // Only the product of duration and scale leaves the block: 10 with a scale of 1.5 is sent as
    // 15, and the record's defaults of -1 and 1 give -1.
    ActionApplyBuff action(ActorReference::fromGuid(source), ActorReference(target), hash, params.mDataKey,
                           static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]),
                           params.mOriginId != 0 ? params.mOriginId : originId, duration * scale, stacks, floats[0],
                           floats[1], floats[2], integers[0], integers[1]);
    action.mSourceActorGuid = sourceGuid;
    // The flag of execute has the opposite sense of replicate; the blocks below that call
    // execute(false) directly therefore act like replicate = true.
    action.execute(!replicate);
    // Read after execute, because the id is a result of executing the action. Callers that never
    // take the buff back pass null.
    if (outBuffId)
        *outBuffId = action.mBuffGuid;
    return true;
}

// The caller's instigator and origin per context.
uint64_t worldIdOf(const Component* component) { return component ? getWorldId(component) : 0; }

uint64_t abilitySource(TimelineContext& context) { return worldIdOf(context.getOwnerActor()); }
// Origin 0 stands for no ability; applyWith uses this value only if the record has no origin of
// its own.
uint32_t abilityOrigin(TimelineContext& context) { return context.mpAbility ? context.mpAbility->getId() : 0; }

// A buff hands on its own instigator, so a buff applied by another buff is credited to whoever
// instigated the first one, not to the bearer.
uint64_t buffSource(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    return buff ? buff->getInstigatorId() : 0;
}
uint32_t buffOrigin(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    // The user value is wider than an origin id, so only its low 32 bits are kept.
    return buff ? static_cast<uint32_t>(buff->getUserValue()) : 0;
}

// Level logic credits the delegate of the run's owner. It has no matching origin function; its
// apply block passes 0.
uint64_t levelSource(LevelLogicRunContext& context)
{
    return context.mpOwner ? context.mpOwner->getDelegateWorldId() : 0;
}

// The instigator is the owner of the shot, while the source GUID the action carries is the world
// id of the shot itself.
uint64_t shotSource(ShotContext& context) { return context.mpShot ? worldIdOf(context.mpShot->getOwner()) : 0; }
uint32_t shotOrigin(ShotContext& context) { return context.mpShot ? context.mpShot->getSourceAbilityId() : 0; }

// Removes `stacks` from the buff with the world id on the actor.
void removeStacks(CActor* actor, uint64_t buffId, int32_t stacks, bool replicate, uint64_t sourceGuid)
{
    // The action takes a signed change, so removing 2 stacks is sent as -2. It addresses the buff
    // by world id, which leaves other buffs with the same hash on the actor alone.
    ActionModifyBuffStacks action(ActorReference(actor), buffId, -stacks);
    action.mSourceActorGuid = sourceGuid;
    action.execute(!replicate);
}

void cancelEach(const CancelBuffParams& params, ActorSelection* targets, bool replicate, uint64_t sourceGuid)
{
    // The record decides per actor in cancelOn, so actors without a buff set or without the buff
    // are passed over there.
    forEachTarget(targets, [&](CActor* actor) { params.cancelOn(actor, replicate, sourceGuid); });
}

// Sets the remaining time of the buff on every target that carries it.
template <class Context>
void modifyDuration(const ModifyBuffDurationParams& params, Context& context, ActorSelection* targets,
                    uint64_t sourceGuid)
{
    forEachTarget(targets, [&](CActor* actor) {
        CBuffSet* set = findBuffSet(actor);
        uint64_t buffId = 0;
        // One call both tests for the buff and yields its id. Targets that lack the buff are left
        // before mTime is evaluated, so a value callback runs only for carriers.
        if (!set || !set->hasBuff(params.mBuff, &buffId))
            return;
        float time = evaluateFloat(params.mTime, context, actor);
        // Unless the record is absolute, mTime is a change to what is left: 4 remaining and a
        // value of 3 make 7, while an absolute 3 makes 3.
        if (params.mbAbsolute == 0)
            time += set->getRemainingByNetId(buffId);
        ActionModifyBuffDuration action(ActorReference(actor), buffId, time);
        action.mSourceActorGuid = sourceGuid;
        action.execute(false);
    });
}

// Raises the event on every buff of each target, or posts the signal
// action per target.
void raiseCustomEvent(const CustomBuffEventParams& params, ActorSelection* targets, bool post, uint64_t sourceGuid)
{
    // Raised in place, an event no buff has ever listened for runs nothing
    // on any target.
    if (!post && !HandledEvents::mayBeHandled(params.mEvent))
        return;
    forEachTarget(targets, [&](CActor* actor) {
        // The posted form does not look for a buff set here; the action carries the values as the
        // record holds them. The direct form below unpacks them into an event record.
        if (post) {
            ActionSignalBuffEvent action(ActorReference(actor), params.mEvent, params.mFlag, params.mValue1,
                                         params.mValue2, params.mValue3);
            action.mSourceActorGuid = sourceGuid;
            action.post(false, false);
            return;
        }
        CBuffSet* set = findBuffSet(actor);
        if (!set)
            return;
        // The event receives the address of this local record, so it is valid only until
        // raiseOnAll returns; a listener that needs the values later has to copy them.
        CustomEventRecord record;
        record.mAuthorityActorId = sourceGuid;
        record.mbCarriesValues = params.mFlag;
        // Each 64-bit value carries two 32-bit fields, low half first. mValue1 splits into two
        // words, and the halves of mValue2 are reinterpreted as float bits, not converted:
        // 0x3F80000040000000 gives mFloat1 = 2.0 and mFloat2 = 1.0.
        record.mWord1 = static_cast<uint32_t>(params.mValue1);
        record.mWord2 = static_cast<uint32_t>(params.mValue1 >> 32);
        record.mFloat1 = std::bit_cast<float>(static_cast<uint32_t>(params.mValue2));
        record.mFloat2 = std::bit_cast<float>(static_cast<uint32_t>(params.mValue2 >> 32));
        record.mWord3 = params.mValue3;
        set->raiseOnAll(params.mEvent, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&record)));
    });
}

} // namespace

// ---- records -------------------------------------------------------------

ApplyBuffParams::ApplyBuffParams()
    : mBuff(makeIntValue(0)), mDuration(makeFloatValue(-1.0f)), mDurationScale(makeFloatValue(1.0f)),
      mStacks(makeIntValue(1)), mFloatParam1(makeFloatValue(0.0f)), mFloatParam2(makeFloatValue(0.0f)),
      mFloatParam3(makeFloatValue(0.0f)), mIntParam1(makeIntValue(0)), mIntParam2(makeIntValue(0)),
      mIntParam3(makeIntValue(0)), mIntParam4(makeIntValue(0))
{
}

// Everything but the buff keeps the defaults: duration -1, scale 1, one stack and zero parameters.
ApplyBuffParams::ApplyBuffParams(uint32_t buffHash) : ApplyBuffParams()
{
    mBuff.setConstant(buffHash);
}

// A null or empty name becomes hash 0 without being hashed, so null never reaches the hash
// function.
ApplyBuffParams::ApplyBuffParams(const char* buffName)
    : ApplyBuffParams(buffName && *buffName ? Kiv::Base::hashFnv1a(buffName) : 0u)
{
}

// The target byte is stored as it is; its meaning depends on the shape of the block that later
// reads it.
ApplyBuffParams::ApplyBuffParams(const TypedValue32& buff, uint8_t target) : ApplyBuffParams()
{
    mBuff = buff;
    mTarget = target;
}

ApplyBuffParams ApplyBuffParams::forShot(uint32_t buffHash) { return ApplyBuffParams(buffHash); }

// The four overloads share one template. They exist so that the context type picks the matching
// evaluators and the callbacks receive a BlockContextRef of the right kind.
bool ApplyBuffParams::applyTo(TimelineContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                              uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const
{
    return applyWith(*this, context, target, sourceId, originId, outBuffId, replicate, sourceGuid);
}

bool ApplyBuffParams::applyTo(EvalContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                              uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const
{
    return applyWith(*this, context, target, sourceId, originId, outBuffId, replicate, sourceGuid);
}

bool ApplyBuffParams::applyTo(LevelLogicRunContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                              uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const
{
    return applyWith(*this, context, target, sourceId, originId, outBuffId, replicate, sourceGuid);
}

bool ApplyBuffParams::applyTo(ShotContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                              uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const
{
    return applyWith(*this, context, target, sourceId, originId, outBuffId, replicate, sourceGuid);
}

void ApplyBuffParams::clearValueKinds()
{
    // The qualified name is needed: inside the member, the plain name would find the member
    // itself, which hides the free function and takes no arguments.
    Kiv::Gameplay::clearValueKinds(mBuff, mDuration, mDurationScale, mStacks, mFloatParam1, mFloatParam2,
                                   mFloatParam3, mIntParam1, mIntParam2, mIntParam3, mIntParam4);
}

void CancelBuffParams::cancelOn(CActor* actor, bool replicate, uint64_t sourceGuid) const
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    // Mode 1 is the only one that cancels; a record with another mode leaves the actor unchanged.
    if (!set || mMode != 1)
        return;
    uint64_t ids[2] = {0, 0};
    // Room for two ids is enough to tell none, one and several apart. A single buff is cancelled
    // by its world id, while several of the same hash are covered by one action that names the
    // hash.
    const uint32_t found = set->collectNetIds(mBuff, 0, ids, 2);
    if (found == 0)
        return;
    if (found == 1) {
        ActionCancelBuff action(ActorReference(actor), ids[0]);
        action.mSourceActorGuid = sourceGuid;
        action.execute(!replicate);
        return;
    }
    ActionCancelBuff action(ActorReference(actor), mBuff);
    action.mSourceActorGuid = sourceGuid;
    action.execute(!replicate);
}

BuffRecipientSource::~BuffRecipientSource() = default;

// ---- apply ---------------------------------------------------------------

AB_ApplyBuff::~AB_ApplyBuff() { mParams.clearValueKinds(); }

// Instigator and origin are the same for all targets and are read once. With tracking on, each
// application overwrites the previous one: after targets A and B, the block remembers B and the
// buff on B.
void AB_ApplyBuff::applyAll(TimelineContext& context, bool replicate, uint64_t sourceGuid)
{
    const uint64_t source = abilitySource(context);
    const uint32_t origin = abilityOrigin(context);
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTarget, scratch), [&](CActor* target) {
        uint64_t buffId = 0;
        if (mParams.applyTo(context, target, source, origin, &buffId, replicate, sourceGuid) &&
            mParams.mbTrackApplied) {
            mLastTarget.set(target);
            mLastBuffId = buffId;
        }
    });
}

void AB_ApplyBuff::removeTracked(TimelineContext& context, bool replicate, uint64_t sourceGuid)
{
    // The target is held as a reference that is resolved again, since the actor may be gone by the
    // time the element resets. In that case no action is sent.
    auto* target = componentAs<CActor>(mLastTarget.resolve());
    if (target && mLastBuffId != 0)
        removeStacks(target, mLastBuffId, evaluateInt(mParams.mStacks, context, target), replicate, sourceGuid);
    // Cleared even when nothing was removed, so that a second reset does not take stacks off
    // again.
    mLastTarget.reset();
    mLastBuffId = 0;
}

void AB_ApplyBuff::update(TimelineContext& context)
{
    if (mayAct(context))
        applyAll(context, true, sourceGuidOf(context));
}

void AB_ApplyBuff::reset(TimelineContext& context)
{
    if (mayAct(context))
        removeTracked(context, true, sourceGuidOf(context));
}

// The local form skips the gate, so it also runs on peers that may not act; its actions are
// executed with replicate off and carry source GUID 0.
void AB_ApplyBuffLocal::update(TimelineContext& context) { applyAll(context, false, 0); }

void AB_ApplyBuffLocal::reset(TimelineContext& context) { removeTracked(context, false, 0); }

// Skips the gate as the local form does, but applies with replicate on.
void AB_ApplyBuffUngated::update(TimelineContext& context) { applyAll(context, true, 0); }

void AB_ApplyBuffUngated::reset(TimelineContext& context) { removeTracked(context, false, 0); }

BB_ApplyBuff::~BB_ApplyBuff() { mParams.clearValueKinds(); }

int32_t BB_ApplyBuff::execute(EvalContext& context)
{
    if (!mayAct(context))
        return 1;
    const uint64_t source = buffSource(context);
    const uint32_t origin = buffOrigin(context);
    const uint64_t guid = sourceGuidOf(context);
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTarget, scratch), [&](CActor* target) {
        // No id is kept, so remove() does not take back what execute() applied.
        mParams.applyTo(context, target, source, origin, nullptr, true, guid);
    });
    return 1;
}

// A lasting application is unlimited: the buff block's end removes it.
void BB_ApplyBuff::apply(EvalContext& context)
{
    if (!mayAct(context))
        return;
    mParams.mDuration = makeFloatValue(-1.0f);
    ActorSelection scratch;
    // Only the first live target is used, because mAppliedBuffId can remember a single
    // application.
    CActor* target = firstTarget(selectTargets(context, mParams.mTarget, scratch));
    if (!target)
        return;
    mParams.applyTo(context, target, buffSource(context), buffOrigin(context), &mAppliedBuffId, true,
                    sourceGuidOf(context));
}

void BB_ApplyBuff::remove(EvalContext& context)
{
    if (!mayAct(context) || mAppliedBuffId == 0)
        return;
    // The target is selected anew on removal, so the block takes stacks back only for the owner
    // and source selectors. Other selections may name different actors by then, which would not
    // carry the remembered buff.
    if (mParams.mTarget != kTargetsOwner && mParams.mTarget != kTargetsSource)
        return;
    ActorSelection scratch;
    if (CActor* target = firstTarget(selectTargets(context, mParams.mTarget, scratch)))
        removeStacks(target, mAppliedBuffId, evaluateInt(mParams.mStacks, context, target), true,
                     sourceGuidOf(context));
    // Reset even if no target was found, so that a repeated remove() stops at the check above.
    mAppliedBuffId = 0;
}

LB_ApplyBuff::~LB_ApplyBuff() { mParams.clearValueKinds(); }

// Selector 2 applies to actor A and then to the run's selection.
uint32_t LB_ApplyBuff::execute(LevelLogicRunContext& context)
{
    const uint64_t source = levelSource(context);
    // Level logic has no gate, origin or source GUID, hence the zeros; the instigator is still the
    // delegate's world id.
    auto applyOne = [&](CActor* target) { mParams.applyTo(context, target, source, 0, nullptr, true, 0); };
    ActorSelection scratch;
    switch (mParams.mTarget) {
    case kLevelTargetActorA:
        // The two passes are not merged: an actor that is both actor A and in the selection gets
        // two applications. When topping up, the second one first subtracts the stacks it finds on
        // the actor.
        forEachTarget(selectTargets(context, kLevelTargetActorA, scratch), applyOne);
        forEachTarget(&context.mSelection, applyOne);
        break;
    case kLevelTargetSelection:
    case kLevelTargetDelegate:
        forEachTarget(selectTargets(context, mParams.mTarget, scratch), applyOne);
        break;
    default:
        break;
    }
    return kBlockDone;
}

SB_ApplyBuff::~SB_ApplyBuff() { mParams.clearValueKinds(); }

uint32_t SB_ApplyBuff::execute(ShotContext& context)
{
    // Selector 0 names no actor, so the block is done before any context data is read.
    if (!mayAct(context) || mParams.mTarget == 0)
        return kBlockDone;
    const uint64_t source = shotSource(context);
    const uint32_t origin = shotOrigin(context);
    const uint64_t guid = sourceGuidOf(context);
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTarget, scratch), [&](CActor* target) {
        mParams.applyTo(context, target, source, origin, nullptr, true, guid);
    });
    return kBlockDone;
}

BB_ApplyNamedBuffToSource::~BB_ApplyNamedBuffToSource() { mParams.clearValueKinds(); }

// One stack of the named buff on the actor the source object names, credited
// to the selected actor.
int32_t BB_ApplyNamedBuffToSource::execute(EvalContext& context)
{
    // The name does not depend on the target, so it is hashed once, ahead of the loop; an empty
    // name gives hash 0.
    const uint32_t hash = mParams.mName.empty() ? 0 : Kiv::Base::hashFnv1a(mParams.mName.c_str());
    const uint64_t guid = sourceGuidOf(context);
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTarget, scratch), [&](CActor* actor) {
        // Evaluated per selected actor, so each one can lead to a different recipient. Without a
        // source object the recipient id is 0.
        const uint64_t recipient = mParams.mpSource ? mParams.mpSource->evaluate(context, actor) : 0;
        const float duration = evaluateFloat(mParams.mDuration, context, actor);
        float floats[3] = {0.0f, 0.0f, 0.0f};
        int32_t integers[2] = {0, 0};
        uint32_t words[2] = {0, 0};
        // The callback fills in values that start at zero. Unlike the one in applyWith it gets the
        // context but no target, so it cannot tell the selected actors apart.
        if (mParams.mpfnValues)
            mParams.mpfnValues(context, floats, integers, words);
        // The selected actor stands in the instigator's place and the recipient in the target's,
        // the reverse of what a selector means in the other apply blocks.
        ActionApplyBuff action(ActorReference(actor), ActorReference::fromGuid(recipient), hash, mParams.mDataKey,
                               static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]), 0, duration, 1,
                               floats[0], floats[1], floats[2], integers[0], integers[1]);
        action.mSourceActorGuid = guid;
        action.execute(false);
    });
    return 1;
}

// ---- cancel --------------------------------------------------------------

void AB_CancelBuff::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    ActorSelection scratch;
    cancelEach(mParams, selectTargets(context, mParams.mTarget, scratch), true, sourceGuidOf(context));
}

int32_t BB_CancelBuff::execute(EvalContext& context)
{
    if (!mayAct(context))
        return 1;
    ActorSelection scratch;
    cancelEach(mParams, selectTargets(context, mParams.mTarget, scratch), true, sourceGuidOf(context));
    return 1;
}

uint32_t LB_CancelBuff::execute(LevelLogicRunContext& context)
{
    // This form works on the run's selection and does not read the record's target selector.
    cancelEach(mParams, &context.mSelection, true, 0);
    return kBlockDone;
}

int32_t BB_CancelThisBuff::execute(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    if (!mayAct(context) || !buff)
        return 1;
    // Cancels by world id, so other buffs of the same hash on the bearer stay. The null check
    // above is needed because a context can run without an owner buff.
    ActionCancelBuff action(ActorReference(context.getBearer()), getWorldId(buff));
    action.mSourceActorGuid = sourceGuidOf(context);
    action.execute(false);
    return 1;
}

// ---- duration and stacks -------------------------------------------------

AB_ModifyBuffDuration::~AB_ModifyBuffDuration() { mParams.clearValueKinds(); }

void AB_ModifyBuffDuration::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    ActorSelection scratch;
    // The instantiation for this context evaluates mTime once per carrier, so a callback can give
    // each target its own time.
    modifyDuration(mParams, context, selectTargets(context, mParams.mTarget, scratch), sourceGuidOf(context));
}

BB_ModifyBuffDuration::~BB_ModifyBuffDuration() { mParams.clearValueKinds(); }

int32_t BB_ModifyBuffDuration::execute(EvalContext& context)
{
    if (!mayAct(context))
        return 1;
    ActorSelection scratch;
    modifyDuration(mParams, context, selectTargets(context, mParams.mTarget, scratch), sourceGuidOf(context));
    return 1;
}

BB_ModifyBuffStacks::~BB_ModifyBuffStacks() { mParams.clearValueKinds(); }

int32_t BB_ModifyBuffStacks::execute(EvalContext& context)
{
    // Refreshed on every execution, because the id belongs to the running buff and not to the
    // content record. Without an owner buff it becomes 0, and the change goes out by hash below.
    if (mParams.mbThisBuff == 1)
        mParams.mBuffId = worldIdOf(context.getOwnerBuff());
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTarget, scratch), [&](CActor* actor) {
        int32_t amount = evaluateInt(mParams.mAmount, context, actor);
        // Setting is sent as a difference, since the action only knows changes: an amount of 5
        // becomes +2 on an actor with 3 stacks and -2 on one with 7. An actor without a buff set
        // is skipped.
        if (mParams.mbSet == 1) {
            CBuffSet* set = findBuffSet(actor);
            if (!set)
                return;
            amount -= static_cast<int32_t>(set->getStacks(mParams.mBuff));
        }
        // A known id narrows the change to that one buff; otherwise the action names the hash.
        if (mParams.mBuffId != 0) {
            ActionModifyBuffStacks(ActorReference(actor), mParams.mBuffId, amount).execute(false);
            return;
        }
        ActionModifyBuffStacks(ActorReference(actor), mParams.mBuff, amount).execute(false);
    });
    return 1;
}

// ---- custom events -------------------------------------------------------

void AB_CustomBuffEvent::update(TimelineContext& context)
{
    ActorSelection scratch;
    // The record's flag picks the path for all targets at once: nonzero posts one action per
    // target, zero raises the event within this call.
    raiseCustomEvent(mParams, selectTargets(context, mParams.mTarget, scratch), mParams.mbPostAsAction != 0,
                     sourceGuidOf(context));
}

int32_t BB_CustomBuffEvent::execute(EvalContext& context)
{
    ActorSelection scratch;
    raiseCustomEvent(mParams, selectTargets(context, mParams.mTarget, scratch), mParams.mbPostAsAction != 0,
                     sourceGuidOf(context));
    return 1;
}

// The byte in the target position is this form's post flag.
uint32_t LB_CustomBuffEvent::execute(LevelLogicRunContext& context)
{
    // Any nonzero byte posts, so 2 acts like 1 here and selects no actor; the targets are the
    // run's selection in either case.
    raiseCustomEvent(mParams, &context.mSelection, mParams.mTarget != 0, 0);
    return kBlockDone;
}

uint32_t SB_CustomBuffEvent::execute(ShotContext& context)
{
    ActorSelection scratch;
    // The event carries the GUID of the shot, so listeners see the shot and not its owner as the
    // authority.
    raiseCustomEvent(mParams, selectTargets(context, mParams.mTarget, scratch), mParams.mbPostAsAction != 0,
                     sourceGuidOf(context));
    return kBlockDone;
}

} // namespace Kiv::Gameplay
