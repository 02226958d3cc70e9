// Ulvey Dorsk, the puck thrower: a three-step chain, the dash attack with
// the trigger that arms it and its confirmation buff, and the special's puck
// that ricochets from enemy to enemy through a buff on each hit enemy.
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

namespace Kiv::Solvane::UlveyDorsk {

namespace G = Kiv::Gameplay;
using namespace HeroKit;
using AttackStep::kAreaPrimary;
using AttackStep::kAreaSpecial;
using AttackStep::kAttackChainEnd;
using AttackStep::kAttackPrimary;
using AttackStep::kAttackSpecial;
using AttackStep::ownerFacingDirection;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr const char* kChain = "UlveyDorsk_Attack_Chain";
// The step number indexes this table and the three parallel ones below, kEffects, kAnimations and
// kPaths: 0 to 2 are the chain, 3 is the dash attack. Reordering one table means reordering all
// four, and the template numbers in gAbilities with them.
constexpr const char* kSteps[4] = {"UlveyDorsk_Attack_Chain1", "UlveyDorsk_Attack_Chain2", "UlveyDorsk_Attack_Chain3",
                                   "UlveyDorsk_DashAttack"};
constexpr const char* kTrigger = "UlveyDorsk_DashAttack_Trigger";
constexpr const char* kSpecial = "UlveyDorsk_Special";
constexpr const char* kPreDashEffect = "Buff_UlveyDorsk_PreDashAttack_Effect";
constexpr const char* kRicochet = "Buff_UlveyDorsk_Special_FireRicochetPuck";
// Shifted by one against the puck index: entry 0 is the unnumbered name and puck n sits at entry n
// + 1, which is why puckShotHash adds one. The entries also pair by position with gShots.
constexpr const char* kPuckNames[7] = {"Shot_Puck_Ability",  "Shot_Puck_Ability0", "Shot_Puck_Ability1",
                                       "Shot_Puck_Ability2", "Shot_Puck_Ability3", "Shot_Puck_Ability4",
                                       "Shot_Puck_Ability5"};

// These hashes repeat names that are also spelled out as strings for the definitions and the
// applied buffs. Both spellings have to change together, or the buff is applied under one hash and
// looked up under another.
constexpr uint32_t kPreDashHash = hashFnv1a("Buff_UlveyDorsk_PreDashAttack_Effect");
constexpr uint32_t kFinalStrikeHash = hashFnv1a("Buff_AbilityEffect_FinalStrikeTrigger");
constexpr uint32_t kRicochetHash = hashFnv1a("Buff_UlveyDorsk_Special_FireRicochetPuck");
// The buff the hero carries. The design record that holds its value is hashed from the name with
// the asterisks, so kMastery and kMasteryRecord are different numbers and can't stand in for one
// another.
constexpr uint32_t kMastery = hashFnv1a("Buff_Mastery_UlveyDorsk_006");
constexpr const char* kMasteryName = "*Buff_Mastery_UlveyDorsk_006*";
constexpr uint32_t kMasteryRecord = hashFnv1a(kMasteryName);
constexpr uint32_t kMasteryField = 16;
// Excluded by the four puck searches: the special's narrow and wide ones and the ricochet's target
// and fallback ones. The melee areas don't look at it.
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
// A tag number for definitionHasTag; it is independent of kMasteryField, though both are 16.
constexpr uint32_t kPassThroughTag = 16;

// Keys for the effect handles: a step starts its swing effect under its key, and the hit pause and
// the final release find the effect by that same key.
constexpr uint32_t kEffects[4] = {0xeeafd730, 0xf1afdbe9, 0xf0afda56, 0x4ae00a21};
constexpr uint32_t kAnimations[4] = {0x59513b73, 0x5a513d06, 0x5b513e99, 0xc003eb1d};
constexpr const char* kPaths[4] = {
    "build://Effects/Characters/Vonnels/UlveyDorsk/BasicAttacks/UlveyDorsk_Attack_01/UlveyDorsk_Attack_01.pfx",
    "build://Effects/Characters/Vonnels/UlveyDorsk/BasicAttacks/UlveyDorsk_Attack_02/UlveyDorsk_Attack_02.pfx",
    "build://Effects/Characters/Vonnels/UlveyDorsk/BasicAttacks/UlveyDorsk_Attack_03/UlveyDorsk_Attack_03.pfx",
    "build://Effects/Characters/Vonnels/UlveyDorsk/BasicAttacks/UlveyDorsk_Attack_04/UlveyDorsk_Attack_04.pfx",
};
constexpr const char* kSwingLight =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Basic_Attack_Light_Play";
constexpr const char* kHeavyLeap =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Basic_Attack_Heavy_Leap_Play";
constexpr const char* kHeavyImpact =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Basic_Attack_Heavy_Impact_Play";
constexpr const char* kPuckPlay =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Special_Ability_Projectile_Play";
constexpr const char* kPuckImpact =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Special_Ability_Projectile_Impact";
constexpr const char* kPuckReset =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Special_Ability_Projectile_Param_Reset";
constexpr const char* kPuckIncrement =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Special_Ability_Projectile_Param_Inc";
// Shared by both ricochet searches, which centre it differently: on the hero for the target
// search, on the struck actor for the fallback.
constexpr float kSearchRadius = 15.0f;
constexpr float kHitPause = 0.15f;
// Stand in for the special's damage and size when the puck's owner is null or has no attribute
// set.
constexpr float kNoAttributesDamage = 40.0f;
constexpr float kNoAttributesScale = 1.5f;

// One Warning per distinct value outside the pucks there are.
int32_t clampPuckIndex(int32_t index, const char* what)
{
    if (index >= 0 && index <= kHighestPuck)
        return index;
    // The set outlives the call and is shared by all callers, hence the lock. It is keyed by the
    // number alone, so a value already reported as a ricochet count stays silent as a puck index.
    static std::mutex guard;
    static std::unordered_set<int32_t> reported;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (reported.insert(index).second)
            KIV_LOG(Kiv::Base::kLogWarning, "%s %d names no puck; puck %d is used", what, index,
                    index < 0 ? 0 : kHighestPuck);
    }
    return index < 0 ? 0 : kHighestPuck;
}

