// Zevrakin, the sword fighter: a three-step chain, the dash attack, its
// confirmation buff and the dashing special with the hitbox it carries.
#include "Common/Behaviors/HeroBehaviors/Abilities_Zevrakin.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane::Zevrakin {

namespace G = Kiv::Gameplay;
using namespace AttackStep;
using HeroKit::kDebugEvent;
using HeroKit::kEnemyFlag;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

// Builds a sword fighter's chain, dash attack and special, together with the buff and the attached
// projectile they use, and links them by name during static initialisation. Each builder fills
// parameter structures and then appends them in playing order; sizes, lunge distances,
// destinations and damage are stored as callbacks and computed during play. The chain ability only
// picks a step, and the four steps share one builder driven by a table. The special launches a
// projectile that rides on the hero and deals the damage, while a separate dash element moves the
// hero along the stroke.
constexpr const char* kChain = "Zevrakin_Attack_Chain";
constexpr const char* kSteps[4] = {"Zevrakin_Attack_Chain1", "Zevrakin_Attack_Chain2", "Zevrakin_Attack_Chain3",
                                   "Zevrakin_DashAttack"};
constexpr const char* kPreDashEffect = "Buff_Zevrakin_PreDashAttack_Effect";
constexpr const char* kSelfProjectile = "Zevrakin_Special_SelfProjectile";
constexpr const char* kSpecial = "Zevrakin_Special";

constexpr float kLungeSeconds = 0.2f;
// Handed to dashDistance as the stop factor, so it affects how far from the target point the lunge
// ends, not how long the lunge takes.
constexpr float kStopFactor = 0.6f;
// At speed 60 the 6 units take 0.1 s, inside the 0.2 s that both the wait after the dash and the
// projectile's lifetime allow. The maximum of 8 lies above the distance, so it does not shorten a
// normal stroke.
constexpr float kSpecialDistance = 6.0f;
constexpr float kSpecialSpeed = 60.0f;
constexpr float kSpecialMaximum = 8.0f;
// Below this distance hero and target count as the same point and give no usable direction.
constexpr float kCoincide = 0.01f;

// The values index kSteps, kSpecs, kStepSizes, kStepAnimations and kStepEffects, so a new or moved
// step has to change in all of them alike.
enum Step : uint32_t { kChain1, kChain2, kChain3, kDashAttack };

// What differs between the steps in sound, effect and timing. Differences in element order and
// on-hit effects are handled by the switches in buildStep.
struct StepSpec {
    const char* mpSwing;
    const char* mpPfx;
    // Seconds from the start of the swing to the search for actors.
    float mWindup;
    // Seconds waited after the strike before the locks are lifted.
    float mRecovery;
    const char* mpTracker; // null: none
    float mTrackerSeconds;
};
// Wind-up and recovery add up to 0.4, 0.3, 0.6 and 0.3 s. The third step is the slowest and, as
// the end of the chain, the only one without a tracker.
constexpr StepSpec kSpecs[4] = {
    {"event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Light",
     "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_01/Zevrakin_Attack_01.pfx", 0.2f, 0.2f,
     "Buff_PrimaryComboTracker_1", 0.5f},
    {"event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Light",
     "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_02/Zevrakin_Attack_02.pfx", 0.1f, 0.2f,
     "Buff_PrimaryComboTracker_2", 0.5f},
    {"event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Heavy",
     "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_03/Zevrakin_Attack_03.pfx", 0.3f, 0.3f,
     nullptr, 0.0f},
    {"event:/Combat/VONNELS/ZEV/Combat_Zev_Swing_Light",
     "build://Effects/Characters/Vonnels/Zevrakin/DashAttack/Zev_DashAttack.pfx", 0.1f, 0.2f,
     "Buff_PrimaryComboTracker_1", 0.55f},
};

