/*
 * Drives one ability from set-up to finish as a state machine over its timeline.
 * initFromDefinition finds or makes the charge, builds the timeline in the ability's own arena and
 * settles on ready or unavailable. activate then enters running, and updateAll steps the timeline
 * of running abilities until it completes or cancel stops it; both ends meet in finish, which
 * consumes a charge and picks the next state. State changes go through changeState, which drops
 * requests its table does not allow and can be entered again from inside enterState. Charge
 * messages arrive in onMessage and are passed on to the owning actor's children as ability
 * messages.
 */
#include "KivGameplay/Common/Components/CAbility.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

uint32_t CAbility::sTypeIndex = kNoTypeIndex;

namespace {

// Bit i: state i may be entered from the state of the row.
constexpr uint32_t kAllowed[CAbility::kStateCount] = {
    (1u << 1) | (1u << 5),             // created
    (1u << 2) | (1u << 5) | (1u << 3), // ready
    (1u << 5) | (1u << 1) | (1u << 4), // running
    (1u << 5) | (1u << 1),             // blocked
    (1u << 5) | (1u << 1) | (1u << 3), // stopping
    (1u << 1) | (1u << 3),             // unavailable
};

// Executes (replicated) the release of `count` steps of the actor's movement
// locks; with navigationLock the navigation lock is released too.
void executeNavigationUnlock(CActor* owner, uint64_t sourceGuid, bool navigationLock, uint32_t count)
{
    ActionLockNavigation action(ActorReference(owner), false, navigationLock, static_cast<int32_t>(count));
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

// The first CAbilityCharge with the slot tag in the subtree, each component
// before its children and its children before its next sibling.
CAbilityCharge* findChargeInSubtree(Component* root, uint32_t key)
{
    // The root itself is not tested, only what lies below it.
    for (Component* child = root->firstChild(); child; child = child->nextSibling()) {
        if (auto* charge = componentAs<CAbilityCharge>(child); charge && getSlotTag(charge) == key)
            return charge;
        if (CAbilityCharge* found = findChargeInSubtree(child, key))
            return found;
    }
    return nullptr;
}

} // namespace

// mStateIndex starts as kNoState, so this first change skips the table and the exit step. Entering
// created does no work, so nothing here depends on a definition or an owner.
CAbility::CAbility() : mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize) { changeState(kStateCreated); }

CAbility::~CAbility()
{
    // The children (the selection and the charge among them) are freed by
    // the base.
    mpSelection = nullptr;
    // The facing override is a child of the actor, not of this ability, so the base would not free
    // it. With mpSelection already null, exitState leaves the selection to the base instead of
    // destroying it here.
    if (mStateIndex == kStateRunning)
        exitState(mStateIndex);
    // The timeline's elements live in mArena, so they have to be cleared before its memory is
    // given up.
    mTimeline.clear();
    mArena.reset(false);
}

void CAbility::initFromDefinition(const AbilityDefinition* definition, uint32_t id)
{
    mpDefinition = definition;
    mpDataRecord = nullptr;
    mpDataAux = nullptr;
    if (definition && definition->mpDataName && definition->mpDataName[0]) {
        if (const DefinitionPools* pools = getDefinitionPools()) {
            const Kiv::RTTI::TypeInfo* type = nullptr;
            mpDataRecord = pools->findByName(0, definition->mpDataName, &type);
            mpDataAux = type;
        }
    }
    setSlotTag(this, id);
    setUpCharge(id);
    // A charge that starts below 1, say at 0.5, or with its use cooldown running moves a new
    // ability from created straight to unavailable.
    if (mpCharge && (mpCharge->getCharges() < 1.0f || mpCharge->isUseCooldownRunning()))
        onChargeUnavailable(mpCharge);
    buildTimeline();
    mRangeBase = definition ? definition->mBaseRange : 0.0f;
    // An ability made unavailable above is left so; only one still without a state or in created
    // becomes ready.
    if (mStateIndex == kNoState || mStateIndex == kStateCreated)
        changeState(kStateReady);
}

