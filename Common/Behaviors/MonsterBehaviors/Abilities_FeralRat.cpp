// The feral rat's unit: the bite, the headbutt's pursuit and lunge with the
// lunge's self projectile, and the pursuer buff that speeds the chase.
#include "Common/Behaviors/MonsterBehaviors/Abilities_FeralRat.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::FeralRat {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

using AttackStep::kApplyBuff;
using AttackStep::kCallback;
using AttackStep::kDash;
using AttackStep::kDealDamage;
using AttackStep::kPlayAnimation;
using AttackStep::kSelectActorsFromFilter;
using AttackStep::kSetFacingDirection;
using AttackStep::kShootProjectile;
using AttackStep::kSound3D;
using AttackStep::kTime;
// Element kinds for the shape tables below. A lock kind appears twice in a table, at the start and
// the end; the record at that index decides whether it takes or releases the lock.
constexpr uint32_t kFlash = PresentationKind::kShaderFlash;
constexpr uint32_t kLM = AttackStep::kLockMovement;
constexpr uint32_t kLA = AttackStep::kLockAbilities;
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kDelayUntil = hashFnv1a("AB_DelayUntil");
constexpr uint32_t kQueue = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kCancelBuff = hashFnv1a("AB_CancelBuff");

// Each kind reads the record at the same index in buildMelee's array. Records travel as untyped
// pointers, so a swapped pair still compiles and is then read as the wrong type; change the table
// and the array together.
constexpr uint32_t kMeleeKinds[] = {kLM,   kLA,       kSetFacingDirection, kFlash,    kTime,      kPlayAnimation,
                                    kTime, kDash,     kTime,               kCallback, kSound3D,   kSelectActorsFromFilter,
                                    kSound3D, kDealDamage, kTime,          kLA,       kLM};
// The single wait comes after the shot, the dash and the sound, so those start together and the
// pursuer buff is cancelled once the recovery is over.
constexpr uint32_t kLungeKinds[] = {kLM,      kLA,   kCallback, kPlayAnimation, kShootProjectile, kDash,
                                    kSound3D, kTime, kCancelBuff, kLA,          kLM};
// kAddTarget has to come before kDash: the chase runs to the first selected actor, and this
// element puts the target into the selection. The second facing and the queued lunge wait behind
// kDelayUntil.
constexpr uint32_t kPursueKinds[] = {kLM,        kLA,       kSetFacingDirection, kApplyBuff, kPlayAnimation, kFlash,
                                     kTime,      kPlayAnimation, kApplyBuff,     kAddTarget, kDash,          kDelayUntil,
                                     kSetFacingDirection, kQueue, kLA,           kLM};
// Checks the tables against the counts the header promises. The record arrays in the builders are
// not covered, so a new element needs its record added there as well.
static_assert(std::size(kMeleeKinds) == 17 && std::size(kLungeKinds) == 11 && std::size(kPursueKinds) == 16);

constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
// The unit's two sound constants: the bite's hit and the lunge's.
constexpr const char* kBiteSound = kDebugEvent;
constexpr const char* kLungeSound = kDebugEvent;
constexpr const char* kDashEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Dash/Rat_Dash.pfx";
constexpr uint32_t kShotDefault = 0xb352f3a3;
constexpr uint32_t kMeleeAnimation = 0x79831d9e;    // "attack_melee"
constexpr uint32_t kHeadbuttAnimation = 0x54ffff72; // "headbutt"
constexpr uint32_t kPursueWindupAnimation = 0x2b9ee2a8;
constexpr uint32_t kPursueRunAnimation = 0xa6f67bd9;
constexpr uint32_t kLoopFlag = 1;

// Stores the function and not a number, so the scale is not fixed when the timeline is built.
G::TypedValue32 timeScale()
{
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    return scale;
}

// One record for both ways the buff ends: the lunge cancels it after its recovery, and the buff
// cancels itself when the rat takes damage.
G::CancelBuffParams dropPursuer()
{
    G::CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(kPursuer);
    cancel.mMode = 1;
    cancel.mTarget = 2;
    return cancel;
}

// A dash of `distance` at `speed` times the attack-time scale, pulled in to
// the distance.
G::DashParams scaledDash(G::DashParams::DirectionFn direction, float distance, float speed)
{
    G::DashParams dash;
    dash.setDirectionCallback(direction, distance).setSpeed(speed).setRateScale(timeScale());
    // The distance goes in twice, as the length for the direction callback and as the cap, so the
    // two cannot drift apart.
    dash.setMaximumDistance(distance).setFollowNavMesh(true).setSkipWallCheck(false);
    return dash;
}


