/*
 * Turns short calls into the parameter records that ability timelines and buff block lists are
 * built from. Each timeline helper fills one record and passes it to add, which creates the
 * element and appends it, so call order is play order. The block helpers do the same for buffs
 * through block. Conditions are placed in the current scratch arena, which must be open while a
 * definition is built, and they come back null when it has no room. The branching helpers take the
 * contents of the lists they are given, so inner lists have to be finished first.
 */
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"

#include "Common/Helpers/BlockListBuilders.h"

#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <new>
#include <utility>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Each overload consults only the pointer for its own kind of context, and a null pointer answers
// false. A condition made from a timeline test therefore does not carry over to a buff, shot or
// level.
bool FunctionCondition::evaluate(G::TimelineContext& context) { return mpfnTimeline && mpfnTimeline(context); }

bool FunctionCondition::evaluate(G::EvalContext& context) { return mpfnBuff && mpfnBuff(context); }

bool FunctionCondition::evaluate(G::ShotContext& context) { return mpfnShot && mpfnShot(context); }

bool FunctionCondition::evaluate(G::LevelLogicRunContext& context) { return mpfnLevel && mpfnLevel(context); }

namespace {
// Built with placement new in arena memory, so the object must not be deleted; its storage belongs
// to the arena.
FunctionCondition* allocateCondition()
{
    void* memory =
        G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(FunctionCondition), alignof(FunctionCondition));
    return memory ? new (memory) FunctionCondition() : nullptr;
}
} // namespace

// The four overloads differ only in the signature of the test, which decides the pointer that is
// set. A failed allocation is passed on as null.
FunctionCondition* FunctionCondition::create(TimelineTest test)
{
    FunctionCondition* condition = allocateCondition();
    if (condition)
        condition->mpfnTimeline = test;
    return condition;
}

FunctionCondition* FunctionCondition::create(BuffTest test)
{
    FunctionCondition* condition = allocateCondition();
    if (condition)
        condition->mpfnBuff = test;
    return condition;
}

FunctionCondition* FunctionCondition::create(ShotTest test)
{
    FunctionCondition* condition = allocateCondition();
    if (condition)
        condition->mpfnShot = test;
    return condition;
}

FunctionCondition* FunctionCondition::create(LevelTest test)
{
    FunctionCondition* condition = allocateCondition();
    if (condition)
        condition->mpfnLevel = test;
    return condition;
}

namespace Steps {

// The record is untyped, so nothing checks that it matches the kind: a wrong pairing compiles and
// is misread. Most helpers here pass a local record that is gone once they return.
void add(Timeline& list, uint32_t kind, const void* record)
{
    list.append(G::createTimelineElement(kind, record));
}

// Arena-allocated like the function conditions, and null in the same case.
G::SelectionCountCondition* selectionCount(uint8_t op, int32_t value)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::SelectionCountCondition),
                                             alignof(G::SelectionCountCondition));
    if (!memory)
        return nullptr;
    auto* condition = new (memory) G::SelectionCountCondition();
    condition->mA = G::makeIntValue(value);
    condition->mOp = op;
    return condition;
}

void pfx(G::BuildingBlockList& list, const G::PfxParams& effect) { block(list, PresentationKind::kBuffPlayPfx, &effect); }

// The buff is used unchecked and must not be null. The list is moved from only when the trigger
// could be appended; otherwise the caller still holds its blocks.
void perFrame(G::CBuff* buff, G::BuildingBlockList& list)
{
    G::BuffScript* operation =
        BehaviorList::appendTrigger(buff->appendOperation(), G::WhileActiveTrigger(), G::EveryFrameTrigger());
    if (operation)
        operation->addBlocks(std::move(list));
}

void selectWith(G::BuildingBlockList& list, G::SelectActorsParams::CircleFilter filter)
{
    G::SelectActorsParams record;
    record.setCircleFilter(filter, 0);
    block(list, Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &record);
}

// Locking and releasing are the same element with a different flag. Nothing here pairs them, so a
// builder that locks has to append the release itself.
void lockMovement(Timeline& list, bool lock)
{
    G::LockMovementElementParams record;
    record.mbLock = lock ? 1 : 0;
    record.mbMovementOnly = 0;
    add(list, hashFnv1a("AB_LockMovement"), &record);
}