// A named charge is shared by the abilities of one actor: the first makes
// it, the others find it in the actor's subtree. An ability without an
// actor (placed by a level) has nobody to share with and gets a private one.
void CAbility::setUpCharge(uint32_t id)
{
    // The charge is set up once; initialising again with another definition keeps the first one.
    if (mpCharge)
        return;
    const AbilityChargeDefinition* chargeDefinition = mpDefinition ? &mpDefinition->mCharge : nullptr;
    uint32_t key = chargeDefinition ? Kiv::Base::hashFnv1a(chargeDefinition->mpName) : 0;
    if (key == 0)
        key = CAbilityCharge::kDefaultChargeKey;
    CActor* owner = findActor(this);
    if (!owner)
        key = CAbilityCharge::kDefaultChargeKey;
    if (key != CAbilityCharge::kDefaultChargeKey) {
        // A shared charge keeps the set-up of the ability that made it, because this path returns
        // before init; the charge values in this ability's own definition are then not applied.
        if (CAbilityCharge* shared = findChargeInSubtree(owner, key)) {
            mpCharge = shared;
            return;
        }
    }
    const bool isPrivate = key == CAbilityCharge::kDefaultChargeKey;
    // Next to the ability; an ability at the top of the world keeps it below
    // itself.
    Component* home = parent() ? parent() : this;
    auto* charge = static_cast<CAbilityCharge*>(createComponent(home, CAbilityCharge::sTypeIndex));
    if (!charge) {
        KIV_LOG(Kiv::Base::kLogError, "CAbility %08x: no ability charge could be made, the ability has none", id);
        return;
    }
    // A private charge carries the ability's id as its tag rather than the default key, and this
    // is what getChargeId later returns for it. A shared one carries the hash of its name, which
    // is how the siblings find it.
    setSlotTag(charge, isPrivate ? id : key);
    charge->init(chargeDefinition, isPrivate ? this : nullptr);
    mpCharge = charge;
}

// The builder appends its elements to mTimeline, built in this ability's
// arena; a scope a caller has open is given back afterwards.
void CAbility::buildTimeline()
{
    if (!mpDefinition)
        return;
    // The builder appends, so the old elements are dropped first; otherwise a second build would
    // play both sets.
    mTimeline.clear();
    ScratchArena* previous = ScratchArena::current();
    // Read before the new scope opens, because reopening the caller's scope at the end needs the
    // arena it was using.
    Kiv::Base::LinearArena* previousArena = previous ? previous->mpArena : nullptr;
    ScratchArena scope{};
    ScratchArena::open(&scope, &mArena);
    buildAbility(this, mpDefinition->mpName);
    ScratchArena::close(&scope);
    if (previous)
        ScratchArena::open(previous, previousArena);
}

uint32_t CAbility::getId() const { return getSlotTag(this); }

bool CAbility::canActivate(uint32_t force)
{
    // With flag bit 27 set the hook's answer is final, even for a forced request, and it receives
    // the caller's force value. Without the bit a forced request never reaches the hook, and an
    // unforced one treats it as a veto called with 0.
    if (mpfnCanActivateOverride && (mFlags & kFlagOverrideDecides))
        return mpfnCanActivateOverride(this, force);
    if (force & 1u)
        return true;
    CActor* owner = findActor(this);
    const bool usableWhileDisabled = mpDefinition && mpDefinition->mbUsableWhileDisabled;
    if (!usableWhileDisabled && owner && (getWorldFlags(owner) & (kActorDead | kActorDisabled)))
        return false;
    if (mpfnCanActivateOverride && !mpfnCanActivateOverride(this, 0))
        return false;
    const bool ignoresSetBlock = mpDefinition && mpDefinition->mbIgnoresSetBlock;
    if (const CAbilitySet* set = findChild<CAbilitySet>(owner); set && set->isBlocked() && !ignoresSetBlock)
        return false;
    if (isDisabled())
        return false;
    if (mStateIndex != kStateReady)
        return false;
    // Asked last, so the condition runs only for an ability that is ready, not disabled and not
    // held back by its set. The owner it receives can be null for an ability placed by a level.
    if (mpfnCondition)
        return mpfnCondition(this, owner, mConditionA, mConditionB, mConditionInt);
    return true;
}