bool hasAttributes(G::CActor* actor)
{
    return actor && G::findChildOfType(actor, G::CAttributeSet::sTypeIndex) != nullptr;
}

// ---- steps ------------------------------------------------------------------

// The dash attack's impact: 1.5 ahead of the hero along its facing, at the
// hero's height (the running ability's context).
void dashImpactPoint(void* context, Vector3* point)
{
    if (!context || !point)
        return;
    G::CActor* hero = static_cast<G::TimelineContext*>(context)->getOwnerActor();
    if (!hero)
        return;
    *point = ulveyDorskDashImpactPoint(hero->getPosition(), unitFacing(hero));
}

// Builds one attack in two parts: first the branch that runs on a hit, then the timeline that
// swings, lunges, selects actors and enters that branch. The step must be 0 to 3, since it indexes
// the tables unchecked and the switches take whatever isn't 0 to 2 for the dash attack.
void buildStep(G::CAbility* ability, uint32_t step)
{
    const uint32_t effect = kEffects[step];
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    // The list writes straight into onHit's then-branch, so the branch has to be complete before
    // list.branch(onHit) hands it over further down.
    StepList hit(onHit.mThen);
    const G::ApplyBuffParams push = knockback(0, &ownerFacingDirection);
    switch (step) {
    case 0:
        hit.damage(&scaledAttribute<kAttackPrimary, 1000>, 0x2001).shake(0).freeze(kHitPause);
        // The wait is a literal equal to kHitPause. Changing the constant alone would let the wait
        // and the freeze drift apart.
        hit.pausePfx(kHitPause, effect).wait(0.15f);
        break;
    case 1:
        hit.damage(&scaledAttribute<kAttackPrimary, 1250>, 0x2001).shake(0);
        break;
    case 2:
        hit.apply(push).damage(&scaledAttribute<kAttackChainEnd, 1500>, 0x2081).shake(1).freeze(kHitPause);
        hit.pausePfx(kHitPause, effect).wait(0.15f);
        break;
    default: {
        G::PfxParams impact;
        impact.setPath("build://Effects/CombatCommon/Impacts/Impact_Hit_Generic/Impact_Hit_Generic.pfx");
        // The impact uses the same handle key as the swing. The pause is therefore placed ahead of
        // it below, while the swing is still the last effect started under that key.
        impact.setAttachPoint(&dashImpactPoint).setFollow(true).setScale(0.5f);
        impact.setHandleVariable(effect);
        hit.apply(push).damage(&scaledAttribute<kAttackPrimary, 1250>, 0x2003).shake(1).freeze(0.1f);
        hit.pausePfx(0.1f, effect).pfx(impact);
        break;
    }
    }

    StepList list(ability->mTimeline);
    list.opening();
    const G::PfxParams swing = attackPfx(kPaths[step], step < 3 ? &scaledSize<kAreaPrimary, 1330> : nullptr, effect);
    switch (step) {
    case 0:
    case 1:
        list.animation(kAnimations[step]).sound(kSwingLight).pfx(swing).lunge(&ulveyDorskLunge, 0.15f).wait(0.15f);
        // Two selections feed one hit branch: the cone for reach and the front area for enemies
        // close up. The selection is cleared after the branch so nothing later in the step works
        // on it.
        list.select(&ulveyDorskConeArea).select(&ulveyDorskFrontArea).branch(onHit).clearSelection().wait(0.2f);
        list.release(effect).tracker(step == 0 ? "Buff_PrimaryComboTracker_1" : "Buff_PrimaryComboTracker_2", 0.5f);
        break;
    case 2:
        // The final strike buff goes on before the lunge because ulveyDorskLunge looks for it:
        // with it the maximum is 2.5, without it 2.0. The blow lands at 0.45, which is 0.15 after
        // the 0.3 lunge has ended.
        list.apply(ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true)).animation(kAnimations[step]);
        list.sound(kHeavyLeap).pfx(swing).lunge(&ulveyDorskLunge, 0.3f).wait(0.45f).sound(kHeavyImpact);
        list.select(&ulveyDorskConeArea).select(&ulveyDorskFrontArea).branch(onHit).clearSelection();
        list.release(effect).wait(0.3f);
        break;
    default:
        // This buff too must precede the lunge: ulveyDorskLunge then allows 3.5 and stops 0.3
        // short. Applied later, the dash attack would lunge like an ordinary chain step.
        list.apply(ownerBuff(kPreDashEffect, -1.0f, false)).animation(kAnimations[step]).pfx(swing);
        list.lunge(&ulveyDorskLunge, 0.15f).wait(0.15f).sound(kSwingLight);
        list.select(&ulveyDorskDashCloseArea).select(&ulveyDorskFrontArea).branch(onHit).wait(0.2f).release(effect);
        list.tracker("Buff_PrimaryComboTracker_1", 0.55f);
        break;
    }
    list.unlock();
}