void lockAbilities(Timeline& list, bool lock)
{
    G::LockAbilitiesElementParams record;
    record.mbLock = lock ? 1 : 0;
    add(list, hashFnv1a("AB_LockAbilities"), &record);
}

void lockBoth(Timeline& list)
{
    lockMovement(list, true);
    lockAbilities(list, true);
}

void wait(Timeline& list, float seconds) { waitFor(list, G::makeFloatValue(seconds)); }

// Takes a typed value so that the duration can be a callback as well as a constant; wait covers
// the constant case.
void waitFor(Timeline& list, const G::TypedValue32& seconds)
{
    G::ValueSource duration;
    duration.setValue(seconds);
    add(list, hashFnv1a("AB_Time"), &duration);
}

// Fixes what the callers here do not vary: the owner as target, one stack and a duration scale of
// 1. A caller needing another target has to fill its own record.
void applyBuff(Timeline& list, const Apply& apply)
{
    G::ApplyBuffParams record(apply.mBuff);
    record.mDuration = G::makeFloatValue(apply.mDuration);
    record.mDurationScale = G::makeFloatValue(1.0f);
    record.mStacks = G::makeIntValue(1);
    record.mTarget = G::kTargetsOwner;
    record.mbTrackApplied = apply.mbForAbility ? 1 : 0;
    record.mDataKey = apply.mData;
    // A tag of 0 means none and leaves the parameter at its default. The cast keeps the bits, so a
    // hash such as 0xbd7ec28e is stored as a negative integer.
    if (apply.mTag)
        record.mIntParam4 = G::makeIntValue(static_cast<int32_t>(apply.mTag));
    add(list, hashFnv1a("AB_ApplyBuff"), &record);
}

void applyBuff(Timeline& list, const char* buffName, float duration, bool forAbility)
{
    applyBuff(list, Apply{hashFnv1a(buffName), duration, forAbility, 0, 0});
}

void cancelBuff(Timeline& list, uint32_t buffHash)
{
    G::CancelBuffParams record;
    record.mBuff = buffHash;
    record.mMode = 1;
    record.mTarget = G::kTargetsOwner;
    add(list, hashFnv1a("AB_CancelBuff"), &record);
}

// Swaps the first pointer, last pointer and count of each list into the record, leaving the
// caller's lists with the record's fresh contents. The three fields must travel together or a list
// would disagree with its own count. Anything appended to either list after this call does not
// reach the branch. An empty list is the usual way to say that one side does nothing.
void branch(Timeline& list, G::BlockCondition* condition, Timeline& then, Timeline& otherwise)
{
    G::AbilityIfParams record;
    record.mpCondition = condition;
    std::swap(record.mThen.mpFirst, then.mpFirst);
    std::swap(record.mThen.mpLast, then.mpLast);
    std::swap(record.mThen.mCount, then.mCount);
    std::swap(record.mElse.mpFirst, otherwise.mpFirst);
    std::swap(record.mElse.mpLast, otherwise.mpLast);
    std::swap(record.mElse.mCount, otherwise.mCount);
    add(list, G::AB_If::kHash, &record);
}

// A second animation of 0 means none, so that setter is skipped and the record keeps its default.
void playAnimation(Timeline& list, uint32_t animation, uint8_t flags, uint32_t secondAnimation)
{
    G::PlayAnimationParams record;
    record.init(animation);
    if (secondAnimation)
        record.setSecondAnimation(G::makeIntValue(static_cast<int32_t>(secondAnimation)));
    record.setSpeed(G::makeFloatValue(1.0f));
    record.mFlags = flags;
    add(list, PresentationKind::kPlayAnimation, &record);
}

void sound2D(Timeline& list, const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    add(list, PresentationKind::kSound2D, &record);
}

// Without follow the sound is marked stationary and does not travel with its owner, which matters
// for sounds started just before a teleport.
void sound3D(Timeline& list, const char* event, bool follow, float volume)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    record.mVolume = volume;
    if (!follow)
        record.setStationary();
    add(list, PresentationKind::kSound3D, &record);
}

void playPfx(Timeline& list, const G::PfxParams& params) { add(list, PresentationKind::kPlayPfx, &params); }