// Checks nothing itself: outside ready, changeState ignores the request while the messages and the
// game event still go out, so canActivate has to be asked first. The source id is stored before
// the state change because the first timeline step already runs inside it.
void CAbility::activate(uint64_t sourceGuid)
{
    mSourceActorGuid = sourceGuid;
    CActor* owner = findActor(this);
    if (owner)
        tellActor(kMsgAbilityPreActivate);
    changeState(kStateRunning);
    // If the timeline completes in its first step, finish has already run by now, so listeners can
    // get the finished message before this one.
    if (owner)
        tellActor(kMsgAbilityActivate);
    Kiv::Base::gGameEventBus.publish(kEventOnAbilityActivate, owner, this);
}

// Cancelling may end in unavailable when the charge is used up; the last change then still leads
// to ready, since the table allows 5 to 1. A reset ability is therefore ready whatever its charge
// holds.
void CAbility::resetToReady()
{
    if (mStateIndex == kStateReady)
        return;
    if (mStateIndex == kStateRunning)
        cancel();
    changeState(kStateReady);
}

// A running ability with 0.5 charges gives 0x2 | 0x4 = 0x6. Unavailable reports the no-charge bit
// from the state alone, without asking the charge, and created, blocked and stopping all report as
// inactive.
uint32_t CAbility::getStatusFlags() const
{
    uint32_t a = 0;
    if (mpCharge && (mpCharge->getCharges() < 1.0f || mpCharge->isUseCooldownRunning()))
        a = kStatusNoCharge;
    const uint32_t b = (mFlags & kFlagStatus) ? kStatusFlagged : 0;
    switch (mStateIndex) {
    case kStateReady:
        return a | b;
    case kStateRunning:
        return a | b | kStatusRunning;
    case kStateUnavailable:
        return b | kStatusNoCharge;
    default:
        return a | b | kStatusInactive;
    }
}

void CAbility::tellActor(uint32_t hash)
{
    if (CActor* owner = findActor(this))
        sendToChildren(owner, hash, this);
}

// Lowering stops at 0, because a further step down would wrap the 4-bit counter to 15 and leave
// the ability disabled. Raising has no such stop: a sixteenth nested disable wraps to 0.
void CAbility::addDisable(bool up)
{
    if (up)
        adjustCounter(kDisableShift, 1);
    else if (isDisabled())
        adjustCounter(kDisableShift, -1);
}

// kNoState (31) reads as 0, so callers cannot tell it from created.
uint32_t CAbility::getStateId() const { return mStateIndex < kStateCount ? mStateIndex : 0; }

void CAbility::changeState(uint32_t stateId)
{
    if (stateId >= kStateCount)
        return;
    const uint32_t current = mStateIndex;
    if (current == kNoState) {
        mStateIndex = static_cast<uint8_t>(stateId);
        enterState(stateId);
        return;
    }
    // Running has the row bits 1, 4 and 5, which is 0x32. A request for blocked tests 0x32 & 0x8 =
    // 0 and is dropped without notice, as is a request for the current state.
    if (current == stateId || !(kAllowed[current] & (1u << stateId)))
        return;
    exitState(current);
    // Set before enterState, because entering can change the state again: stopping calls finish,
    // which moves on to ready or unavailable. Set afterwards, it would overwrite that newer state.
    mStateIndex = static_cast<uint8_t>(stateId);
    enterState(stateId);
}

