/*
 * Supplies the shared parts from which hero abilities are put together: a chainable step list,
 * buff and effect records, hit areas, lunge distances and the combo chain's set-up. The step
 * list's methods fill a record and pass it to element(), which appends at once, so the order of
 * calls is the order of the timeline. Values that depend on the hero are stored as callbacks and
 * worked out when the ability runs, not when it is built. The chain works through the ability's
 * script memory: buildChain stores the hashed step names there and appends the callback that plays
 * the next step.
 */
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/HeroAbilities.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane::HeroKit {

namespace G = Kiv::Gameplay;
using namespace AttackStep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr float kMinSquared = 0.0001f;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr uint32_t kDashMarker = hashFnv1a("Buff_DashMarker");

} // namespace

// Target 2 is used for the hero's own buffs and events, while knockback() uses 1. With cancelAtEnd
// the applied buff is tracked, as the standard buffs ask; tracker() leaves that off and gives a
// duration instead.
G::ApplyBuffParams ownerBuff(const char* name, float seconds, bool cancelAtEnd)
{
    G::ApplyBuffParams params(name);
    params.mDuration = G::makeFloatValue(seconds);
    params.mTarget = 2;
    params.mbTrackApplied = cancelAtEnd ? 1 : 0;
    return params;
}

G::ApplyBuffParams knockback(int32_t level, KnockbackFn direction)
{
    G::ApplyBuffParams params("Buff_Knockback_Marker");
    params.mDuration = G::makeFloatValue(1.0f);
    params.mTarget = 1;
    params.mIntParam1 = G::makeIntValue(level);
    // The level is fixed at build time, but the direction is left to this callback.
    // ownerFacingDirection pushes along the hero's facing; directionAwayFromOwner pushes each
    // target outward from the hero.
    params.mpfnAdjustValues = direction;
    return params;
}

// ---- step list -----------------------------------------------------------

StepList& StepList::element(uint32_t key, const void* record)
{
    // The record usually lives on the calling method's stack, so the element has to take what it
    // needs from it before this call returns. The count is not passed on: a key without a
    // registered element leaves the list as it was.
    appendTimelineElements(mList, ElementRecord{key, record});
    return *this;
}

StepList& StepList::lock()
{
    G::LockAbilitiesElementParams abilities{1};
    G::LockMovementElementParams movement{1, 0};
    return element(kLockAbilities, &abilities).element(kLockMovement, &movement);
}

StepList& StepList::unlock()
{
    G::LockAbilitiesElementParams abilities{0};
    G::LockMovementElementParams movement{0, 0};
    return element(kLockAbilities, &abilities).element(kLockMovement, &movement);
}

// The same two records as unlock() in the opposite order, for steps in which the movement release
// has to stand before the ability release in the timeline.
StepList& StepList::unlockMovementFirst()
{
    G::LockAbilitiesElementParams abilities{0};
    G::LockMovementElementParams movement{0, 0};
    return element(kLockMovement, &movement).element(kLockAbilities, &abilities);
}

StepList& StepList::standardBuffsAndAim()
{
    // All three buffs are tracked, and they are appended before the aim element, so they precede
    // it in the timeline.
    apply(ownerBuff("Buff_AbilityEffect_PrimaryAttackTrigger", -1.0f, true));
    apply(ownerBuff("Buff_Engaged", -1.0f, true));
    apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true));
    return aimStandard();
}

StepList& StepList::apply(const G::ApplyBuffParams& record) { return element(kApplyBuff, &record); }

StepList& StepList::aim(const G::FacingParams& record) { return element(kSetFacingDirection, &record); }

StepList& StepList::aimStandard()
{
    G::FacingParams aim;
    aim.setOptionB();
    return element(kSetFacingDirection, &aim);
}

StepList& StepList::animation(uint32_t id)
{
    G::PlayAnimationParams record;
    record.init(id);
    return element(kPlayAnimation, &record);
}

StepList& StepList::sound(const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    return element(kSound3D, &record);
}

StepList& StepList::pfx(const G::PfxParams& record) { return element(kPlayPfx, &record); }