void buildChainAbility(G::CAbility* ability)
{
    // Positions count here. The chain has three steps, so the fourth place is null and the dash
    // attack keeps the fifth.
    buildChain(ability, {kSteps[0], kSteps[1], kSteps[2], nullptr, kSteps[3]});
}

// Turns the dash into an armed attack: it cancels the swap marker, puts the pre-dash effect on the
// hero and then queues the primary ability with no delay. The effect comes before the queue entry
// so that the hero already carries it when the queued attack starts.
void buildTrigger(G::CAbility* ability)
{
    if (!ability)
        return;
    AbilityUse::blockPrimaryWhenFacingLocked(ability);
    G::CancelBuffParams swap;
    swap.mBuff = hashFnv1a("Buff_DashMarker_AttackSwap");
    swap.mMode = 1;
    swap.mTarget = 2;
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("primary");
    queue.mFlags[2] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    StepList(ability->mTimeline)
        .element(hashFnv1a("AB_CancelBuff"), &swap)
        .apply(ownerBuff(kPreDashEffect, -1.0f, false))
        .element(hashFnv1a("AB_QueueAbility"), &queue);
}

void buildPreDash(G::CBuff* buff) { buildPreDashEffect(buff, 0.0f, 1.0f, 1.0f); }

// ---- special ----------------------------------------------------------------