void CAbility::enterState(uint32_t stateIndex)
{
    switch (stateIndex) {
    case kStateReady:
    case kStateUnavailable: {
        // Both resting states start without a target and with a rewound timeline, so the next run
        // inherits nothing from the last.
        clearTargetAndSelection();
        TimelineContext context;
        context.init(this, 0.0f);
        mTimeline.resetAll(context);
        if (stateIndex == kStateReady)
            mFlags &= ~(kFlagYieldsToChargeLoss | kFlag24);
        break;
    }
    case kStateRunning: {
        if (mpDefinition && mpDefinition->mbExclusive)
            mFlags |= kFlagExclusive;
        mRunFrameCount = 0;
        TimelineContext context;
        context.init(this, 0.0f);
        mTimeline.restart(context);
        // The first step runs within activation instead of waiting for the next update. While
        // mpCurrent is null neither this nor update steps the timeline, so such an ability stays
        // running until something else ends it.
        if (mTimeline.mpCurrent)
            stepTimeline();
        break;
    }
    case kStateStopping: {
        TimelineContext context;
        context.init(this, 0.0f);
        mTimeline.finishAll(context);
        // The counter says how many blocks this ability holds on its set. With 2 held, removeBlock
        // runs twice, so blocks from other holders stay. The field is then zeroed so that they are
        // not given back again.
        const uint32_t blocks = counter(kSetBlockShift);
        if (blocks) {
            if (CAbilitySet* set = findChild<CAbilitySet>(findActor(this))) {
                for (uint32_t i = 0; i < blocks; ++i)
                    set->removeBlock();
            }
            mFlags &= ~(0xfu << kSetBlockShift);
        }
        // Before finish, so that listeners of the finished message find the locks already
        // released.
        releaseLocks();
        // Stopping is passed through within one call: finish moves on to ready or unavailable
        // before changeState returns.
        finish();
        break;
    }
    default:
        break;
    }
}

void CAbility::exitState(uint32_t stateIndex)
{
    if (stateIndex != kStateRunning)
        return;
    // The handle of an override with a lifetime is kept, so a later faceTowards can reuse the
    // override while it still exists.
    if (auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve())) {
        // An override with a lifetime expires by itself.
        if (facing->mLifetime <= 0.0f) {
            facing->destroy(0);
            mFacingOverride.reset();
        }
    }
    // The selection goes as soon as running ends, but mTarget and mTargetPosition last until ready
    // or unavailable is entered. Elements finished by stopping can therefore still read the
    // target, while the selection is empty.
    if (mpSelection) {
        mpSelection->destroy(0);
        mpSelection = nullptr;
    }
}

// Called on entering ready or unavailable but not on entering running, so a target chosen while
// the ability is ready survives activation.
void CAbility::clearTargetAndSelection()
{
    if (mpSelection) {
        mpSelection->destroy(0);
        mpSelection = nullptr;
    }
    mTarget.reset();
    mTargetPosition = Vector3::kZero;
}

// The locks the timeline still holds are given back when the ability is
// stopped, where this process simulates the ability: first the steps that
// also took the navigation lock, then the others.
void CAbility::releaseLocks()
{
    if (!shouldSimulateActor(mSourceActorGuid))
        return;
    CActor* owner = findActor(this);
    // The navigation counter includes the steps counted by the facing counter. With 3 navigation
    // and 1 facing step, the first action releases 1 with the navigation lock, and (3 - 1) & 0xf =
    // 2 are left for the second.
    const uint32_t withNavigation = counter(kFacingLockShift);
    uint32_t steps = counter(kNavigationLockShift);
    if (withNavigation) {
        executeNavigationUnlock(owner, mSourceActorGuid, true, withNavigation);
        steps = (steps - withNavigation) & 0xf;
        mFlags &= ~(0xfu << kFacingLockShift);
    }
    // The masked remainder fits its four bits, so writing it back cannot touch the neighbouring
    // counters.
    mFlags = (mFlags & ~(0xfu << kNavigationLockShift)) | (steps << kNavigationLockShift);
    if (steps) {
        executeNavigationUnlock(owner, mSourceActorGuid, false, steps);
        mFlags &= ~(0xfu << kNavigationLockShift);
    }
}