// The three tables stay mutable because linkDefinitions takes spans of non-const records. They
// must stand above gLinker, whose constructor reads them: objects in one source file are
// initialised in order of declaration.
G::AbilityDefinitionRecord gAbilities[] = {
    {kMelee, &abilityThunk<&buildMelee>, nullptr},
    {kLunge, &abilityThunk<&buildLunge>, nullptr},
    {kPursue, &abilityThunk<&buildPursue>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {
    {kPursuer, &buffThunk<&buildPursuer>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {kSelfProjectile, &shotThunk<&buildSelfProjectile>, nullptr},
};

// Registers the unit as a side effect of constructing gLinker before main.
struct Linker {
    Linker()
    {
        // Called first because the order in which static objects of different source files are
        // initialised is not fixed, so this unit cannot count on another having done it.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

} // namespace

// Takes a list and records instead of an ability, so the bite's shape can be appended with values
// other than buildMelee's.
uint32_t appendMeleeElements(G::Timeline& list, std::span<const void* const> records)
{
    return appendShape(list, "rat melee", kMeleeKinds, records);
}
uint32_t appendLungeElements(G::Timeline& list, std::span<const void* const> records)
{
    return appendShape(list, "rat lunge", kLungeKinds, records);
}
uint32_t appendPursueElements(G::Timeline& list, std::span<const void* const> records)
{
    return appendShape(list, "rat pursuit", kPursueKinds, records);
}

// Counting the waits at a time scale of 1, the dash starts at 0.4 s (0.2 aim, 0.2 windup), the
// strike follows the zero wait, and the locks are released 0.5 s later. At a scale of 2 these
// waits would double.
void buildMelee(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = facing(true, true, true);
    const G::ShaderFlashParams standard = flash();
    const G::ValueSource aim = scaledWait(0.2f);
    const G::PlayAnimationParams bite = animation(kMeleeAnimation);
    const G::ValueSource windup = scaledWait(0.2f);
    const G::DashParams lunge = scaledDash(&EnemyAbilities::ownerFacingDirection, 1.5f, 5.0f);
    // Zero stays zero under any finite scale, but the slot between dash and strike needs a record:
    // a null one would give the wait its default length.
    const G::ValueSource strikeWait = scaledWait(0.0f);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::SoundParams hitSound = sound(kBiteSound);
    G::SelectActorsParams select;
    G::TypedValue32 reach;
    reach.setCallback(&EnemyScaling::rangeFactor);
    select.setCircleFilter(EnemyQueries::meleeFilter, TargetQuery::kRequiredFlags);
    // The radius is 1.5 times the reach factor, so a factor of 1.2 gives 1.8.
    select.setRadius(1.5f).setRadiusScale(reach);
    const G::SoundParams strikeSound = sound(kDebugEvent);
    DealDamageParams damage;
    // A flat 2.0, not an attribute of the rat; the multiplier callback below does the scaling.
    damage.init().setAmount(G::makeFloatValue(2.0f));
    G::TypedValue32 factor;
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    damage.setMultiplier(factor);
    damage.setDamageFlags(0x2000);
    // Damage goes to whatever the filter selected two elements earlier, so the selection has to
    // stay ahead of it in the table.
    damage.mTargetChoice = G::kTargetsSelection;
    const G::ValueSource recover = scaledWait(0.5f);
    // The array holds addresses of locals, so it has to be appended before this function returns.
    const void* records[] = {&kLockMovement, &kLockAbilities, &turn,       &standard,  &aim,    &bite,
                             &windup,        &lunge,          &strikeWait, &marker,    &hitSound, &select,
                             &strikeSound,   &damage,         &recover,    &kReleaseAbilities, &kUnlockMovement};
    appendMeleeElements(ability->mTimeline, records);
}

// Normally reached through the queue element at the end of buildPursue, which finds it by the hash
// of kLunge. It aims at the ability's target point, where the bite follows the rat's facing.
void buildLunge(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::PlayAnimationParams headbutt = animation(kHeadbuttAnimation);
    // The hash has to match the name in gShots, or the shot's definition is not found.
    G::ShootProjectileParams shoot(hashFnv1a(kSelfProjectile), kShotDefault);
    shoot.aimTowardAbilityTarget();
    // 4.0 at 13.333333 takes 0.3 s at a scale of 1, as does the bite's 1.5 at 5.0.
    const G::DashParams dash = scaledDash(&AttackStep::aimDirectionToTargetPoint, 4.0f, 13.333333f);
    const G::SoundParams lungeSound = sound(kLungeSound);
    const G::ValueSource recover = scaledWait(0.5f);
    // Sits behind the recovery wait, so the buff is still on during the dash unless a hit has
    // removed it earlier.
    const G::CancelBuffParams drop = dropPursuer();
    const void* records[] = {&kLockMovement, &kLockAbilities, &marker,  &headbutt,          &shoot,          &dash,
                             &lungeSound,    &recover,        &drop,    &kReleaseAbilities, &kUnlockMovement};
    appendLungeElements(ability->mTimeline, records);
}

// Winds up for 1.3 s (scaled), then chases until pursuitDone answers true, and hands over to the
// lunge. Both locks are held from the first element until after the lunge is queued.
void buildPursue(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = facing(false, false, false);
    G::ApplyBuffParams engaged("Buff_Engaged");
    engaged.mTarget = G::kTargetsOwner;
    // Tracked, so the timeline takes this buff off when it ends.
    engaged.mbTrackApplied = 1;
    const G::PlayAnimationParams windupPose = animation(kPursueWindupAnimation);
    const G::ShaderFlashParams slow = flash(0.45f);
    const G::ValueSource windup = scaledWait(1.3f);
    const G::PlayAnimationParams run = animation(kPursueRunAnimation, kLoopFlag);
    // Tracking is not requested here, unlike for the buff above: this one has to carry over into
    // the lunge, which drops it.
    G::ApplyBuffParams pursuer(kPursuer);
    pursuer.mTarget = G::kTargetsOwner;
    G::DashParams chase;
    // The destination is an actor, not a direction, so the chase can follow a moving target. The
    // speed is a plain 5.0 without the rate scale that scaledDash sets.
    chase.setDestinationFirstSelected(G::makeFloatValue(kPursuitSpeed));
    chase.setFollowNavMesh(true);
    G::DelayUntilParams until;
    // No time limit is set beside the predicate, so the chase lasts until one of the conditions in
    // pursuitDone holds.
    until.mpfnPredicate = &pursuitDone;
    const G::FacingParams face = facing(false, true, false);
    G::QueueAbilityBlockParams queue;
    // The lunge is queued however the wait ended, also when the target was lost or the rat was
    // stopped; targetPositionOut then supplies the point.
    queue.mAbility = hashFnv1a(kLunge);
    queue.mpfnPosition = &targetPositionOut;
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    // The null entry is the add-target element, which runs on its defaults.
    const void* records[] = {&kLockMovement, &kLockAbilities, &turn,    &engaged, &windupPose,        &slow,
                             &windup,        &run,            &pursuer, nullptr,  &chase,             &until,
                             &face,          &queue,          &kReleaseAbilities, &kUnlockMovement};
    appendPursueElements(ability->mTimeline, records);
}

// The two operations are independent: if one cannot be made, the other is still set up.
void buildPursuer(G::CBuff* buff)
{
    if (G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger())) {
        G::ModifyAttributeParams speed;
        speed.mTargets = 2;
        speed.mMode = G::ModifyAttributeParams::kModeSlot;
        speed.mAttributeIndex = 2;
        speed.mSlot = 1;
        speed.mValue = G::makeFloatValue(0.3f);
        Steps::block(held, G::BB_ModifyAttribute::kHash, &speed);
        G::PfxParams dust;
        dust.setPath(kDashEffect).setAttachOrigin();
        dust.setKillAtEnd(true);
        Steps::block(held, PresentationKind::kBuffPlayPfx, &dust);
    }
    // A hit takes away the speed and the dust but does not end the chase, since pursuitDone does
    // not look at this buff; the lunge still follows.
    if (G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger())) {
        const G::CancelBuffParams drop = dropPursuer();
        Steps::block(hit, G::BB_CancelBuff::kHash, &drop);
    }
}

void buildSelfProjectile(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    // The presentation arrives untyped, so the cast holds only if the caller passes a ShotVisuals.
    // The returned block is not needed, as nothing more is set on it.
    G::ShotBlock* block = ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, true,
                                                     "BackOfBody", nullptr, 1.0f, 0.3f, 4.0f);
    static_cast<void>(block);
}

// Answers true as soon as the chase has nothing left to do. A missing rat, ability or target
// counts as done, because a false here would leave the timeline waiting with both locks held.
bool pursuitDone(G::TimelineContext& context)
{
    G::CActor* rat = context.getOwnerActor();
    if (!rat || !EnemyAbilities::ownerMovementActive(context))
        return true;
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    if (!target)
        return true;
    const Vector3 a = rat->getPosition();
    const Vector3 b = target->getPosition();
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    // Compares squares, which saves the root, and ignores height. An offset of 1.5 and 2.0 gives
    // 6.25, above 4.0, and the chase goes on; 2.0 and 0.0 gives exactly 4.0 and ends it.
    return dx * dx + dz * dz <= kPursuitStopDistance * kPursuitStopDistance;
}

// With neither a running ability nor an actor, the position keeps the value the caller put in, so
// it has to be initialised beforehand.
void targetPositionOut(const G::BlockContextRef& context, G::CActor* actor, Vector3& position)
{
    G::TimelineContext* running = context.ability();
    if (running && running->mpAbility)
        position = running->mpAbility->getTargetPosition();
    else if (actor)
        position = actor->getPosition();
}

// The spans view the static tables above and stay valid for the whole run.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::FeralRat
