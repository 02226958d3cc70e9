/*
 * Deals damage to actors from ability timelines, buffs, shots and level logic, and lets a buff
 * alter a hit while it is delivered. Each block gathers its targets, describes the source, picks a
 * direction per target and calls the dealDamage overload for its context. The overloads differ
 * only in how typed values are evaluated and all end in dealOne. That function first asks
 * decideAuthority whether this machine computes the hit, then works out the amount, fills a
 * DamageRecord and applies it. BB_ModifyDamageInstance stands apart from this path and adds to
 * terms of the record its context carries.
 */
#include "Common/Blocks/DamageBlocks.h"

#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorSelection;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::DamageRecord;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Gameplay::ShotContext;
using Kiv::Gameplay::TimelineContext;
using Kiv::Math::Vector3;

namespace DamageBlocks {

namespace {

// The world flag of a human player's actor.
constexpr uint64_t kHumanPlayerActorFlag = 0x40000;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kRadiansToDegrees = 57.295776f;

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Drops the height, so a direction between two such points is horizontal.
Vector3 ground(const Vector3& point) { return {point.x, 0.0f, point.z}; }

// Null counts as not human, so decideAuthority can ask about a missing attacker.
bool isHumanPlayerActor(const CActor* actor)
{
    return actor && (Kiv::Gameplay::getWorldFlags(actor) & kHumanPlayerActorFlag) != 0;
}

// A missing actor yields the default direction, which lets a level block run without a delegate
// and a buff block without a bearer.
Vector3 facingOf(const CActor* actor) { return actor ? normalisedOrUnitX(actor->getForward()) : kDefaultDirection; }

// The amount before the clamps, the directional rule and the scales.
template <class Evaluate>
float baseAmount(const DealDamageParams& record, Evaluate& evaluate, CActor* target)
{
    // The order of the steps shapes the result. An amount of 0.1 times a maximum health of 2000 is
    // 200, a multiplier of 1.5 makes it 300, and a maximum of 250 then cuts it to 250.
    float amount = evaluate(record.mAmount);
    const bool timesMaximum = (record.mOptions & DealDamageParams::kTimesMaximumHealth) != 0;
    const bool timesMissing = (record.mOptions & DealDamageParams::kTimesMissingHealth) != 0;
    // Both bits may be set, and then both factors apply. A target without a CCombatable counts as
    // having 0 health, which turns the amount into 0 before the clamps.
    if (timesMaximum || timesMissing) {
        const auto* combat = Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(target);
        const float maximum = combat ? combat->getMaxHealth() : 0.0f;
        if (timesMaximum)
            amount *= maximum;
        if (timesMissing)
            amount *= combat ? maximum - combat->getHealth() : 0.0f;
    }
    if (record.mMultiplier.kind() != Kiv::Gameplay::kValueNone)
        amount *= evaluate(record.mMultiplier);
    if (record.mMaximum != DealDamageParams::kNoClamp)
        amount = std::min(amount, record.mMaximum);
    // Applied last, so the minimum wins where the clamps cross: maximum 10 and minimum 20 give 20.
    // It also lifts an amount of 0, such as one scaled by the missing health of an unhurt target.
    if (record.mMinimum != DealDamageParams::kNoClamp)
        amount = std::max(amount, record.mMinimum);
    return amount;
}

// The directional factor: hits from within the angle of the target's
// facing are scaled.
float directionalFactor(const DealDamageParams& record, const CActor* target, const Vector3& direction)
{
    const float multiplier = record.mDirectionalMultiplier;
    const float limit = record.mDirectionalAngle;
    // The negated comparison also turns the rule off for an angle that is not a number.
    if (multiplier == 1.0f || !(limit > 0.0f))
        return 1.0f;
    // A zero direction has no angle to the facing, so the hit stays unscaled.
    if (std::fabs(direction.x) < kEpsilon && std::fabs(direction.y) < kEpsilon && std::fabs(direction.z) < kEpsilon)
        return 1.0f;
    // When the direction runs from attacker to target, a small angle to the target's facing means
    // a hit from behind.
    const Vector3 facing = facingOf(target);
    const float lengths = dot(direction, direction) * dot(facing, facing);
    // Dividing by the root of both squared lengths gives the cosine even if the direction is not
    // of unit length.
    float cosine = lengths == 0.0f ? 0.0f : dot(facing, direction) / std::sqrt(lengths);
    // Rounding can push the cosine just past 1, for which acos returns NaN.
    cosine = std::clamp(cosine, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRadiansToDegrees;
    if (!(angle < limit))
        return 1.0f;
    // Fades from the full multiplier along the facing to 1.0 at the limit. With multiplier 2.0 and
    // limit 90, an angle of 45 gives 2.0 + (1.0 - 2.0) x 45 / 90 = 1.5; without this bit it gives
    // 2.0.
    if (record.mOptions & DealDamageParams::kInterpolateDirectional)
        return multiplier + (1.0f - multiplier) * angle / limit;
    return multiplier;
}

// The core shared by the dealDamage overloads; evaluate is the only part that depends on the
// context. Without a target or without authority the result comes back as constructed. An amount
// at or below the minimum is reported in the result but not applied, and filled is then left
// untouched.
template <class Evaluate>
DamageResult dealOne(const DealDamageParams& record, Evaluate&& evaluate, const DamageSource& source, CActor* target,
                     const Vector3& direction, DamageRecord* filled)
{
    DamageResult result;
    if (!target)
        return result;
    // Decided before any value is evaluated, so a machine that does not compute the hit runs no
    // value callbacks for it.
    const Authority authority = decideAuthority(source.mpAttacker, target);
    if (!authority.mbCompute)
        return result;

    float amount = baseAmount(record, evaluate, target);
    // These factors follow the clamps, so the result may pass mMaximum: 250 after the clamp with a
    // source scale of 3 becomes 750.
    amount *= directionalFactor(record, target, direction);
    amount *= source.mScale;
    // Makes the amount a rate: 60 per second over a frame of 0.05 seconds deals 3.
    if (record.mOptions & DealDamageParams::kPerSecond)
        amount *= Kiv::Gameplay::getFrameDelta();
    // Evaluated once and kept, because fillDamageTerms needs the same number; a callback such as
    // randomScale could answer differently a second time.
    const float finalScale = evaluate(record.mFinalScale);
    amount *= finalScale;

    DamageRecord damage;
    damage.mSource.set(source.mpAttacker);
    damage.mTarget.set(target);
    damage.mInstigator.set(source.mpSource);
    damage.mpName = record.mpSourceTag;
    damage.mSourceAbilityId = source.mSourceId;
    damage.mBaseAmount[0] = amount;
    damage.mBaseAmount[1] = amount;
    // mHitPosition receives the direction of the hit here, not a point in the world.
    damage.mHitPosition[0] = direction.x;
    damage.mHitPosition[1] = direction.y;
    damage.mHitPosition[2] = direction.z;
    damage.mSourceGuid = authority.mActorId;
    damage.mbSimulated = Kiv::Gameplay::shouldSimulateActor(authority.mActorId) ? 1 : 0;
    result.mAmount = amount;
    if (!(amount > DamageCode::kMinimumAmount))
        return result;

    fillDamageTerms(damage, source.mpAttacker, target, finalScale, source.mbAttackerBonuses);
    damage.mFlags = withHitFlag(record.mDamageFlags);
    // Copied before the record is applied, so the caller sees the terms as first filled, without
    // what handlers change during delivery.
    if (filled)
        *filled = damage;
    result.mbComputed = true;
    result.mbApplied = applyDamageRecord(damage, authority.mbReplicate);
    result.mbReplicated = result.mbApplied && authority.mbReplicate;
    return result;
}

} // namespace

// Vectors shorter than 0.01 (squared length below 0.0001) answer unit X, which avoids dividing by
// almost nothing. (0, 3, 4) becomes (0, 0.6, 0.8).
Vector3 normalisedOrUnitX(const Vector3& vector)
{
    const float squared = dot(vector, vector);
    if (squared < 0.0001f)
        return Vector3::kUnitX;
    const float length = std::sqrt(squared);
    if (length < kEpsilon)
        return Vector3::kUnitX;
    return {vector.x / length, vector.y / length, vector.z / length};
}

// Points that nearly coincide give kDefaultDirection. The length is tested here because
// normalisedOrUnitX would answer unit X for them.
Vector3 directionBetween(const Vector3& from, const Vector3& to)
{
    const Vector3 delta{to.x - from.x, to.y - from.y, to.z - from.z};
    const float squared = dot(delta, delta);
    if (squared < 0.0001f || std::sqrt(squared) < kEpsilon)
        return kDefaultDirection;
    return normalisedOrUnitX(delta);
}

// Answers whether this machine computes the hit, whether it also replicates it, and the world id
// of the human player's actor it was decided on, 0 when none was looked up.
Authority decideAuthority(const CActor* attacker, const CActor* target)
{
    using namespace Kiv::Gameplay;
    if (!isNetworkedNonHost())
        return {isServer(), false, 0};
    const bool attackerHuman = isHumanPlayerActor(attacker);
    if (!attackerHuman && !isHumanPlayerActor(target))
        return {isServer(), false, 0};
    // Between two human players the attacker's actor supplies the id; the target's is used only
    // when the attacker is not human.
    const uint64_t actorId = getWorldId(attackerHuman ? attacker : target);
    // Under remote authority this machine computes the hit only if no peer is registered for that
    // actor. The branch comes before the local player test, so a local player's hits are settled
    // here too.
    if (isRemoteAuthority())
        return {PeerInfoManager::findByActor(actorId) == nullptr, false, actorId};
    // The only case that asks for replication: a local player is on either side of the hit.
    if ((attacker && ActorHelpers::isLocalPlayerActor(attacker)) ||
        (target && ActorHelpers::isLocalPlayerActor(target)))
        return {true, true, actorId};
    return {isServer(), false, actorId};
}

DamageResult dealDamage(const DealDamageParams& record, TimelineContext& context, const DamageSource& source,
                        CActor* target, const Vector3& direction, DamageRecord* filled)
{
    // The target is captured as well, so one record can evaluate to a different amount for each
    // target.
    auto evaluate = [&](const Kiv::Gameplay::TypedValue32& value) {
        return value.evaluateFloatInTimeline(context, target);
    };
    return dealOne(record, evaluate, source, target, direction, filled);
}

DamageResult dealDamage(const DealDamageParams& record, EvalContext& context, const DamageSource& source,
                        CActor* target, const Vector3& direction, DamageRecord* filled)
{
    auto evaluate = [&](const Kiv::Gameplay::TypedValue32& value) { return value.evaluateFloat(context, target); };
    return dealOne(record, evaluate, source, target, direction, filled);
}

DamageResult dealDamage(const DealDamageParams& record, ShotContext& context, const DamageSource& source,
                        CActor* target, const Vector3& direction, DamageRecord* filled)
{
    auto evaluate = [&](const Kiv::Gameplay::TypedValue32& value) {
        return value.evaluateFloatInShot(context, target);
    };
    return dealOne(record, evaluate, source, target, direction, filled);
}

DamageResult dealDamage(const DealDamageParams& record, LevelLogicRunContext& context, const DamageSource& source,
                        CActor* target, const Vector3& direction, DamageRecord* filled)
{
    auto evaluate = [&](const Kiv::Gameplay::TypedValue32& value) {
        return value.evaluateFloatInLevel(context, target);
    };
    return dealOne(record, evaluate, source, target, direction, filled);
}

} // namespace DamageBlocks

namespace {

using namespace DamageBlocks;

// Null when the entry is not an actor; the callers skip such entries.
CActor* actorAt(ActorSelection& selection, uint32_t index)
{
    return Kiv::Gameplay::componentAs<CActor>(selection.actorAt(index));
}

// The direction of a hit on target from a reference actor by mode: 2 the
// given facing, 3 the default, 0 and 1 from the reference to the target
// (the default without a reference).
Vector3 hitDirection(uint8_t mode, const Vector3& facing, const CActor* reference, const CActor* target)
{
    if (mode == DealDamageParams::kDirectionFacing)
        return facing;
    if (mode == DealDamageParams::kDirectionDefault || !reference)
        return kDefaultDirection;
    // The target is dereferenced unchecked, so callers test it first.
    return directionBetween(reference->getPosition(), target->getPosition());
}

// Shared by the destructors of the four damage blocks. It is no substitute for init, since it
// leaves the final scale none instead of constant 1.0.
void clearKinds(DealDamageParams& record)
{
    record.mAmount.setKind(Kiv::Gameplay::kValueNone);
    record.mMultiplier.setKind(Kiv::Gameplay::kValueNone);
    record.mFinalScale.setKind(Kiv::Gameplay::kValueNone);
}

} // namespace

AB_DealDamage::~AB_DealDamage() { clearKinds(mParams); }

void AB_DealDamage::update(TimelineContext& context) { run(context); }

// Returns how many entries were collected, including those that are not actors or whose hit came
// to nothing, and 0 for a choice outside the valid range.
uint32_t AB_DealDamage::run(TimelineContext& context)
{
    const uint8_t choice = mParams.mTargetChoice;
    if (choice < Kiv::Gameplay::kTargetsSelection || choice > Kiv::Gameplay::kTargetsSource)
        return 0;
    ActorSelection scratch;
    // The returned selection may be scratch itself, so scratch has to live until the loop is done.
    ActorSelection& targets = context.collectTargets(choice, scratch);
    CActor* owner = context.getOwnerActor();
    Kiv::Gameplay::CAbility* ability = context.mpAbility;
    const DamageSource source{owner, ability, ability ? ability->getId() : 0, 1.0f, true};
    const uint8_t mode = mParams.directionMode();
    const Vector3 facing = facingOf(owner);
    // Read once, because it is also the return value; the other blocks ask their selection for its
    // count on each pass.
    const uint32_t count = targets.count();
    for (uint32_t i = 0; i < count; ++i) {
        CActor* target = actorAt(targets, i);
        if (target)
            dealDamage(mParams, context, source, target, hitDirection(mode, facing, owner, target));
    }
    return count;
}

BB_DealDamage::~BB_DealDamage() { clearKinds(mParams); }

int32_t BB_DealDamage::execute(EvalContext& context)
{
    Kiv::Gameplay::CBuff* buff = context.getOwnerBuff();
    CActor* bearer = context.getBearer();
    CActor* caster = buff ? Kiv::Gameplay::findBuffSourceActor(buff) : nullptr;
    // The stack count travels as the source scale and so multiplies the amount after its clamps.
    const float scale = mParams.mTargetChoice && buff ? static_cast<float>(buff->getStackCount()) : 1.0f;
    const DamageSource source{caster, buff, buff ? buff->getId() : 0, scale, true};
    const uint8_t mode = mParams.directionMode();
    if (!mParams.mPerSelection) {
        if (!bearer)
            return 1;
        // Without a caster the bearer's own facing is used whatever the mode. Its angle to the
        // target's facing is then about 0, so an active directional rule applies its full
        // multiplier.
        const Vector3 direction =
            caster ? hitDirection(mode, facingOf(caster), caster, bearer) : facingOf(bearer);
        dealDamage(mParams, context, source, bearer, direction);
        return 1;
    }
    // For a selection the bearer gives the facing and the starting point, while the caster is
    // still the attacker.
    const Vector3 facing = facingOf(bearer);
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* target = actorAt(context.mSelection, i);
        if (target)
            dealDamage(mParams, context, source, target, hitDirection(mode, facing, bearer, target));
    }
    return 1;
}