bool CAbility::cancel()
{
    if (mStateIndex != kStateRunning)
        return false;
    // Sent while the ability still counts as running, so listeners see it before its locks, set
    // blocks and selection are cleared. A cancelled ability consumes a charge just as a completed
    // one does, because stopping also runs finish.
    tellActor(kMsgAbilityCancel);
    changeState(kStateStopping);
    return true;
}

void CAbility::finish()
{
    // Has to come before consume: onChargeUnavailable leaves a running ability alone unless this
    // flag is set. Entering ready clears it again for the next run.
    mFlags |= kFlagYieldsToChargeLoss;
    tellActor(kMsgAbilityFinished);
    uint32_t next = kStateReady;
    if (CAbilityCharge* charge = mpCharge) {
        charge->consume();
        if (charge->getCharges() < 1.0f || charge->isUseCooldownRunning())
            next = kStateUnavailable;
    }
    // A message sent above may already have moved the ability on, for example to unavailable; that
    // state is then left as it is.
    if (mStateIndex == kStateStopping || mStateIndex == kStateRunning)
        changeState(next);
}

void CAbility::stepTimeline()
{
    TimelineContext context;
    // Whole milliseconds become seconds: a 16 ms frame steps the timeline by 0.016.
    context.init(this, static_cast<float>(getFrameDeltaMs()) * 0.001f);
    if (mTimeline.run(context))
        finish();
}

void CAbility::update(Component* component)
{
    auto* ability = static_cast<CAbility*>(component);
    if (ability->mStateIndex != kStateRunning)
        return;
    // Done before the step, so the timeline works with this frame's position. Once the actor is
    // gone the last known position stays.
    if (ability->getTargetMode() == 1) {
        if (CActor* target = ability->getTargetActor())
            ability->mTargetPosition = target->getPosition();
    }
    if (ability->mTimeline.mpCurrent)
        ability->stepTimeline();
}

void CAbility::spawnFromRecord(TypeHandlerMap*, const Kiv::RTTI::TypeInfo*, void* record)
{
    const auto* definition = static_cast<const AbilityDefinition*>(record);
    if (!definition)
        return;
    auto* ability = static_cast<CAbility*>(spawnComponent(sTypeIndex, nullptr));
    if (!ability) {
        KIV_LOG(Kiv::Base::kLogError, "CAbility: no ability for a placed record (the pool is full)");
        return;
    }
    const char* name = definition->mpName;
    ability->initFromDefinition(definition, name && *name ? Kiv::Base::hashFnv1a(name) : 0);
}

void CAbility::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || !type)
        return;
    auto* pool = static_cast<uint8_t*>(poolBase);
    // Slots are spaced by the registered element size: slot 3 with a size of 400 starts at byte
    // 1200.
    const uint64_t size = type->mElementSize;
    for (uint32_t i = 0; i < usedCount; ++i) {
        auto* ability = reinterpret_cast<CAbility*>(pool + usedSlots[i] * size);
        if (ability->mStateIndex == kStateRunning) [[unlikely]]
            update(ability);
    }
}

void CAbility::onChargeUnavailable(CAbilityCharge* charge)
{
    if (charge != mpCharge)
        return;
    // kNoState (31) would index past the six rows of kAllowed, so it is handled apart.
    if (mStateIndex == kNoState) {
        changeState(kStateUnavailable);
    } else {
        const bool allowed =
            mStateIndex == kStateUnavailable || (kAllowed[mStateIndex] & (1u << kStateUnavailable)) != 0;
        // A run that loses its charge midway plays on until finish or allowStopOnChargeLoss sets
        // the flag.
        const bool keepsRunning = mStateIndex == kStateRunning && !(mFlags & kFlagYieldsToChargeLoss);
        if (allowed && !keepsRunning)
            changeState(kStateUnavailable);
    }
    // Sent even when the state did not change, so listeners learn of the lost charge during a run
    // too.
    tellActor(kMsgAbilityChargeUnavailable);
}