// The flag says visible, not hidden: passing true shows the mesh and false hides it. The second
// flag asks for the change to be undone when the element stops; leave it false for a change that
// should outlast the timeline.
void hideMesh(Timeline& list, bool visible, bool restoreOnStop)
{
    G::HideMeshParams record;
    record.mFirst = visible ? 1 : 0;
    record.mSecond = restoreOnStop ? 1 : 0;
    add(list, PresentationKind::kHideMesh, &record);
}

void shaderFlash(Timeline& list, const ShaderFlashParams& record) { add(list, PresentationKind::kShaderFlash, &record); }

void shakeMesh(Timeline& list, float duration, float amplitude, float rate)
{
    // The record has unnamed slots, so their order carries the meaning: duration, amplitude, rate.
    G::ShakeMeshParams record;
    record.mValues[0] = duration;
    record.mValues[1] = amplitude;
    record.mValues[2] = rate;
    add(list, PresentationKind::kShakeMesh, &record);
}

// Addressed to the owner's buffs; levelEvent below raises its event on the level instead.
void ownerBuffEvent(Timeline& list, uint32_t event)
{
    G::CustomBuffEventParams record;
    record.mEvent = event;
    record.mTarget = G::kTargetsOwner;
    add(list, G::AB_CustomBuffEvent::kHash, &record);
}

void levelEvent(Timeline& list, uint32_t event)
{
    G::CustomLevelEventParams record;
    record.mEvent.setConstant(event);
    add(list, G::AB_TriggerCustomLevelEvent::kHash, &record);
}

void destroyOwner(Timeline& list)
{
    // The element's whole record is this single integer, passed by address.
    const int32_t selector = 0; // the owner
    add(list, hashFnv1a("AB_DestroyActor"), &selector);
}

// A null operation is ignored, so the result of a failed append can be passed straight in without
// a check.
void block(G::BuffScript* operation, uint32_t name, const void* record)
{
    if (operation)
        operation->addBlocks(G::createBuildingBlocks(name, record));
}

// Creation yields a list and not a single block, so the result is joined onto the end and the
// order of calls is kept.
void block(G::BuildingBlockList& list, uint32_t name, const void* record)
{
    G::BuildingBlockList created = G::createBuildingBlocks(name, record);
    list.appendList(created);
}

// Returned by value so that the caller can still change it before use. Tracking, tag and data key
// stay at their defaults here, unlike in the timeline's applyBuff.
G::ApplyBuffParams bearerApply(uint32_t buff, float duration)
{
    G::ApplyBuffParams record(buff);
    record.mDuration = G::makeFloatValue(duration);
    record.mDurationScale = G::makeFloatValue(1.0f);
    record.mStacks = G::makeIntValue(1);
    record.mTarget = G::kTargetsOwner;
    return record;
}

void cancelBlock(G::BuildingBlockList& list, uint32_t buff, uint8_t target)
{
    G::CancelBuffParams record;
    record.mBuff = buff;
    record.mMode = 1;
    record.mTarget = target;
    block(list, hashFnv1a("BB_CancelBuff"), &record);
}

// The buff counterpart of branch: both lists are moved into the record, so treat them as given up
// after the call.
void ifBlock(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList& then,
             G::BuildingBlockList& otherwise)
{
    G::IfParams record;
    record.mpCondition = condition;
    record.mThen = std::move(then);
    record.mElse = std::move(otherwise);
    block(list, G::BB_If::kHash, &record);
}

// Adds an operation that expands the duration when the buff is applied again. The block takes no
// record, hence the null.
void expandOnReapply(G::CBuff* buff)
{
    G::BuffScript* script = operation(buff, G::OnReapplyTrigger());
    block(script, hashFnv1a("BB_ExpandDuration"), nullptr);
}

// A null buff reads as 0, which a caller cannot tell apart from a real override of 0. The integer
// version below behaves the same way.
float firstFloatOverride(const G::CBuff* buff) { return buff ? buff->getFloatParam1() : 0.0f; }

int32_t firstIntOverride(const G::CBuff* buff) { return buff ? buff->getIntParam1() : 0; }

} // namespace Steps

} // namespace Kiv::Solvane