// The attack effect's size: ATTR_AREA_PRIMARY times the factor (in
// thousandths) over the hero's scale.
template <uint32_t Permille>
G::ValueWord stepSize(G::TimelineContext& context)
{
    // For an area of 3, a factor of 860 and a hero scale of 1.2 the size is 3 x 0.86 / 1.2 = 2.15.
    // Without an owner the area is 0 and the scale 1, so the size is 0 and nothing is divided by
    // zero.
    G::CActor* owner = context.getOwnerActor();
    const float area = owner ? G::getAttributeVector(owner, kAreaPrimary).x : 0.0f;
    return G::ValueWord::ofFloat(effectSize(area, float(Permille) / 1000.0f, owner ? owner->mScale : 1.0f));
}
// The same rule for the special, with ATTR_AREA_SPECIAL and a factor of 1.
G::ValueWord specialSize(G::TimelineContext& context)
{
    G::CActor* owner = context.getOwnerActor();
    const float area = owner ? G::getAttributeVector(owner, kAreaSpecial).x : 0.0f;
    return G::ValueWord::ofFloat(effectSize(area, 1.0f, owner ? owner->mScale : 1.0f));
}
using SizeFn = G::ValueWord (*)(G::TimelineContext&);
// In Step order. The dash attack's effect is drawn slightly larger than the area, the chain's
// slightly smaller.
constexpr SizeFn kStepSizes[4] = {&stepSize<860>, &stepSize<860>, &stepSize<820>, &stepSize<1050>};

// Wraps the function and not its result, so the size follows the hero's area and scale at the
// moment the effect is played.
G::TypedValue32 valueOf(SizeFn function)
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// The game mode is the hub or one of the hub-like kinds.
class HubLikeMode : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    // Declaring this overload would hide the base class's others, which the using line above keeps
    // visible. The context is ignored because the answer depends on the game mode alone.
    bool evaluate(G::TimelineContext&) override { return GameModeHelpers::isArenaKind(); }
};

template <class T>
T* inArena()
{
    // Placement new in the current scratch arena: callers get null when there is no room, and must
    // not delete the result, because the arena owns the memory.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(T), alignof(T));
    return memory ? new (memory) T() : nullptr;
}

// A buff on the owner (target 2). With cancelAtEnd the applied buff is tracked by the ability;
// without it the buff has to end by its duration or by its own handlers, as the confirmation buff
// does.
G::ApplyBuffParams ownerBuff(const char* name, float seconds, bool cancelAtEnd)
{
    G::ApplyBuffParams params(name);
    params.mDuration = G::makeFloatValue(seconds);
    params.mTarget = 2;
    params.mbTrackApplied = cancelAtEnd ? 1 : 0;
    return params;
}

G::SoundParams sound(const char* path)
{
    G::SoundParams params;
    params.setFMODEventPath(path);
    return params;
}