SB_DealDamage::~SB_DealDamage() { clearKinds(mParams); }

uint32_t SB_DealDamage::execute(ShotContext& context)
{
    Kiv::Gameplay::CShot* shot = context.mpShot;
    CActor* owner = shot ? shot->getOwner() : nullptr;
    // The last field is false only for shots; dealOne hands it to fillDamageTerms as the choice on
    // attacker bonuses.
    const DamageSource source{owner, shot, shot ? shot->getSourceAbilityId() : 0, 1.0f, false};
    const uint8_t bits = mParams.directionMode();
    const Vector3 facing = shot ? normalisedOrUnitX(shot->getDirection()) : kDefaultDirection;
    auto directionTo = [&](uint8_t mode, const Vector3& from, const CActor* target) {
        if (mode == DealDamageParams::kDirectionFacing)
            return facing;
        if (mode == DealDamageParams::kDirectionDefault || !shot)
            return kDefaultDirection;
        // Height is ignored: from (0, 5, 0) to a target at (3, 0, 4) the direction is (0.6, 0,
        // 0.8). A target straight below gets the default direction.
        return directionBetween(ground(from), ground(target->getPosition()));
    };
    if (!mParams.mTargetChoice) {
        CActor* target = context.mpContextActor;
        if (target) {
            // The actor struck is hit from where the shot struck it; without
            // a recorded point, from the shot.
            float point[3] = {};
            ShotBlocks::detonationPoint(context, point);
            const uint8_t mode = bits == 0 ? DealDamageParams::kDirectionFromSourceAlt : bits;
            dealDamage(mParams, context, source, target, directionTo(mode, {point[0], point[1], point[2]}, target));
        }
        return 1;
    }
    const Vector3 from = shot ? shot->getPosition() : Vector3::kZero;
    // Mode 0, which init leaves, means the shot's own direction for a selection. A builder that
    // wants hits to point away from the shot's position must choose mode 1.
    const uint8_t mode = bits == 0 ? DealDamageParams::kDirectionFacing : bits;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* target = actorAt(context.mSelection, i);
        if (target)
            dealDamage(mParams, context, source, target, directionTo(mode, from, target));
    }
    return 1;
}