StepList& StepList::lunge(ValueFn distance, float seconds)
{
    G::DashParams record;
    // The distance is wrapped as a callback, so the buffs and target point at the moment of the
    // dash decide it. lungeFixed() differs only in taking a constant; both take their direction
    // from the target point.
    record.setDirectionCallback(&aimDirectionToTargetPoint, callbackValue(distance)).setDuration(seconds);
    record.setFollowNavMesh(false).setSkipWallCheck(false);
    return element(kDash, &record);
}

StepList& StepList::lungeFixed(float distance, float seconds)
{
    G::DashParams record;
    record.setDirectionCallback(&aimDirectionToTargetPoint, distance).setDuration(seconds);
    record.setFollowNavMesh(false).setSkipWallCheck(false);
    return element(kDash, &record);
}

StepList& StepList::wait(float seconds)
{
    G::ValueSource record;
    record.setValue(G::makeFloatValue(seconds));
    return element(kTime, &record);
}

StepList& StepList::select(FilterFn filter, uint64_t requiredFlags)
{
    G::SelectActorsParams record;
    record.setCircleFilter(filter, requiredFlags);
    return element(kSelectActorsFromFilter, &record);
}

StepList& StepList::debugShape(FilterFn)
{
    // Draws nothing here: the element only looks the hero up.
    G::DebugShapeParams record;
    return element(G::AB_DrawDebugShape::kHash, &record);
}

StepList& StepList::branch(G::AbilityIfParams& record) { return element(kIf, &record); }

StepList& StepList::clearSelection() { return element(kClearSelection, nullptr); }

StepList& StepList::release(uint32_t effectId)
{
    G::AttachPfxParams record{effectId, 0};
    return element(kAttachPfx, &record);
}

StepList& StepList::tracker(const char* name, float seconds) { return apply(ownerBuff(name, seconds, false)); }

StepList& StepList::ownerEvent(const char* name)
{
    G::CustomBuffEventParams record;
    record.mEvent = hashFnv1a(name);
    record.mTarget = 2;
    return element(kCustomBuffEvent, &record);
}

StepList& StepList::damage(ValueFn amount, uint64_t flags)
{
    DealDamageParams record;
    // The record is initialised first so that the amount, flags and target choice set below are
    // the ones that stand.
    record.init();
    record.setAmount(callbackValue(amount)).setDamageFlags(flags);
    record.mTargetChoice = 1;
    return element(kDealDamage, &record);
}

StepList& StepList::shake(uint32_t tier)
{
    G::ShakeCameraParams record;
    fillShake(record, tier, true);
    return element(kShakeCamera, &record);
}

StepList& StepList::freeze(float seconds)
{
    G::LockAnimationsParams record{seconds, 0, 1};
    return element(kFreezeAnimation, &record);
}

StepList& StepList::pausePfx(float seconds, uint32_t effectId)
{
    G::PausePfxParams record{seconds, effectId, 0};
    return element(kPausePfx, &record);
}

// Prepares the condition of an on-hit branch, which compares the number of selected actors with 0.
// The usual order is select(), then branch() with this record after appendOnHitElements has filled
// its then-list; without an earlier selection there is nothing for the condition to count. The
// condition is placed in the current scratch arena, so this belongs in the definition build, while
// that arena is open. If the allocation fails, the condition is left null.
void initOnHit(G::AbilityIfParams& record)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::SelectionCountCondition),
                                             alignof(G::SelectionCountCondition));
    auto* anyHit = memory ? new (memory) G::SelectionCountCondition() : nullptr;
    if (anyHit) {
        anyHit->mA = G::makeIntValue(0);
        anyHit->mOp = 0;
    }
    record.mpCondition = anyHit;
}

// ---- values --------------------------------------------------------------

float ownerEffectSize(G::TimelineContext& context, uint32_t attribute, float factor)
{
    G::CActor* owner = context.getOwnerActor();
    const float area = owner ? G::getAttributeVector(owner, attribute).x : 0.0f;
    // Without an owner the area is 0 and the scale 1, so the size is 0. With area 4, factor 0.5
    // and scale 2 it is 2 / 2 = 1.
    return effectSize(area, factor, owner ? owner->mScale : 1.0f);
}

G::TypedValue32 callbackValue(ValueFn function)
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