// The chain steps and the dash attack, in the orders their table gives.
void buildStep(G::CAbility* ability, Step step)
{
    // The structures below are locals and the element records hold their addresses, so they must
    // be complete and still in scope when the append calls at the end run.
    const StepSpec& spec = kSpecs[step];
    G::LockAbilitiesElementParams lock{1};
    G::LockMovementElementParams lockMove{1, 0};
    G::ApplyBuffParams trigger = ownerBuff("Buff_AbilityEffect_PrimaryAttackTrigger", -1.0f, true);
    G::ApplyBuffParams engaged = ownerBuff("Buff_Engaged", -1.0f, true);
    G::ApplyBuffParams exclusive = ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true);
    G::FacingParams aim;
    aim.setOptionB();
    // Only the third step and the dash attack append this buff. The dash attack's is untracked, so
    // it can outlast the ability until the next primary attack cancels it.
    G::ApplyBuffParams extra = step == kChain3 ? ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true)
                                               : ownerBuff(kPreDashEffect, -1.0f, false);
    G::PlayAnimationParams animation;
    animation.init(kStepAnimations[step]);
    G::SoundParams swing = sound(spec.mpSwing);
    G::SoundParams extraSound = sound(kDebugEvent);
    G::PfxParams pfx;
    // The scale is a callback, and the handle variable set next carries the id by which the pause
    // and the release find this effect.
    pfx.setPath(spec.mpPfx).setAttachOrigin().setFollow(true).setScale(valueOf(kStepSizes[step]));
    pfx.setHandleVariable(kStepEffects[step]);
    G::DashParams lunge;
    G::TypedValue32 lungeDistance;
    lungeDistance.setCallback(&zevrakinLunge);
    // Direction and distance both come from callbacks, so the lunge aims at the target point as it
    // is when the element starts.
    lunge.setDirectionCallback(&aimDirectionToTargetPoint, lungeDistance).setDuration(kLungeSeconds);
    // Mind the double negative: false for skipping leaves the wall check on, while the lunge is
    // not held to the navigation mesh.
    lunge.setFollowNavMesh(false).setSkipWallCheck(false);
    G::ValueSource windup;
    windup.setValue(G::makeFloatValue(spec.mWindup));
    G::SelectActorsParams area1;
    // The dash attack searches a cone half as wide as the chain's, 22.5 degrees in place of 45.
    area1.setCircleFilter(step == kDashAttack ? &zevrakinDashCone : &zevrakinAimedCone, kEnemyFlag);
    G::SelectActorsParams area2;
    // Added to the same selection as the cone, to catch actors close in front of the hero.
    area2.setCircleFilter(&zevrakinFrontCircle, kEnemyFlag);

    // The on-hit list.
    G::AbilityIfParams onHit;
    // The condition compares the number of selected actors with 0. If the arena has no room, the
    // pointer stays null and is stored as such.
    auto* anyHit = inArena<G::SelectionCountCondition>();
    if (anyHit) {
        anyHit->mA = G::makeIntValue(0);
        anyHit->mOp = 0;
    }
    onHit.mpCondition = anyHit;
    G::SoundParams hitSound = sound(kDebugEvent);
    // Aimed at target 1 and not at the owner's 2, and pushed along the hero's facing, so everyone
    // hit moves the same way. The third step and the dash attack are the ones that append it.
    G::ApplyBuffParams knockback("Buff_Knockback_Marker");
    knockback.mDuration = G::makeFloatValue(1.0f);
    knockback.mTarget = 1;
    knockback.mIntParam1 = G::makeIntValue(step == kDashAttack ? 2 : 0);
    knockback.mpfnAdjustValues = &ownerFacingDirection;
    DealDamageParams damage;
    damage.init();
    G::TypedValue32 amount;
    // The third step reads its own attribute, so the end of the chain can be tuned apart from the
    // other attacks. Against the plain 0x2001, its flags add 0x80 and the dash attack's add 0x02.
    amount.setCallback(step == kChain3 ? &attributeDamage<kAttackChainEnd> : &attributeDamage<kAttackPrimary>);
    damage.setAmount(amount).setDamageFlags(step == kChain3 ? 0x2081 : (step == kDashAttack ? 0x2003 : 0x2001));
    damage.mTargetChoice = 1;
    G::ShakeCameraParams shake;
    fillShake(shake, step == kChain3 ? 1 : 0, true);
    // The freeze and the effect pause have the same length, so animation and effect resume
    // together. Only the first step appends them.
    G::LockAnimationsParams freeze{0.15f, 0, 1};
    G::PausePfxParams pause{0.15f, kStepEffects[step], 0};
    // The order inside each list matters: where there is knockback, it is applied before the
    // damage.
    switch (step) {
    case kChain1:
        appendOnHitElements(onHit, ElementRecord{kDealDamage, &damage}, ElementRecord{kShakeCamera, &shake},
                            ElementRecord{kFreezeAnimation, &freeze}, ElementRecord{kPausePfx, &pause});
        break;
    case kChain2:
        appendOnHitElements(onHit, ElementRecord{kSound3D, &hitSound}, ElementRecord{kDealDamage, &damage},
                            ElementRecord{kShakeCamera, &shake});
        break;
    case kChain3:
    case kDashAttack:
        appendOnHitElements(onHit, ElementRecord{kSound3D, &hitSound}, ElementRecord{kApplyBuff, &knockback},
                            ElementRecord{kDealDamage, &damage}, ElementRecord{kShakeCamera, &shake});
        break;
    }

    G::ValueSource recovery;
    recovery.setValue(G::makeFloatValue(spec.mRecovery));
    G::AttachPfxParams release{kStepEffects[step], 0};
    // The third step has no tracker, so an empty name stands in for the null pointer; its branch
    // below does not append this element.
    G::ApplyBuffParams tracker = ownerBuff(spec.mpTracker ? spec.mpTracker : "", spec.mTrackerSeconds, false);
    G::LockAbilitiesElementParams unlock{0};
    G::LockMovementElementParams unlockMove{0, 0};

    // The opening all four steps share: locks first, then the buffs that mark the attack, then the
    // turn toward the aim, so that what follows starts from the new facing.
    G::Timeline& list = ability->mTimeline;
    appendTimelineElements(list, ElementRecord{kLockAbilities, &lock}, ElementRecord{kLockMovement, &lockMove},
                           ElementRecord{kApplyBuff, &trigger}, ElementRecord{kApplyBuff, &engaged},
                           ElementRecord{kApplyBuff, &exclusive}, ElementRecord{kSetFacingDirection, &aim});
    // The orders differ on purpose-built points: the third step releases its effect before the
    // recovery and the others after it, and the dash attack has no lunge element, plays its swing
    // sound after the wind-up and does not clear its selection.
    switch (step) {
    case kChain1:
    case kChain2:
        appendTimelineElements(list, ElementRecord{kPlayAnimation, &animation}, ElementRecord{kSound3D, &swing},
                               ElementRecord{kSound3D, &extraSound}, ElementRecord{kPlayPfx, &pfx},
                               ElementRecord{kDash, &lunge}, ElementRecord{kTime, &windup},
                               ElementRecord{kSelectActorsFromFilter, &area1},
                               ElementRecord{kSelectActorsFromFilter, &area2}, ElementRecord{kIf, &onHit},
                               ElementRecord{kClearSelection, nullptr}, ElementRecord{kTime, &recovery},
                               ElementRecord{kAttachPfx, &release}, ElementRecord{kApplyBuff, &tracker},
                               ElementRecord{kLockAbilities, &unlock}, ElementRecord{kLockMovement, &unlockMove});
        break;
    case kChain3:
        appendTimelineElements(list, ElementRecord{kApplyBuff, &extra}, ElementRecord{kPlayAnimation, &animation},
                               ElementRecord{kSound3D, &swing}, ElementRecord{kSound3D, &extraSound},
                               ElementRecord{kPlayPfx, &pfx}, ElementRecord{kDash, &lunge},
                               ElementRecord{kTime, &windup}, ElementRecord{kSelectActorsFromFilter, &area1},
                               ElementRecord{kSelectActorsFromFilter, &area2}, ElementRecord{kIf, &onHit},
                               ElementRecord{kClearSelection, nullptr}, ElementRecord{kAttachPfx, &release},
                               ElementRecord{kTime, &recovery}, ElementRecord{kLockAbilities, &unlock},
                               ElementRecord{kLockMovement, &unlockMove});
        break;
    case kDashAttack:
        appendTimelineElements(
            list, ElementRecord{kApplyBuff, &extra}, ElementRecord{kPlayAnimation, &animation},
            ElementRecord{kPlayPfx, &pfx}, ElementRecord{kTime, &windup}, ElementRecord{kSound3D, &swing},
            ElementRecord{kSound3D, &extraSound}, ElementRecord{kSelectActorsFromFilter, &area1},
            ElementRecord{kSelectActorsFromFilter, &area2}, ElementRecord{kIf, &onHit}, ElementRecord{kTime, &recovery},
            ElementRecord{kAttachPfx, &release}, ElementRecord{kApplyBuff, &tracker},
            ElementRecord{kLockAbilities, &unlock}, ElementRecord{kLockMovement, &unlockMove});
        break;
    }
}