void heroPosition(G::BlockContextRef context, Vector3& point)
{
    G::CActor* hero = AttackStep::filterOwner(context);
    point = hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// The nearest actor comes from two settings together: the sort point orders the candidates and the
// count of one cuts the rest. Either one alone would not give the nearest.
G::SelectActorsParams nearestOf(G::SelectActorsParams::CircleFilter filter, uint64_t flags,
                                G::SelectActorsParams::SortPoint from)
{
    G::SelectActorsParams select;
    select.setCircleFilter(filter, flags).setMaxCount(1);
    select.mpfnSortPoint = from;
    return select;
}

// Common part of the special's two shots; the caller adds the aim. The name is a callback, so the
// ricochet count is read when the puck is fired and a mastery gained after start-up counts.
G::ShootProjectileParams puckShot()
{
    G::ShootProjectileParams shoot(0, hashFnv1a("Shot_Default"));
    G::TypedValue32 name;
    name.setCallback(&puckShotName);
    shoot.mShot = name;
    shoot.setAngleOffsets(0.1f, 0.0f);
    return shoot;
}

// Runs in the order lock and protect, wind up for 0.25, search, aim, fire, unlock. The searches
// come after the wind-up, so the target is chosen from where enemies stand at the moment of
// firing.
void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    G::ApplyBuffParams intangible = ownerBuff("Buff_Intangibility", -1.0f, true);
    intangible.mIntParam4 = G::makeIntValue(int32_t(hashFnv1a("UlveyDorsk_Special_Intangibility")));
    G::ApplyBuffParams invulnerable = ownerBuff("Buff_Invulnerability", -1.0f, true);
    invulnerable.mIntParam4 = G::makeIntValue(int32_t(hashFnv1a("UlveyDorskSpecialInvulnerability")));
    list.lock().apply(ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true));
    list.apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true)).apply(intangible).apply(invulnerable);
    list.apply(ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.4f, false)).animation(hashFnv1a(kSpecial));
    list.sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/"
               "Abi_Plr_UD_Special_Ability_Fire_Play")
        .wait(0.25f);
    G::PfxParams fire;
    fire.setPath("build://Effects/Characters/Vonnels/UlveyDorsk/Specials/UlveyDorsk_Special_01/"
                 "UlveyDorsk_Special_01_Attack.pfx")
        .setAttachOrigin()
        .setFollow(true);
    list.pfx(fire).element(0xa26a612d, nullptr); // the voice response
    // The search goes long and narrow first (30 far, 10 degrees). When that finds nobody, the
    // else-branch below tries short and wide (15 far, 90 degrees), so an enemy near the facing
    // wins over a closer one off to the side.
    const G::SelectActorsParams narrow = nearestOf(&puckSearchNarrow, kEnemyFlag, &heroPosition);
    list.element(AttackStep::kSelectActorsFromFilter, &narrow);
    G::AbilityIfParams widen;
    initOnHit(widen);
    const G::SelectActorsParams wide = nearestOf(&puckSearchWide, kEnemyFlag, &heroPosition);
    StepList(widen.mElse).element(AttackStep::kSelectActorsFromFilter, &wide);
    list.branch(widen);
    G::FacingParams follow;
    follow.mOptionWord = 45;
    list.aim(follow);
    G::AbilityIfParams fireAt;
    // Tested again after the widening, so it sees the result of whichever search ran last. With a
    // target the hero turns and the puck is aimed at that actor; with none it flies along the
    // facing.
    initOnHit(fireAt);
    G::FacingParams atPoint;
    atPoint.setOptionB();
    atPoint.clearOptionD();
    G::ShootProjectileParams atActor = puckShot();
    atActor.aimAtSelectedActors();
    StepList(fireAt.mThen).aim(atPoint).element(AttackStep::kShootProjectile, &atActor).wait(0.05f);
    // A second record rather than a reused one, since a block takes over the record it is given.
    G::ShootProjectileParams ahead = puckShot();
    ahead.aimAlongFacing();
    StepList(fireAt.mElse).element(AttackStep::kShootProjectile, &ahead);
    list.branch(fireAt).ownerEvent("OnSpecialEnd").wait(0.25f).unlockMovementFirst();
}

// ---- ricochet buff ----------------------------------------------------------

void bearerPosition(G::BlockContextRef context, Vector3& point)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    point = bearer ? bearer->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// Keeps the nearest searched actor without this hero's ricochet mark.
void keepNearestUnmarked(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    G::CActor* hero = buff ? G::findBuffSourceActor(buff) : nullptr;
    G::CActor* kept = nullptr;
    // The first match is the nearest because the search before this block sorted the selection;
    // without that sort an arbitrary unmarked actor would be kept. If all are marked the selection
    // ends up empty, which sends the script to its fallback.
    for (uint32_t i = 0; i < context.mSelection.count() && !kept; ++i) {
        auto* actor = static_cast<G::CActor*>(context.mSelection.actorAt(i));
        if (actor && !carriesRicochetFrom(actor, hero))
            kept = actor;
    }
    context.mSelection.clear();
    if (kept)
        context.mSelection.add(kept);
}

