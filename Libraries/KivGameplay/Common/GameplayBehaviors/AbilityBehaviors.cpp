/*
 * Carries the timeline, buff, level-logic and shot forms of the ability behaviours down to shared
 * helpers. A form picks the actor (the timeline's owner, the buff's bearer, each selected actor or
 * the shot's launcher) and, where an action or request records one, the source guid; the helper
 * then evaluates the record's values for that actor and runs the action or fills the request. The
 * limit blocks keep state between calls: apply stores the bearer and the value it used, and remove
 * undoes exactly that pair. Queueing settles the target first and takes a request from the pool
 * last, so its early returns leave no request behind.
 */
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/AbilityModifier.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

uint32_t hashOfName(const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0; }

// ---- charges -------------------------------------------------------------

// Changes the charge of the record's ability on the actor; nothing without
// an ability set or the ability.
template <class Context>
void modifyCharge(const ModifyAbilityChargeParams& params, Context& context, CActor* actor, uint64_t sourceGuid)
{
    // The null checks are chained: no actor gives no set, and no set gives no ability, so the
    // callers may pass a null actor.
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    CAbility* ability = set ? set->findAbility(params.mAbility) : nullptr;
    if (!ability)
        return;
    // The record names an ability, but the action works on a charge id, which is why the ability
    // has to be found first. The amount is evaluated for this actor, so one record can give
    // different amounts across a selection.
    ActionModifyAbilityCharge action(actor, params.mMode, ability->getChargeId(), params.mRounding,
                                     params.mbNotify != 0, evaluateFloat(params.mAmount, context, actor));
    // Slot 0 is a valid slot; a negative one, such as the default -1, leaves the action without a
    // slot for the gained-charge notification.
    if (params.mGainedSlot >= 0)
        action.setChargeGainedSlot(params.mGainedSlot);
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

// ---- grants --------------------------------------------------------------

void addAbility(const AddAbilityParams& params, const BlockContextRef& context, CActor* actor)
{
    if (!actor)
        return;
    CAbilitySet* set = params.mpfnSet ? params.mpfnSet(actor, context) : findChild<CAbilitySet>(actor);
    // An ability the set already has is left alone together with its key: the key is bound only
    // after a new grant, so running the block again does not rebind it.
    if (!set || set->findAbility(params.mAbility))
        return;
    if (CAbility* ability = set->addAbility(params.mAbility))
        set->bindKey(params.mKey, ability->getId());
}

// ---- queued abilities ----------------------------------------------------

// How a form reads the record's flag bytes.
struct QueueFlags {
    bool mbRequireExisting;
    bool mbSearchOption;
    bool mbSearch;
};

// Bytes 3, 4 and 5 carry the three options here, while scriptFormFlags finds the same options one
// byte earlier. With only byte 3 set, this form requires an existing ability, whereas the buff and
// level-logic forms turn on the search option.
QueueFlags abilityFormFlags(const QueueAbilityBlockParams& params)
{
    return {params.mFlags[3] != 0, params.mFlags[4] != 0, params.mFlags[5] != 0};
}

QueueFlags scriptFormFlags(const QueueAbilityBlockParams& params)
{
    return {params.mFlags[2] != 0, params.mFlags[3] != 0, params.mFlags[4] != 0};
}

// The actor's facing on the ground, normalised; (1, 0, 0) when degenerate.
Kiv::Math::Vector3 facingOf(const CActor* actor)
{
    const Kiv::Math::Vector3 forward = actor->getForward();
    const float lengthSquared = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
    const float length = std::sqrt(lengthSquared);
    // The first test works on the squared length, so a forward shorter than 0.01 (0.01 * 0.01 =
    // 1e-4) counts as degenerate; returning here also keeps a zero length out of the divisions
    // below.
    if (lengthSquared < 1e-4f || length < 1.1920929e-7f)
        return {1.0f, 0.0f, 0.0f};
    return {forward.x / length, forward.y / length, forward.z / length};
}

// A new request under the actor, or null when the pool is full.
CQueuedAbility* createRequest(CActor* actor)
{
    // A null component passes through the cast as null, so callers must test the result before
    // they queue on it.
    return static_cast<CQueuedAbility*>(createComponent(actor, CQueuedAbility::sTypeIndex));
}

// Queues the record's ability on the actor (see QueueAbilityBlockParams):
// the skip test, the search for the nearest acceptable actor, else the
// fallback target, then the request.
template <class Context>
void queueOn(const QueueAbilityBlockParams& params, const QueueFlags& flags, Context& context, CActor* actor,
             uint64_t sourceGuid)
{
    if (!actor)
        return;
    // An unset range is recognised by its kind and not by its value, so a record can still ask for
    // a range of 0. The result is both the search radius and the distance ahead used by fallback
    // 1.
    const float range = params.mRange.kind() == kValueNone ? kDefaultQueueRange
                                                            : evaluateFloat(params.mRange, context, actor);
    // Tested before the search, so a skipped record costs no actor query.
    if (params.mFlags[0] && CQueuedAbility::isQueuedOrRunning(actor, static_cast<int32_t>(params.mAbility)))
        return;
    CActor* found = flags.mbSearch ? findQueueTarget(actor, range, flags.mbSearchOption) : nullptr;
    // A search that finds nothing queues nothing with fallback 0 or 2.
    if (flags.mbSearch && !found && (params.mFallback == 0 || params.mFallback == 2))
        return;
    Kiv::Math::Vector3 position = Kiv::Math::Vector3::kZero;
    // Type 0 goes with a found actor, 1 with a bare position and 3 with no target. A found actor
    // wins over the position callback, and the callback over the fallback. After a search that
    // found nothing, the callback is reached only when the fallback is neither 0 nor 2, as those
    // have already returned.
    uint8_t targetType = 0;
    if (found) {
        position = found->getPosition();
    } else if (params.mpfnPosition) {
        params.mpfnPosition(BlockContextRef(context), actor, position);
        targetType = 1;
    } else if (params.mFallback == 0) {
        position = actor->getPosition();
        targetType = 1;
    } else if (params.mFallback == 1) {
        const Kiv::Math::Vector3 facing = facingOf(actor);
        const Kiv::Math::Vector3 origin = actor->getPosition();
        // An actor at (2, 0, 3) facing (1, 0, 0) with the default range of 4 aims at (6, 0, 3).
        position = {origin.x + facing.x * range, origin.y + facing.y * range, origin.z + facing.z * range};
        targetType = 1;
    } else if (params.mFallback == 2) {
        // Reached only when no search was asked for and the record has no position callback.
        return;
    } else {
        targetType = 3;
    }
    // The request is created under the actor once nothing but a full pool can stop the queueing;
    // the delay is evaluated only after that succeeds.
    CQueuedAbility* request = createRequest(actor);
    if (!request)
        return;
    request->queue(static_cast<int32_t>(params.mAbility), flags.mbRequireExisting, found, targetType, false,
                   params.mFlags[1] != 0, sourceGuid, position, evaluateFloat(params.mDelay, context, actor));
}

// The ability form's own-target queueing: the ability's target actor (or,
// when it is gone, its target position), or its target position, or none.
void queueAtAbilityTarget(const QueueAbilityBlockParams& params, TimelineContext& context, CActor* owner)
{
    CAbility* ability = context.mpAbility;
    if (!ability || !owner)
        return;
    if (params.mFlags[0] && CQueuedAbility::isQueuedOrRunning(owner, static_cast<int32_t>(params.mAbility)))
        return;
    CActor* target = nullptr;
    uint8_t targetType = 3;
    Kiv::Math::Vector3 position = Kiv::Math::Vector3::kZero;
    const uint32_t mode = ability->getTargetMode();
    // A live target gives type 2 with both the actor and its position, a vanished one type 1 with
    // the position alone. A mode other than 1 and 2 keeps type 3, a null target and the zero
    // position.
    if (mode == 1) {
        target = ability->getTargetActor();
        position = ability->getTargetPosition();
        targetType = target ? 2 : 1;
    } else if (mode == 2) {
        position = ability->getTargetPosition();
        targetType = 1;
    }
    CQueuedAbility* request = createRequest(owner);
    if (!request)
        return;
    // Byte 3 is read directly as requireExisting because only the timeline form comes here,
    // matching abilityFormFlags. Unlike queueOn, which passes false, this path hands on the
    // ability's own position flag.
    request->queue(static_cast<int32_t>(params.mAbility), params.mFlags[3] != 0, target, targetType,
                   ability->isPositionFlagSet(), params.mFlags[1] != 0, sourceGuidOf(context), position,
                   evaluateFloat(params.mDelay, context, owner));
}

} // namespace