void writeStep(G::BehaviorMemory* memory, const char* key, const char* ability)
{
    // Stores the ability's name hash under the key's hash. With no memory or no slot nothing is
    // written. The slot is an untyped pointer, hence the byte copy.
    const uint32_t value = hashFnv1a(ability);
    if (void* slot = memory ? memory->find(hashFnv1a(key), true) : nullptr)
        std::memcpy(slot, &value, sizeof value);
}

void buildChain(G::CAbility* ability)
{
    if (!ability)
        return;
    // The chain ability has no strike of its own: it keeps the hashes of the four steps in its
    // script memory, and its one timeline element is the callback that plays the next of them.
    AbilityUse::blockPrimaryWhenFacingLocked(ability);
    G::BehaviorMemory* memory = ability->getScriptMemory();
    writeStep(memory, "Chain1", kSteps[kChain1]);
    writeStep(memory, "Chain2", kSteps[kChain2]);
    writeStep(memory, "Chain3", kSteps[kChain3]);
    writeStep(memory, "DashAttack", kSteps[kDashAttack]);
    G::TimelineCallbackParams select{&HeroAbilities::playNextComboStep};
    appendTimelineElements(ability->mTimeline, ElementRecord{kCallback, &select});
}

// One handler shows the effect when the buff is applied, the other removes the buff when a primary
// ability starts. The second is needed because the dash attack applies this buff with neither a
// time limit nor tracking.
void buildPreDashEffect(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    G::PfxParams pfx;
    pfx.setPath("build://Effects/CombatCommon/Abilities/DashAttackConfirm/DashAttackConfirm.pfx").setJoint("Chest");
    pfx.setFollow(true).setParentToActor(false).setColorFloat(0.0f, 0.4f, 1.0f);
    add(handler(buff, G::OnApplyTrigger()), "BB_PlayPfx", &pfx);
    add(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("primary"))), "BB_CancelThisBuff", nullptr);
}