// The buff carries the index of the next puck, already lowered by one when it was applied. Without
// a buff it names puck 0, which doesn't ricochet again.
G::ValueWord ricochetShotName(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return G::ValueWord::ofInt(int32_t(puckShotHash(buff ? buff->getIntParam1() : 0)));
}

G::BlockCondition* hasTarget()
{
    return HeroCore::Build::make<HeroCore::Build::CallbackTest>(&ricochetHasTarget);
}

G::ShootProjectileParams ricochetShot()
{
    G::ShootProjectileParams shoot(0, hashFnv1a("CenterBody"));
    G::TypedValue32 name;
    name.setCallback(&ricochetShotName);
    shoot.mShot = name;
    return shoot;
}

// Fires the next puck from a struck enemy. The script tries three aims in turn: the nearest enemy
// without this hero's mark, then one actor from the fallback search, then a random point around
// the bearer. It also runs on a reapply, so an enemy struck again while still marked sends the
// puck on as well.
void buildRicochet(G::CBuff* buff)
{
    using namespace HeroCore::Build;
    if (!buff)
        return;
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams search;
    // No count limit is set here, unlike in the fallback. Cut to one, the search could return just
    // a marked enemy, and the next block would then drop it and leave nothing.
    search.setCircleFilter(&ricochetTargetFilter, 0);
    search.mpfnSortPoint = &bearerPosition;
    add(script, "BB_SelectActorsFromFilter", &search);
    G::CallbackBlockParams drop;
    CallbackParams::make(drop, &keepNearestUnmarked);
    add(script, "BB_Callback", &drop);

    // A block takes its record over: each block gets a record of its own.
    G::ShootProjectileParams atFallback = ricochetShot();
    atFallback.aimAtSelectedActors();
    G::ShootProjectileParams atPoint = ricochetShot();
    G::TypedVec3 point;
    point.setCallback(&ricochetRandomPoint);
    atPoint.aimAtPoint(point);

    // Built from the inside out: this inner test is filled first and then handed to the outer
    // one's else-branch, after the fallback search whose result it judges.
    G::IfParams fallbackFound;
    fallbackFound.mpCondition = hasTarget();
    add(fallbackFound.mThen, "BB_ShootProjectile", &atFallback);
    add(fallbackFound.mElse, "BB_ShootProjectile", &atPoint);
    G::IfParams found;
    found.mpCondition = hasTarget();
    G::ShootProjectileParams atActor = ricochetShot();
    atActor.aimAtSelectedActors();
    add(found.mThen, "BB_ShootProjectile", &atActor);
    G::SelectActorsParams fallback;
    // The fallback's pick isn't checked for the mark, so an enemy struck a moment ago can be
    // chosen. It may also return the bearer itself, which hasTarget rejects, leaving the random
    // point.
    fallback.setCircleFilter(&ricochetFallbackFilter, 0).setMaxCount(1);
    add(found.mElse, "BB_SelectActorsFromFilter", &fallback);
    add(found.mElse, "BB_If", &fallbackFound);
    add(script, "BB_If", &found);
}

// ---- pucks ------------------------------------------------------------------

void shotSound(G::BuildingBlockList& list, const char* event, bool follow)
{
    G::SoundParams sound;
    sound.setFMODEventPath(event);
    if (!follow)
        sound.setStationary();
    appendShotBlock(list, "SB_Sound3D", &sound);
}

// Gives the shot one trigger whose whole effect is detonation. These ends of a flight apply no
// ricochet buff, so a puck that runs out or meets the world finishes the chain.
template <class Trigger>
void detonateOn(G::CShot* shot)
{
    if (auto* trigger = inShotArena<Trigger>(shot)) {
        shot->addTrigger(trigger);
        ShotDetonateParams detonate;
        appendShotBlock(trigger->mBlocks, "SB_Detonate", &detonate);
    }
}

// Damage of puck Index, worked out at the hit and not at launch: attributes, mastery and ricochet
// count are read from the owner at that moment. A mastery gained or lost in mid-chain therefore
// changes the pucks already flying.
template <int32_t Index>
G::ValueWord puckDamageOf(G::ShotContext& context)
{
    G::CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    const float base = hasAttributes(owner) ? G::getAttributeVector(owner, kAttackSpecial).x : kNoAttributesDamage;
    return G::ValueWord::ofFloat(
        puckDamage(base, carries(owner, kMastery), ricochetCountOf(owner), Index));
}

// Holds for the shot's hit actor when its definition lists the tag.
class PassesThrough : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::ShotContext& context) override { return puckPassesThrough(context.mpContextActor); }
};