// ---- records -------------------------------------------------------------

void ModifyAbilityLimitParams::setAbilityName(const char* name) { mAbility = hashOfName(name); }

AbilityKeyPairParams::AbilityKeyPairParams(const char* first, const char* second)
    : mFirst(hashOfName(first)), mSecond(hashOfName(second))
{
}

// ---- charges -------------------------------------------------------------

AB_ModifyAbilityCharge::~AB_ModifyAbilityCharge() { clearValueKinds(mParams.mAmount); }

void AB_ModifyAbilityCharge::update(TimelineContext& context)
{
    if (mayAct(context))
        modifyCharge(mParams, context, context.getOwnerActor(), sourceGuidOf(context));
}

BB_ModifyAbilityCharge::~BB_ModifyAbilityCharge() { clearValueKinds(mParams.mAmount); }

int32_t BB_ModifyAbilityCharge::execute(EvalContext& context)
{
    if (mayAct(context))
        modifyCharge(mParams, context, context.getBearer(), sourceGuidOf(context));
    // The result is 1 whether or not a charge was changed, so it does not tell the caller if the
    // block acted.
    return 1;
}

LB_ModifyAbilityCharge::~LB_ModifyAbilityCharge() { clearValueKinds(mParams.mAmount); }

uint32_t LB_ModifyAbilityCharge::execute(LevelLogicRunContext& context)
{
    // Level logic has no source actor to report, so the guid is 0, and mayAct is not asked.
    forEachTarget(&context.mSelection, [&](CActor* actor) { modifyCharge(mParams, context, actor, 0); });
    return kBlockDone;
}