void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    // Set on the ability before the timeline, as it concerns whether the special may start at all.
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    G::LockAbilitiesElementParams lock{1};
    G::LockMovementElementParams lockMove{1, 0};
    G::ApplyBuffParams trigger = ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true);
    G::ApplyBuffParams exclusive = ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true);
    // Intangibility and invulnerability are tracked, so they cover the wind-up and the stroke and
    // are not cut off by a fixed time. Each carries a hash of a different name in its fourth
    // parameter.
    G::ApplyBuffParams intangible = ownerBuff("Buff_Intangibility", -1.0f, true);
    intangible.mIntParam4 = G::makeIntValue(int32_t(hashFnv1a("Zevrakin_Special_Intangibility")));
    G::ApplyBuffParams invulnerable = ownerBuff("Buff_Invulnerability", -1.0f, true);
    invulnerable.mIntParam4 = G::makeIntValue(int32_t(hashFnv1a(kSpecial)));
    // The 0.3 s equal the wind-up, so this buff runs out about when the stroke begins.
    G::ApplyBuffParams refund = ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.3f, false);
    G::PlayAnimationParams animation;
    animation.init(hashFnv1a(kSpecial));
    G::SoundParams stroke = sound("event:/Combat/VONNELS/ZEV/Combat_Zev_DashSpecial");
    G::PfxParams pfx;
    pfx.setPath("build://Effects/Characters/Vonnels/Zevrakin/Specials/Zevrakin_Special_01/Zevrakin_Special_01.pfx")
        .setAttachOrigin()
        .setFollow(true)
        .setParentToActor(false)
        .setScale(valueOf(&specialSize));
    pfx.setHandleVariable(kSpecialEffect);
    G::ValueSource windup;
    windup.setValue(G::makeFloatValue(0.3f));
    // Sent to the owner after the wind-up, not when the button is pressed; a special broken off
    // during the wind-up sends no start event.
    G::CustomBuffEventParams started;
    started.mEvent = hashFnv1a("OnSpecialStart");
    started.mTarget = 2;
    // With the mastery buff the hero gets the dash marker for 0.8 s as the stroke starts. The
    // marker raises the lunge's maximum, and as 0.2 s go to the stroke, about 0.6 s remain for a
    // following attack to use it.
    G::AbilityIfParams mastery;
    mastery.mpCondition = BuffStackCondition::create(hashFnv1a("Buff_Mastery_Zevrakin_007"), 0, 0);
    G::ApplyBuffParams dashMarker = ownerBuff("Buff_DashMarker", 0.8f, false);
    appendOnHitElements(mastery, ElementRecord{kApplyBuff, &dashMarker});
    G::ApplyBuffParams stance = ownerBuff("Buff_IncreaseStance", -1.0f, true);
    G::FacingParams aim;
    G::SoundParams beep = sound(kDebugEvent);
    // Refers to the projectile by the hash of its name, which has to match the entry in gShots.
    G::ShootProjectileParams shoot(hashFnv1a(kSelfProjectile), hashFnv1a("Shot_Default"));
    shoot.aimTowardAbilityTarget();
    // In the hub-like modes the hero dashes without regard to the navigation mesh; in all others
    // the dash stays on it.
    G::AbilityIfParams dash;
    dash.mpCondition = inArena<HubLikeMode>();
    G::DashParams move;
    // The callback gives the stroke's end; no further offset along the path.
    move.setDestinationCallback(&zevrakinSpecialDestination, 0.0f, false).setSpeed(kSpecialSpeed);
    move.setMaximumDistance(kSpecialMaximum).setSkipWallCheck(false).setWideWallCheck();
    // Copied once everything common is set, so the two dashes differ only in following the mesh. A
    // setting added below this line would reach just one of them.
    G::DashParams clamped = move;
    move.setFollowNavMesh(false);
    clamped.setFollowNavMesh(true);
    // A failed creation leaves its branch empty, and the rest of the special is still built.
    if (G::TimelineElement* free = G::createTimelineElement(kDash, &move))
        dash.mThen.append(free);
    if (G::TimelineElement* onMesh = G::createTimelineElement(kDash, &clamped))
        dash.mElse.append(onMesh);
    G::ValueSource stroke2;
    stroke2.setValue(G::makeFloatValue(0.2f));
    G::AttachPfxParams release{kSpecialEffect, 0};
    G::CustomBuffEventParams ended;
    ended.mEvent = hashFnv1a("OnSpecialEnd");
    ended.mTarget = 2;
    G::LockAbilitiesElementParams unlock{0};
    G::LockMovementElementParams unlockMove{0, 0};

    // The projectile is launched before the dash element, so the hitbox is already on the hero
    // when the movement begins. The waits total 0.5 s, and the locks are lifted last, after the
    // end event.
    appendTimelineElements(
        ability->mTimeline, ElementRecord{kLockAbilities, &lock}, ElementRecord{kLockMovement, &lockMove},
        ElementRecord{kApplyBuff, &trigger}, ElementRecord{kApplyBuff, &exclusive},
        ElementRecord{kApplyBuff, &intangible}, ElementRecord{kApplyBuff, &invulnerable},
        ElementRecord{kApplyBuff, &refund}, ElementRecord{kPlayAnimation, &animation}, ElementRecord{kSound3D, &stroke},
        ElementRecord{kPlayPfx, &pfx}, ElementRecord{kTime, &windup}, ElementRecord{kCustomBuffEvent, &started},
        ElementRecord{kIf, &mastery}, ElementRecord{kApplyBuff, &stance}, ElementRecord{kSetFacingDirection, &aim},
        ElementRecord{kSound3D, &beep}, ElementRecord{kShootProjectile, &shoot}, ElementRecord{kIf, &dash},
        ElementRecord{kTime, &stroke2}, ElementRecord{kAttachPfx, &release}, ElementRecord{kCustomBuffEvent, &ended},
        ElementRecord{kLockAbilities, &unlock}, ElementRecord{kLockMovement, &unlockMove});
}