Vector3 unitFacing(const G::CActor* hero)
{
    if (!hero)
        return Vector3::kUnitX;
    const Vector3 f = hero->getForward();
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    // Written as a negation so that a NaN length also ends in the default +x, since any comparison
    // with NaN is false.
    if (!(squared >= kMinSquared) || length < kEpsilon)
        return Vector3::kUnitX;
    return {f.x / length, 0.0f, f.z / length};
}

// Unlike aimDirection, this lets the caller choose the fallback and accepts far smaller distances:
// points 0.005 apart on x still give a real direction here, whereas aimDirection answers its
// default.
Vector3 groundDirectionOr(const Vector3& hero, const Vector3& point, const Vector3& fallback)
{
    const float x = point.x - hero.x;
    const float y = point.y - hero.y;
    const float z = point.z - hero.z;
    if (std::fabs(x) < kEpsilon && std::fabs(y) < kEpsilon && std::fabs(z) < kEpsilon)
        return fallback;
    const float ground = std::sqrt(x * x + z * z);
    // Reached when the point lies straight above or below the hero: the heights differ, but there
    // is no ground direction to normalise.
    if (ground < kEpsilon)
        return fallback;
    return {x / ground, 0.0f, z / ground};
}

// Builds the query from the area's settings, where 0 switches a part off: no mAhead keeps the
// circle centred on the hero, no mHalfAngle keeps it a full circle, and no mBodyShare leaves the
// body rule untouched. Without a hero the radius becomes 0 and nothing else is set, since the
// later calls need the hero's position and facing.
void configureArea(G::ActorQuery& query, G::CActor* hero, const Vector3* target, const Area& area)
{
    if (!hero) {
        query.setRadius(0.0f);
        return;
    }
    query.setTeamRelations(false, true, false, hero);
    query.setCircle(hero->getPosition(), area.mRadius);
    const Vector3 facing = unitFacing(hero);
    if (area.mAhead != 0.0f)
        query.setCenterInFront(hero, area.mAhead);
    if (area.mHalfAngle > 0.0f) {
        query.setConeAngle(area.mHalfAngle);
        // The direction is measured from the hero's position, even when the centre was moved
        // ahead. A hero at (0, 0, 0) with a target at (0, 0, 5) aims along (0, 0, 1); a target on
        // the hero itself gives the facing.
        const Vector3 d = area.mbTowardTarget && target ? groundDirectionOr(hero->getPosition(), *target, facing)
                                                        : facing;
        query.setConeDirection(d.x, d.z);
    }
    if (area.mBodyShare > 0.0f)
        query.setUseBodyRadius(true, area.mBodyShare);
}

void configureArea(G::BlockContextRef context, G::ActorQuery& query, const Area& area)
{
    G::TimelineContext* ability = context.ability();
    G::CActor* hero = ability ? ability->getOwnerActor() : nullptr;
    // Stays null when no ability is running, and the cone then uses the hero's facing. The pointer
    // refers to the ability's own target position and is used only during the call below.
    const Vector3* target = ability && ability->mpAbility ? &ability->mpAbility->getTargetPosition() : nullptr;
    configureArea(query, hero, target, area);
}

float filterAttribute(G::BlockContextRef context, uint32_t attribute)
{
    G::CActor* hero = filterOwner(context);
    return hero ? G::getAttributeVector(hero, attribute).x : 0.0f;
}

bool carries(const G::CActor* actor, uint32_t buffHash)
{
    // The cast is needed because findBuffSet takes a non-const actor; the set is only read here. A
    // missing actor or buff set counts as not carrying the buff.
    const G::CBuffSet* buffs = actor ? G::findBuffSet(const_cast<G::CActor*>(actor)) : nullptr;
    return buffs && buffs->getStacks(buffHash) > 0;
}

float dashMarkerMaximum(const G::CActor* hero) { return carries(hero, kDashMarker) ? 2.5f : 1.5f; }

// The maximum is looked up on each evaluation, so a dash marker gained or lost after the build
// still counts. Without an owner carries() answers false and the maximum is 1.5.
G::ValueWord lungeValue(G::TimelineContext& context, float stop)
{
    return G::ValueWord::ofFloat(
        HeroAbilities::dashDistance(context, dashMarkerMaximum(context.getOwnerActor()), stop));
}