SB_ModifyAbilityCharge::~SB_ModifyAbilityCharge() { clearValueKinds(mParams.mAmount); }

uint32_t SB_ModifyAbilityCharge::execute(ShotContext& context)
{
    CShot* shot = context.mpShot;
    // A null shot gives a null launcher, so the return below also covers the access to
    // shot->mVariables.
    CActor* launcher = shot ? shot->getLauncher() : nullptr;
    if (!mayAct(context) || !launcher)
        return kBlockDone;
    BehaviorMemory& variables = shot->mVariables;
    if (mParams.mbOncePerShot) {
        // A missing variable and one whose first byte is 0 both count as unmarked.
        const auto* mark = static_cast<const uint8_t*>(variables.find(kChargeChangedShotVariable, false));
        if (mark && *mark != 0)
            return kBlockDone;
    }
    modifyCharge(mParams, context, launcher, sourceGuidOf(context));
    // A full table cannot take the mark: the write is skipped.
    if (auto* mark = static_cast<uint8_t*>(variables.find(kChargeChangedShotVariable, true))) {
        // The whole value is cleared before its first byte is set, so no bytes of an earlier value
        // remain behind the mark.
        std::memset(mark, 0, BehaviorMemory::kValueSize);
        *mark = 1;
    }
    return kBlockDone;
}

// ---- limits --------------------------------------------------------------

BB_ModifyAbilityLimit::~BB_ModifyAbilityLimit() { clearValueKinds(mParams.mAmount); }

void BB_ModifyAbilityLimit::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!mayAct(context) || !bearer)
        return;
    // There is room for one bearer and one value, so each apply must be matched by a remove before
    // the next apply; otherwise the earlier pair is overwritten and can no longer be undone.
    mBearer.set(bearer);
    mApplied = evaluateFloat(mParams.mAmount, context, bearer);
    modify(bearer, mParams.mMode, mApplied, sourceGuidOf(context));
}

void BB_ModifyAbilityLimit::remove(EvalContext& context)
{
    if (!mayAct(context))
        return;
    // The stored handle decides whom to restore, not the context's current bearer. It is reset at
    // once, so a second remove finds no bearer and cannot subtract the value twice.
    CActor* bearer = componentAs<CActor>(mBearer.resolve());
    mBearer.reset();
    if (!bearer)
        return;
    // Additive kinds are undone by the opposite amount: if apply added 2 to the additive term,
    // remove passes -2 with the same kind. An override replaces the value instead of adding to it,
    // so negating it would merely set another override; it needs the clearing kind.
    if (mParams.mMode == AbilityModifier::kSetOverride)
        modify(bearer, AbilityModifier::kClearOverride, mApplied, sourceGuidOf(context));
    else
        modify(bearer, mParams.mMode, -mApplied, sourceGuidOf(context));
}