// Index is the number of ricochets this puck has left. On a hit, a puck above 0 leaves a buff on
// the enemy that fires puck Index - 1, and puck 0 just detonates. A special starting at 3 thus
// goes 3, 2, 1, 0: four hits with three ricochets. The count lives in the shot's definition, so a
// flying puck needs no counter.
template <int32_t Index>
void buildPuck(G::CShot* shot, void* presentation)
{
    // Visuals and shot are checked separately, so either may be null and the other is still set
    // up.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect =
            "build://Effects/Characters/Vonnels/UlveyDorsk/Specials/UlveyDorsk_Special_01/UlveyDorsk_Special_01_Core.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kSecondTrail] =
            "build://Effects/Characters/Vonnels/UlveyDorsk/Specials/UlveyDorsk_Special_01/"
            "UlveyDorsk_Special_01_Trail.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = "build://Effects/Characters/Vonnels/UlveyDorsk/Specials/UlveyDorsk_Special_01/"
                                     "UlveyDorsk_Special_01_Impact.pfx";
        visuals->mReleaseModes[0] = 1;
        visuals->mTint.a = 255;
        visuals->mEffectScale = 1.8f; // the effects' playback rate
        visuals->mRadiusOverride = 0.4f;
    }
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    shot->setRadiusScale(hasAttributes(owner) ? G::getAttributeVector(owner, kAreaSpecial).x : kNoAttributesScale);
    // A tenth of a second longer than distance over speed, so the end of the motion normally
    // detonates the puck and the expiry trigger is the backstop.
    shot->setLifetime(kPuckDistance / kPuckSpeed + 0.1f);
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, kPuckSpeed, kPuckDistance, 0.0f);

    if (auto* start = inShotArena<G::ShotTrigger_Start>(shot)) {
        shot->addTrigger(start);
        shotSound(start->mBlocks, kPuckPlay, true);
    }
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        DealDamageParams damage;
        damage.initClearingBothChoices();
        G::TypedValue32 amount;
        amount.setCallback(&puckDamageOf<Index>);
        damage.setAmount(amount).setDamageFlags(0x4004);
        ShotDetonateParams detonate;
        shotSound(hit->mBlocks, kPuckImpact, false);
        // An ordinary if, so both branches are compiled for each Index, including Index - 1 = -1
        // for puck 0. That branch doesn't run there, and no buff is given a negative index.
        if (Index == 0) {
            shotSound(hit->mBlocks, kPuckReset, false);
            appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
            appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
        } else {
            shotSound(hit->mBlocks, kPuckIncrement, false);
            shotSound(hit->mBlocks, kPuckPlay, true);
            appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
            // The then-branch stays empty: an actor with the pass-through tag takes the damage,
            // but the puck flies on without ricochet or detonation. Puck 0 has no such test and
            // ends on its first hit.
            G::IfParams stop;
            stop.mpCondition = inShotArena<PassesThrough>(shot);
            G::ApplyBuffParams ricochet(kRicochet);
            // The buff is also the mark that keeps this enemy out of the next target search. After
            // 0.3 it is gone and the same enemy can be picked again.
            ricochet.mDuration = G::makeFloatValue(0.3f);
            ricochet.mTarget = 1;
            ricochet.mIntParam1 = G::makeIntValue(Index - 1);
            appendShotBlock(stop.mElse, "SB_ApplyBuff", &ricochet);
            appendShotBlock(stop.mElse, "SB_Detonate", &detonate);
            appendShotBlock(hit->mBlocks, "SB_If", &stop);
        }
    }
    // The four ways a flight can end without the hit trigger ending it.
    detonateOn<G::ShotTrigger_MotionFinished>(shot);
    detonateOn<G::ShotTrigger_ReachTarget>(shot);
    detonateOn<G::ShotTrigger_Expire>(shot);
    detonateOn<G::ShotTrigger_WorldContact>(shot);
    shot->setMarked(1);
}