void CAbility::onChargeAvailable(CAbilityCharge* charge)
{
    if (mStateIndex != kStateUnavailable || charge != mpCharge)
        return;
    // Goes out before the change, so listeners still see the ability as unavailable; the opposite
    // message is sent after its change.
    tellActor(kMsgAbilityChargeAvailable);
    changeState(kStateReady);
}

void CAbility::onReplaceTarget(CActor* previous, CActor* next)
{
    if (mStateIndex != kStateRunning || getTargetMode() != 1 || getTargetActor() != previous)
        return;
    // If the new target does not resolve, the mode stays 1 and the last position and time are
    // kept, so the ability goes on aiming at the old spot.
    mTarget.set(next);
    mFlags = (mFlags & ~kTargetModeMask) | 1u;
    if (CActor* actor = getTargetActor()) {
        mTargetPosition = actor->getPosition();
        mTargetTime = getWorldTime();
    }
}

void CAbility::onMessage(Component* component, uint32_t hash, ...)
{
    auto* ability = static_cast<CAbility*>(component);
    va_list arguments;
    va_start(arguments, hash);
    if (hash == kMsgReplaceTarget) {
        auto* previous = va_arg(arguments, CActor*);
        auto* next = va_arg(arguments, CActor*);
        va_end(arguments);
        ability->onReplaceTarget(previous, next);
        return;
    }
    // Every hash other than the replace-target one has its first argument read as a charge
    // pointer, before the switch looks at the hash, so any message routed here must pass a pointer
    // first.
    auto* charge = va_arg(arguments, CAbilityCharge*);
    va_end(arguments);
    switch (hash) {
    case CAbilityCharge::kMsgChargeUnavailable:
        ability->onChargeUnavailable(charge);
        break;
    case CAbilityCharge::kMsgChargeAvailable:
        ability->onChargeAvailable(charge);
        break;
    // Abilities sharing a charge each relay its messages under their own name; the comparison
    // drops those of other charges.
    case CAbilityCharge::kMsgChargeChanged:
        if (charge == ability->mpCharge)
            ability->tellActor(kMsgAbilityChargeChanged);
        break;
    case CAbilityCharge::kMsgChargeFull:
        if (charge == ability->mpCharge)
            ability->tellActor(kMsgAbilityMaxCharge);
        break;
    case CAbilityCharge::kMsgChargeGained:
        if (charge == ability->mpCharge)
            ability->tellActor(kMsgAbilityChargeGained);
        break;
    case CAbilityCharge::kMsgChargeDepleted:
        if (charge == ability->mpCharge)
            ability->tellActor(kMsgAbilityZeroCharge);
        break;
    default:
        break;
    }
}

// With base 5, bonus 1 and multiplier 1.5 the range is 9. An override of 0 counts as set and gives
// 0; only a negative one is ignored.
float CAbility::getRange() const
{
    if (mRangeOverride >= 0.0f)
        return mRangeOverride;
    return (mRangeBonus + mRangeBase) * mRangeMultiplier;
}

uint32_t CAbility::getChargeId() const
{
    return mpCharge ? getSlotTag(mpCharge) : CAbilityCharge::kDefaultChargeKey;
}

float CAbility::getCharges() const { return mpCharge ? mpCharge->getCharges() : 0.0f; }
float CAbility::getMaxCharges() const { return mpCharge ? mpCharge->getMaxCharges() : 0.0f; }
float CAbility::getRechargeDuration() const { return mpCharge ? mpCharge->getRechargeDuration() : 0.0f; }
float CAbility::getUseCooldown() const { return mpCharge ? mpCharge->getUseCooldown() : 0.0f; }
float CAbility::getRefillCooldown() const { return mpCharge ? mpCharge->getRefillCooldown() : 0.0f; }
float CAbility::getUseCooldownRemaining() const { return mpCharge ? mpCharge->getUseCooldownRemaining() : 0.0f; }
float CAbility::getRefillCooldownRemaining() const
{
    return mpCharge ? mpCharge->getRefillCooldownRemaining() : 0.0f;
}