LB_DealDamage::~LB_DealDamage() { clearKinds(mParams); }

uint32_t LB_DealDamage::execute(LevelLogicRunContext& context)
{
    // The delegate acts as attacker and reference point. If there is none, the attacker is null
    // and all four direction modes come out as the default direction.
    CActor* delegate = context.mpOwner ? Kiv::Gameplay::componentAs<CActor>(context.mpOwner->getDelegate()) : nullptr;
    const DamageSource source{delegate, nullptr, 0, 1.0f, true};
    const uint8_t mode = mParams.directionMode();
    const Vector3 facing = facingOf(delegate);
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* target = actorAt(context.mSelection, i);
        if (target)
            dealDamage(mParams, context, source, target, hitDirection(mode, facing, delegate, target));
    }
    return 1;
}

BB_ModifyDamageInstance::~BB_ModifyDamageInstance() { mParams.mValue.setKind(Kiv::Gameplay::kValueNone); }

int32_t BB_ModifyDamageInstance::execute(EvalContext& context)
{
    // The damage handlers hand the record being delivered to change in place.
    auto* damage = const_cast<DamageRecord*>(static_cast<const DamageRecord*>(context.mpDamageRecord));
    // With no damage being delivered there is nothing to change, and the block still answers 1.
    if (!damage)
        return 1;
    Kiv::Gameplay::CBuff* buff = context.getOwnerBuff();
    const float factor = mParams.mbScaleByStacks && buff ? static_cast<float>(buff->getStackCount()) : 1.0f;
    // Evaluated without a target. A value of 0.05 on a buff with 4 stacks adds 0.2 when scaling by
    // stacks is on.
    const float value = mParams.mValue.evaluateFloat(context, nullptr) * factor;
    // Each term is added to, not replaced, so several buffs can contribute to one hit. An
    // operation outside 0 to 3 changes nothing.
    switch (mParams.mOperation) {
    case 0:
        damage->mBonus += value;
        break;
    case 1:
        damage->mFlatReduction += value;
        break;
    case 2:
        damage->mPower += value;
        break;
    case 3:
        damage->mReduction += value;
        break;
    default:
        break;
    }
    return 1;
}

} // namespace Kiv::Solvane