// The number given to stepBuilder must equal the index into kSteps on the same line, because
// buildStep finds its animation, effect and damage by it.
G::AbilityDefinitionRecord gAbilities[] = {
    {kChain, &abilityThunk<&buildChainAbility>, nullptr},
    {kSteps[0], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 0>>, nullptr},
    {kSteps[1], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 1>>, nullptr},
    {kSteps[2], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 2>>, nullptr},
    {kSteps[3], &abilityThunk<&AttackStep::stepBuilder<&buildStep, 3>>, nullptr},
    {kTrigger, &abilityThunk<&buildTrigger>, nullptr},
    {kSpecial, &abilityThunk<&buildSpecial>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {
    {kPreDashEffect, &buffThunk<&buildPreDash>, nullptr},
    {kRicochet, &buffThunk<&buildRicochet>, nullptr},
};
// The unnumbered name and puck 0 share one builder; from there the template number is the table
// index minus one, up to entry 6 with buildPuck<5>.
G::ShotDefinitionRecord gShots[] = {
    {kPuckNames[0], &shotThunk<&buildPuck<0>>, nullptr}, {kPuckNames[1], &shotThunk<&buildPuck<0>>, nullptr},
    {kPuckNames[2], &shotThunk<&buildPuck<1>>, nullptr}, {kPuckNames[3], &shotThunk<&buildPuck<2>>, nullptr},
    {kPuckNames[4], &shotThunk<&buildPuck<3>>, nullptr}, {kPuckNames[5], &shotThunk<&buildPuck<4>>, nullptr},
    {kPuckNames[6], &shotThunk<&buildPuck<5>>, nullptr},
};

// Initialised with a constant, so it is already false before any constructor at start-up can call
// linkDefinitions.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Its constructor links the tables while the program starts. It stands after them because objects
// in one source file are initialised in order of definition.
const Linker gLinker;

} // namespace

// With the mastery the sum is truncated, so a value of 1.9 adds one ricochet to a base that isn't
// negative. Without it the value is ignored. The result is clamped to the pucks there are, so an
// oversized design value gives the longest chain and not a missing shot.
int32_t ricochetCount(bool mastery, float value)
{
    int32_t count = kBaseRicochets;
    if (mastery) {
        const float sum = static_cast<float>(kBaseRicochets > 0 ? kBaseRicochets : 0) + value;
        count = DesignRows::truncToInt(sum);
    }
    return clampPuckIndex(count, "Ricochet count");
}

// The design record is looked up after the buff check, so heroes without the mastery never touch
// it. Both the puck's name at launch and its damage at the hit come through here and have to agree
// on the count.
int32_t ricochetCountOf(G::CActor* owner)
{
    if (!carries(owner, kMastery))
        return ricochetCount(false, 0.0f);
    const float value = DesignRows::entry(DesignRows::anyRecord(0, kMasteryRecord), kMasteryField);
    return ricochetCount(true, value);
}

uint32_t puckShotHash(int32_t index)
{
    const int32_t puck = clampPuckIndex(index, "Puck index");
    // Index 2 reads entry 3, "Shot_Puck_Ability2", which gShots builds with buildPuck<2>.
    return hashFnv1a(kPuckNames[puck + 1]);
}

G::ValueWord puckShotName(G::TimelineContext& context)
{
    return G::ValueWord::ofInt(int32_t(puckShotHash(ricochetCountOf(context.getOwnerActor()))));
}

// With the mastery each ricochet already made adds 25, up to four of them. For a base of 40 and 5
// ricochets, puck 5 deals 40, puck 3 deals 40 + 2 x 25 = 90, and pucks 1 and 0 both deal 140. A
// count lower than the index gives the plain base, not a deduction.
float puckDamage(float base, bool mastery, int32_t ricochets, int32_t index)
{
    const int32_t made = ricochets - index;
    if (!mastery || made <= 0)
        return base;
    return base + 25.0f * static_cast<float>(made < 4 ? made : 4);
}

bool puckPassesThrough(G::CActor* actor) { return actor && ActorHelpers::definitionHasTag(actor, kPassThroughTag); }

// The bearer doesn't count as a target: a puck fired from it at itself would go nowhere. Looking
// at the first entry is enough because both searches leave at most one actor by the time this
// runs.
bool ricochetHasTarget(G::EvalContext& context)
{
    if (context.mSelection.count() == 0)
        return false;
    G::CActor* bearer = context.getBearer();
    G::Component* first = context.mSelection.actorAt(0);
    return !(first && first == bearer);
}

Vector3 ricochetOffsetPoint(const Vector3& around, uint32_t drawX, uint32_t drawZ)
{
    // Maps a draw linearly to an offset: 0 gives -10, 2^30 gives 0 and 2^31 gives +10. The height
    // is kept, so the point lies level with the bearer.
    constexpr float kScale = 5.0f * 0x1p-29f;
    return {around.x + static_cast<float>(drawX) * kScale - 10.0f, around.y,
            around.z + static_cast<float>(drawZ) * kScale - 10.0f};
}

Vector3 ricochetRandomPoint(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const Vector3 at = bearer ? bearer->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
    // Drawn in separate statements to fix the order, x before z. As function arguments their order
    // would be up to the compiler, and the same random sequence could give different points.
    const uint32_t x = static_cast<uint32_t>(GameRandom::draw());
    const uint32_t z = static_cast<uint32_t>(GameRandom::draw());
    return ricochetOffsetPoint(at, x, z);
}

G::ValueWord ulveyDorskLunge(G::TimelineContext& context)
{
    G::CActor* hero = context.getOwnerActor();
    float maximum = 2.0f;
    float stop = 0.65f;
    // The pre-dash effect is tested first and wins if the hero carries both buffs. This depends on
    // the steps applying their buff before the lunge element.
    if (carries(hero, kPreDashHash)) {
        maximum = 3.5f;
        stop = 0.3f;
    } else if (carries(hero, kFinalStrikeHash)) {
        maximum = 2.5f;
    }
    return G::ValueWord::ofFloat(HeroAbilities::dashDistance(context, maximum, stop));
}

// The facing must have length 1 for the distance to be 1.5: a hero at (2, 1, 3) facing (0, 0, 1)
// gives (2, 1, 4.5). The facing's y is ignored.
Vector3 ulveyDorskDashImpactPoint(const Vector3& hero, const Vector3& facing)
{
    return {hero.x + 1.5f * facing.x, hero.y, hero.z + 1.5f * facing.z};
}

void ulveyDorskConeArea(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {filterAttribute(context, kAreaPrimary), 45.0f});
}