float CAbility::getTimerTotal() const { return mpCharge ? mpCharge->getRefillCooldownTotal() : 0.0f; }

float CAbility::getRechargeValue(float fraction) const
{
    // A fraction of 0.5 with a recharge duration of 8 gives 4 seconds.
    const float duration = getRechargeDuration();
    return duration > 0.0f ? fraction * duration : 0.0f;
}

// On a shared charge the change reaches each ability that uses it; the same holds for the two
// modify methods below.
void CAbility::modifyCharges(bool notify, bool set, float amount)
{
    if (!mpCharge)
        return;
    if (set)
        mpCharge->setCharges(notify, amount);
    else
        mpCharge->addCharges(notify, amount);
}

void CAbility::modifyMaxCharges(uint32_t kind, float amount)
{
    if (mpCharge)
        mpCharge->modifyMaxCharges(kind, amount);
}

void CAbility::modifyCooldowns(uint32_t kind, bool rechargeDuration, bool useCooldown, bool refillCooldown,
                               float amount)
{
    if (!mpCharge)
        return;
    if (rechargeDuration)
        mpCharge->modifyRechargeDuration(kind, amount);
    if (useCooldown)
        mpCharge->modifyUseCooldown(kind, amount);
    if (refillCooldown)
        mpCharge->modifyRefillCooldown(kind, amount);
}

CActor* CAbility::getTargetActor() { return componentAs<CActor>(mTarget.resolve()); }

void CAbility::setTargetActor(const WeakHandle& target)
{
    mTarget = target;
    // The mode becomes 1 even when the handle does not resolve; position and time then keep their
    // former values.
    mFlags = (mFlags & ~kTargetModeMask) | 1u;
    if (CActor* actor = getTargetActor()) {
        mTargetPosition = actor->getPosition();
        mTargetTime = getWorldTime();
    }
}

void CAbility::setTargetPosition(const Vector3& position)
{
    mTargetPosition = position;
    mFlags = (mFlags & ~kTargetModeMask) | 2u;
    mTargetTime = getWorldTime();
}

// Mode 1 answers with the stored position, not the actor's, so it still works after the actor is
// gone. On false, out is left untouched.
bool CAbility::getAimPoint(Vector3& out)
{
    switch (getTargetMode()) {
    case 0: {
        CActor* first = getSelectedActor(0);
        if (!first)
            return false;
        out = first->getPosition();
        return true;
    }
    case 1:
    case 2:
        out = mTargetPosition;
        return true;
    default:
        return false;
    }
}

void CAbility::addSelectedActor(CActor* actor)
{
    // Without a selection, as when none could be created, the actor is dropped silently.
    if (CActorSet* selection = getSelection())
        selection->add(actor);
}

CActor* CAbility::getSelectedActor(uint32_t index) { return mpSelection ? mpSelection->get(index) : nullptr; }

uint32_t CAbility::getSelectedActorCount() const { return mpSelection ? mpSelection->getCount() : 0; }

void CAbility::clearSelection()
{
    if (!mpSelection)
        return;
    mpSelection->destroy(0);
    mpSelection = nullptr;
}

CActorSet* CAbility::getSelection()
{
    if (!mpSelection)
        mpSelection = static_cast<CActorSet*>(createComponent(this, CActorSet::sTypeIndex));
    return mpSelection;
}

void CAbility::adjustCounter(uint32_t shift, int32_t delta)
{
    // A delta of -1 becomes 0xffffffff, and the mask brings the sum back to four bits: 3 gives 2,
    // and 0 gives 15. Masking before the shift keeps a carry out of the next counter.
    const uint32_t value = (counter(shift) + static_cast<uint32_t>(delta)) & 0xf;
    mFlags = (mFlags & ~(0xfu << shift)) | (value << shift);
}