void appendShotBlock(G::ShotTrigger* trigger, const char* name, const void* params)
{
    // If the registry creates no block for the name, the trigger simply goes without it.
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, params))
        trigger->mBlocks.append(block);
}

void buildSelfProjectile(G::CShot* shot, void*)
{
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    // Without an owner there is nothing to ride on and no area to read, so motion, heading and
    // radius are skipped; the lifetime and both triggers are set either way.
    if (owner) {
        // Fixes the shot to the hero's body centre, so the hitbox sweeps along the stroke without
        // a speed of its own.
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
        const Vector3 facing = owner->getForward();
        shot->setGroundHeading(facing.x, facing.z);
        // The hitbox scales with the hero's special area as it is at launch; a later change does
        // not reach a shot in flight.
        shot->setRadiusScale(G::getAttributeVector(owner, kAreaSpecial).x);
    }
    // Matches the wait after the dash in buildSpecial, so the hitbox goes when the stroke is over.
    // Lengthening one without the other would part them.
    shot->setLifetime(0.2f);

    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        // The owner is excluded because the shot sits inside the hero's own body, and clearing
        // mbSameTeam leaves allies out.
        G::ShotTrigger::bindComponent(hit, shot, 0);
        G::ShotTrigger::excludeOwner(hit);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        G::SoundParams beep = sound(kDebugEvent);
        appendShotBlock(hit, "SB_Sound3D", &beep);
        DealDamageParams damage;
        damage.initClearingBothChoices();
        G::TypedValue32 amount;
        // The amount is computed from the shot's context at the moment of a hit, not when the shot
        // is built.
        amount.setCallback(&zevrakinSpecialDamage);
        damage.setAmount(amount).setDamageFlags(0x2004);
        appendShotBlock(hit, "SB_DealDamage", &damage);
    }
    // The end of the lifetime is what detonates the shot; the hit trigger has no such block, so
    // one hit does not end the sweep.
    if (auto* expire = inShotArena<G::ShotTrigger_Expire>(shot)) {
        shot->addTrigger(expire);
        ShotDetonateParams detonate;
        appendShotBlock(expire, "SB_Detonate", &detonate);
    }
}