void ulveyDorskFrontArea(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {1.7f, 0.0f, 1.2f});
}

// Takes the cone's place in the dash attack: a quarter of the primary area, so an attribute of 4
// gives a radius of 1. It has no angle and catches enemies the hero has run up against.
void ulveyDorskDashCloseArea(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {0.25f * filterAttribute(context, kAreaPrimary)});
}

void puckSearchNarrow(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {30.0f, 10.0f, 0.0f, false, 0.0f});
    query.addExcludedBuff(kDoNotTarget, true);
}

void puckSearchWide(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {15.0f, 90.0f, 0.0f, false, 0.0f});
    query.addExcludedBuff(kDoNotTarget, true);
}

// The circle is centred on the hero who threw the puck while the order is by distance from the
// bearer, which keeps the chain near the hero. With the bearer 12 away, an enemy at 14 qualifies,
// but one at 20 doesn't, though it is just 8 from the bearer. Without a source hero the radius is
// set to 0.
void ricochetTargetFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CBuff* ricochet = buff ? buff->getOwnerBuff() : nullptr;
    G::CActor* hero = ricochet ? G::findBuffSourceActor(ricochet) : nullptr;
    if (!hero) {
        query.setRadius(0.0f);
        return;
    }
    query.setTeamRelations(false, true, false, hero);
    query.setCircle(hero->getPosition(), kSearchRadius);
    query.addExcludedBuff(kDoNotTarget, true);
}

// Centred on the bearer and using its team relations, with the flags set differently from the
// target search. It needs no source hero, just a bearer.
void ricochetFallbackFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f);
        return;
    }
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer->getPosition(), kSearchRadius);
    query.addExcludedBuff(kDoNotTarget, true);
}

// The mark counts per hero: the source's world id is compared, so another hero's ricochet on the
// same actor doesn't block this one's. A null actor or hero reads as unmarked.
bool carriesRicochetFrom(G::CActor* actor, G::CActor* hero)
{
    G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
    return buffs && hero && buffs->hasBuffFrom(kRicochetHash, G::getWorldId(hero));
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work, so a call made while linking is under way returns at once and the
    // tables aren't linked twice.
    gbLinked = true;
    GameStatics::initialize();
    // The qualification is needed: inside this namespace the plain name finds the function without
    // parameters and hides the outer overloads.
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

std::span<const char* const> masteryRecordNames()
{
    // Static, so the returned span still points at live storage after the call. The name is the
    // one with asterisks, matching the record that ricochetCountOf looks up.
    static constexpr const char* kNames[] = {kMasteryName};
    return kNames;
}

} // namespace Kiv::Solvane::UlveyDorsk