bool CAbility::faceTowards(uint32_t mode, const Vector3& direction, uint8_t optionA, uint8_t optionB,
                           bool keepTracking, int32_t parameter, uint8_t optionC, float duration, float extra)
{
    // Modes 1 and 2 follow the local player's input direction.
    if (mode == 1 || mode == 2)
        return false;
    CActor* owner = findActor(this);
    if (!owner)
        return false;
    // An override from an earlier call is reused and its settings overwritten, so one ability
    // steers through at most one tracked override at a time.
    auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve());
    if (!facing) {
        facing = static_cast<CFacingOverride*>(createComponent(owner, CFacingOverride::sTypeIndex));
        if (!facing)
            return false;
        mFacingOverride.set(facing);
    }
    facing->mbSnap = optionB;
    facing->mbSpin = optionC;
    facing->mbInvert = optionA;
    facing->mLifetime = duration;
    facing->mPriority = parameter;
    facing->mTurnRate = extra;

    const Vector3 position = owner->getPosition();
    Vector3 wanted = Vector3::kZero;
    // When tracking a target actor, the override is tied to the ability instead of a fixed
    // direction. If updateActor does not apply it, the facing is worked out once here and set on
    // the actor directly.
    if (mode == 0 && keepTracking && getTargetMode() == 1) {
        facing->faceAbility(this);
        if (!CFacingOverride::updateActor(owner, true) && facing->getFacing(position, wanted))
            owner->setTransformFromFacing(position, facing->mbInvert ? Kiv::Math::VectorOps::scale(wanted, -1.0f)
                                                                     : wanted);
        return true;
    }
    if (mode == 0) {
        // Towards the target actor or point, or the first selected actor.
        Vector3 aim;
        if (getAimPoint(aim))
            wanted = Kiv::Math::VectorOps::sub(aim, position);
    } else if (mode == 3) {
        wanted = owner->getForward();
    } else if (mode == 4) {
        wanted = normaliseOr(direction, Vector3::kUnitX);
    }

    // Only the ground plane counts. A difference of (3, 7, 4) has the squared length 25 and gives
    // the direction (0.6, 0.8).
    const float lengthSq = wanted.x * wanted.x + wanted.z * wanted.z;
    // A target directly above or below, or an unknown mode, leaves almost no ground direction to
    // divide by. The override is then removed, even one that an earlier call had set up.
    if (lengthSq < 1e-4f) {
        facing->destroy(0);
        mFacingOverride.reset();
        return false;
    }
    const float length = std::sqrt(lengthSq);
    facing->setDirection(wanted.x / length, wanted.z / length);
    // The client's facing update applies the override at once; without one
    // the actor simply takes the direction.
    if (!CFacingOverride::updateActor(owner, true)) {
        const Vector3 ground{wanted.x / length, 0.0f, wanted.z / length};
        owner->setTransformFromFacing(position,
                                      facing->mbInvert ? Kiv::Math::VectorOps::scale(ground, -1.0f) : ground);
    }
    return true;
}

// Unlike exitState, this also ends an override that still has lifetime left.
void CAbility::releaseFacing()
{
    if (auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve()))
        facing->destroy(0);
}

BehaviorMemory* CAbility::getScriptMemory() { return getOrAddScriptMemory(this); }

BehaviorMemory* CAbility::peekScriptMemory() { return findScriptMemory(this); }

CAbility* CAbility::findAbilityInSubtree(Component* root, uint32_t id)
{
    if (!root)
        return nullptr;
    // The root is tested too, and where two abilities share an id the first in pre-order wins.
    if (CAbility* ability = componentAs<CAbility>(root); ability && ability->getId() == id)
        return ability;
    for (Component* child = root->firstChild(); child; child = child->nextSibling()) {
        if (CAbility* found = findAbilityInSubtree(child, id))
            return found;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