// ---- chain and confirmation ---------------------------------------------

namespace {

// Stores the 32-bit hash of the ability's name under the hashed key. A null name leaves the slot
// unwritten, so a hero with three chain steps can leave mpChain4 null.
void writeStep(G::BehaviorMemory* memory, const char* key, const char* ability)
{
    if (!ability)
        return;
    const uint32_t value = hashFnv1a(ability);
    if (void* slot = memory ? memory->find(hashFnv1a(key), true) : nullptr)
        std::memcpy(slot, &value, sizeof value);
}

} // namespace

void buildChain(G::CAbility* ability, const ChainSteps& steps)
{
    if (!ability)
        return;
    // The step names below are kept only as hashes, so a renamed step ability must be renamed in
    // the hero's ChainSteps too, or the stored value no longer matches it.
    AbilityUse::blockPrimaryWhenFacingLocked(ability);
    G::BehaviorMemory* memory = ability->getScriptMemory();
    writeStep(memory, "Chain1", steps.mpChain1);
    writeStep(memory, "Chain2", steps.mpChain2);
    writeStep(memory, "Chain3", steps.mpChain3);
    writeStep(memory, "Chain4", steps.mpChain4);
    writeStep(memory, "DashAttack", steps.mpDashAttack);
    G::TimelineCallbackParams select{&HeroAbilities::playNextComboStep};
    appendTimelineElements(ability->mTimeline, ElementRecord{kCallback, &select});
}

// Gives a buff its two reactions: applying it plays the confirmation effect in the hero's colour,
// and activating "primary" cancels it, so the confirmation goes once the attack is used. The
// effect follows the chest joint without being parented to the actor.
void buildPreDashEffect(G::CBuff* buff, float r, float g, float b)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    G::PfxParams pfx;
    pfx.setPath("build://Effects/CombatCommon/Abilities/DashAttackConfirm/DashAttackConfirm.pfx").setJoint("Chest");
    pfx.setFollow(true).setParentToActor(false).setColorFloat(r, g, b);
    add(handler(buff, G::OnApplyTrigger()), "BB_PlayPfx", &pfx);
    add(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("primary"))), "BB_CancelThisBuff", nullptr);
}

// Same ground direction as aimDirection, except that the negated test also sends NaN to +x. From
// (1, 0, 1) to (4, 9, 5) the offsets are 3 and 4, giving (0.6, 0, 0.8).
Vector3 awayFrom(const Vector3& from, const Vector3& to)
{
    const float x = to.x - from.x;
    const float z = to.z - from.z;
    const float squared = x * x + z * z;
    const float distance = std::sqrt(squared);
    if (!(squared >= kMinSquared) || distance < kEpsilon)
        return Vector3::kUnitX;
    return {x / distance, 0.0f, z / distance};
}

void directionAwayFromOwner(const G::BlockContextRef& context, G::CActor* target, float (&floats)[3],
                            int32_t (&integers)[2], uint32_t (&)[2])
{
    G::TimelineContext* ability = context.ability();
    G::CActor* owner = ability ? ability->getOwnerActor() : nullptr;
    const Vector3 away =
        owner && target ? awayFrom(owner->getPosition(), target->getPosition()) : Vector3{Vector3::kUnitX};
    // Uses the same slots as ownerFacingDirection, x as raw bits in the second integer and z in
    // the first float, so either function can serve as the knockback direction. The other slots
    // must keep their values.
    std::memcpy(&integers[1], &away.x, sizeof(float));
    floats[0] = away.z;
}

G::PfxParams attackPfx(const char* path, ValueFn size, uint32_t effectId)
{
    G::PfxParams pfx;
    pfx.setPath(path).setAttachOrigin().setFollow(true);
    // A null size callback leaves the record's default scale in place.
    if (size)
        pfx.setScale(callbackValue(size));
    // release() and pausePfx() also take an effect id, so an effect that they are meant to reach
    // needs the same id here.
    pfx.setHandleVariable(effectId);
    return pfx;
}

} // namespace Kiv::Solvane::HeroKit