void BB_ModifyAbilityMaxCharges::modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid)
{
    // The constructor without an ability key covers every ability. The flag byte is tested as a
    // whole, so here any non-zero value selects that form, unlike the cooldown block, which reads
    // single bits.
    ActionModifyAbilityMaxCharges action =
        mParams.mFlags != 0 ? ActionModifyAbilityMaxCharges(bearer, kind, mParams.mRounding, value)
                            : ActionModifyAbilityMaxCharges(bearer, kind, mParams.mAbility, mParams.mRounding, value);
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

void BB_ModifyAbilityMaxCooldowns::modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid)
{
    // The default cooldown form 0x0a is binary 1010: bits 1 and 3 choose the recharge duration and
    // the refill cooldown, bit 2 leaves the use cooldown out, and the clear bit 0 limits the
    // change to mAbility. With 0x0b the same two durations change for every ability.
    const uint8_t flags = mParams.mFlags;
    const bool recharge = (flags & 0x02) != 0;
    const bool use = (flags & 0x04) != 0;
    const bool refill = (flags & 0x08) != 0;
    ActionModifyAbilityMaxCooldowns action =
        (flags & 0x01) != 0
            ? ActionModifyAbilityMaxCooldowns(bearer, kind, recharge, use, refill, value)
            : ActionModifyAbilityMaxCooldowns(bearer, kind, mParams.mAbility, recharge, use, refill, value);
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

void BB_ModifyAbilityRange::modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid)
{
    ActionModifyAbilityRange action =
        mParams.mFlags != 0 ? ActionModifyAbilityRange(bearer, kind, mParams.mRounding, value)
                            : ActionModifyAbilityRange(bearer, kind, mParams.mAbility, mParams.mRounding, value);
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

namespace {

// Exchanging two keys is its own inverse, so start and stop can share this one routine. The number
// of runs matters: two restore the pair, while an execute between start and stop makes three and
// leaves it exchanged.
void swapKeys(const AbilityKeyPairParams& params, EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    ActionSwapAbilityAlias action(bearer, static_cast<int32_t>(params.mFirst), static_cast<int32_t>(params.mSecond));
    action.mSourceActorGuid = sourceGuidOf(context);
    action.execute(true);
}

} // namespace

int32_t BB_SwapAbilityAlias::execute(EvalContext& context)
{
    swapKeys(mParams, context);
    return 1;
}

void BB_SwapAbilityAlias::apply(EvalContext& context) { swapKeys(mParams, context); }

void BB_SwapAbilityAlias::remove(EvalContext& context) { swapKeys(mParams, context); }

// ---- grants --------------------------------------------------------------

void AB_AddAbility::update(TimelineContext& context) { addAbility(mParams, context, context.getOwnerActor()); }

int32_t BB_AddAbility::execute(EvalContext& context)
{
    addAbility(mParams, context, context.getBearer());
    return 1;
}

uint32_t LB_AddAbility::execute(LevelLogicRunContext& context)
{
    // Each actor is checked on its own, so one that already has the ability, or has no set, does
    // not keep the others from getting it.
    forEachTarget(&context.mSelection, [&](CActor* actor) { addAbility(mParams, context, actor); });
    return kBlockDone;
}

// ---- queued abilities ----------------------------------------------------

CActor* findQueueTarget(CActor* actor, float range, bool searchOption)
{
    if (!actor)
        return nullptr;
    ActorQuery query;
    query.setTeamRelations(false, true, false, actor);
    query.setCircle(actor->getPosition(), range);
    query.setOption(ActorQuery::kRequireVisible, true);
    if (searchOption)
        query.includeStateFlag14();
    // The loop below returns the first acceptable candidate, which is the nearest only because the
    // candidates are sorted by distance from the actor.
    DistanceSorter nearest(actor->getPosition());
    CActor* candidates[ActorSelection::kCapacity];
    const uint32_t count = collectActorsMatching(query, candidates, ActorSelection::kCapacity, &nearest);
    for (uint32_t i = 0; i < count; ++i) {
        CBuffSet* buffs = findBuffSet(candidates[i]);
        // An actor without a buff set cannot carry the marker and is accepted. With a marked actor
        // at distance 1 and an unmarked one at 3, the loop passes over the first and returns the
        // second.
        if (!buffs || !buffs->hasBuff(kDoNotTargetBuff))
            return candidates[i];
    }
    return nullptr;
}

AB_QueueAbility::~AB_QueueAbility() { mParams.clearValueKinds(); }

void AB_QueueAbility::update(TimelineContext& context)
{
    if (!mayAct(context))
        return;
    CActor* owner = context.getOwnerActor();
    // Only the exact value 1 selects the ability's own target; any other value takes the search
    // and fallback path, which does not read this byte.
    if (mParams.mFlags[2] == 1)
        queueAtAbilityTarget(mParams, context, owner);
    else
        queueOn(mParams, abilityFormFlags(mParams), context, owner, sourceGuidOf(context));
}

BB_QueueAbility::~BB_QueueAbility() { mParams.clearValueKinds(); }

int32_t BB_QueueAbility::execute(EvalContext& context)
{
    if (mayAct(context))
        queueOn(mParams, scriptFormFlags(mParams), context, context.getBearer(), sourceGuidOf(context));
    return 1;
}

LB_QueueAbility::~LB_QueueAbility() { mParams.clearValueKinds(); }

uint32_t LB_QueueAbility::execute(LevelLogicRunContext& context)
{
    // The flags depend on the record alone and are read once, while range, delay and target are
    // worked out anew for each selected actor.
    const QueueFlags flags = scriptFormFlags(mParams);
    forEachTarget(&context.mSelection, [&](CActor* actor) { queueOn(mParams, flags, context, actor, 0); });
    return kBlockDone;
}

} // namespace Kiv::Gameplay