// The Step value is a template argument, so each entry has its own builder function and needs no
// data at run time.
G::AbilityDefinitionRecord gAbilities[] = {
    {kChain, &abilityThunk<&buildChain>, nullptr},
    {kSteps[kChain1], &abilityThunk<&stepBuilder<&buildStep, kChain1>>, nullptr},
    {kSteps[kChain2], &abilityThunk<&stepBuilder<&buildStep, kChain2>>, nullptr},
    {kSteps[kChain3], &abilityThunk<&stepBuilder<&buildStep, kChain3>>, nullptr},
    {kSteps[kDashAttack], &abilityThunk<&stepBuilder<&buildStep, kDashAttack>>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {{kPreDashEffect, &buffThunk<&buildPreDashEffect>, nullptr}};
G::ShotDefinitionRecord gShots[] = {{kSelfProjectile, &shotThunk<&buildSelfProjectile>, nullptr}};
// Kept in a table of its own, which is linked last, after the projectile the special launches.
G::AbilityDefinitionRecord gSpecials[] = {{kSpecial, &abilityThunk<&buildSpecial>, nullptr}};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Its constructor does the linking at start-up. It has to stay below the tables and the flag,
// which are initialised in the order written.
const Linker gLinker;

} // namespace

float lungeMaximum(G::CActor* hero)
{
    // The longest lunge allowed, which depends on the dash marker that the mastery branch of the
    // special can apply.
    return HeroKit::dashMarkerMaximum(hero);
}

G::ValueWord zevrakinLunge(G::TimelineContext& context)
{
    // Evaluated when the lunge element starts, so a dash marker gained or lost since the ability
    // was built counts.
    return G::ValueWord::ofFloat(
        HeroAbilities::dashDistance(context, lungeMaximum(context.getOwnerActor()), kStopFactor));
}

void zevrakinAimedCone(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* hero = filterOwner(context);
    // Without a hero the radius is 0, which leaves the attribute unread.
    configureCone(query, hero, 45.0f, hero ? G::getAttributeVector(hero, kAreaPrimary).x : 0.0f);
}

void zevrakinDashCone(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* hero = filterOwner(context);
    configureCone(query, hero, 22.5f, hero ? G::getAttributeVector(hero, kAreaPrimary).x : 0.0f);
}

void zevrakinFrontCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // Fixed numbers: unlike the cones, this circle does not grow with ATTR_AREA_PRIMARY.
    configureCircleAhead(query, filterOwner(context), 1.2f, 1.7f);
}

Vector3 specialDestination(const Vector3& hero, const Vector3& target)
{
    // The stroke is 6 long however far the target is. From the origin toward (3, 0, 4) the length
    // is 5 and the direction (0.6, 0, 0.8), so it ends at (3.6, 0, 4.8), past the target; a target
    // 10 away is left 4 short. Height counts too.
    const Vector3 d{target.x - hero.x, target.y - hero.y, target.z - hero.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The fixed axis avoids a division by almost zero when the target point lies on the hero, and
    // still gives a full stroke.
    const Vector3 unit = length < kCoincide ? Vector3::kUnitX : Vector3{d.x / length, d.y / length, d.z / length};
    return {hero.x + unit.x * kSpecialDistance, hero.y + unit.y * kSpecialDistance, hero.z + unit.z * kSpecialDistance};
}

void zevrakinSpecialDestination(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    G::TimelineContext* ability = context.ability();
    // The actor passed in takes precedence over the ability's owner.
    G::CActor* hero = actor ? actor : (ability ? ability->getOwnerActor() : nullptr);
    if (!hero || !ability || !ability->mpAbility) {
        // Without an ability there is no target point, so the hero's own position is returned and
        // the dash goes nowhere; without a hero it is the origin. The output is written on every
        // path.
        out = hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    out = specialDestination(hero->getPosition(), ability->mpAbility->getTargetPosition());
}

float specialDamage(G::CActor* owner)
{
    // Without an owner the damage is 1. Otherwise the fraction is dropped, so an attribute of 87.9
    // deals 87.
    if (!owner)
        return 1.0f;
    return std::trunc(G::getAttributeVector(owner, kAttackSpecial).x);
}

G::ValueWord zevrakinSpecialDamage(G::ShotContext& context)
{
    // A context without a shot is passed on as a missing owner and so also gives 1.
    return G::ValueWord::ofFloat(specialDamage(context.mpShot ? context.mpShot->getOwner() : nullptr));
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking, so a nested or repeated call returns without linking the tables
    // twice.
    gbLinked = true;
    GameStatics::initialize();
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gSpecials));
}

} // namespace Kiv::Solvane::Zevrakin
