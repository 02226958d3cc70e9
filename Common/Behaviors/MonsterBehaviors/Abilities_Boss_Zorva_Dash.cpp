// Zorva's dash attack: after a wind-up and a line warning she dashes 12
// along her facing two times (three enraged), a damage shot riding with her
// on each dash, slashes around a point ahead of her after every dash but
// the last, and ends in an uppercut along her facing. While she bears the
// enraged marker, with hard mode or the flame variant, every dash also
// throws two flame walls, forward and backward.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint32_t kWallLocator = 0x3fbb2143;
constexpr uint32_t kDashLevelEvent = 0x1c8a1b27;
constexpr uint32_t kShotLocator = Kiv::Base::hashFnv1a("Shot_Default");
constexpr const char* kSwordJoint = "weapon_r_jnt";
constexpr const char* kPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Dash_Prep_01";
constexpr const char* kSlashSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Dash_Attack_Light";
constexpr const char* kUppercutSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Dash_Attack_Heavy";
constexpr const char* kShadowWallSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_Shadow_Ability_Impact_01";
constexpr const char* kFireWallSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Magic_Fire_Impact_01";
constexpr const char* kSlashPfx = "build://Effects/Characters/Enemies/Zorva/Zorva_Dash_Slash/Zorva_Dash_Slash.pfx";
constexpr const char* kSlashSwordPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Dash_Slash_OnSword/Zorva_Dash_Slash_OnSword.pfx";
constexpr const char* kUppercutPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Dash_Uppercut/Zorva_Dash_Uppercut.pfx";
constexpr const char* kUppercutSwordPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Dash_Uppercut_OnSword/Zorva_Dash_Uppercut_OnSword.pfx";
// Shared by the slashes, the uppercut and the shot that rides along, so every hit of the attack
// carries the same flags.
constexpr uint64_t kDashDamageFlags = 0x2000;
// Used for both the warning line and the dash itself, so the line shows the ground she will cover.
constexpr float kDashLength = 12.0f;

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void sound(G::Timeline& list, const char* event)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// The first of two turns before each dash. A wait follows it, and then fixFacing() settles the
// direction that the warning line and the dash share.
void faceTarget(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Facing the target once more, fixed for every peer.
void fixFacing(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    record.clearOptionD();
    // The dash reads her ground facing when it runs, so this turn has to come before the line is
    // shown; a later one would send her off the warned path.
    record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void animation(G::Timeline& list, const char* name, uint8_t flags, bool atAttackRate)
{
    G::PlayAnimationParams record;
    record.init(hashFnv1a(name));
    // The slash and uppercut animations pass false and keep the record's own speed, while the
    // start and loop follow the attack rate.
    if (atAttackRate)
        record.setSpeed(ThornKeep::attackRate());
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

void warningLine(G::Timeline& list, const DashAttackShape& shape, float seconds)
{
    WarningIndicatorDef line;
    line.mLineLength = G::makeFloatValue(kDashLength);
    line.mLineHalfWidth = G::makeFloatValue(shape.mLineWidth);
    line.mConeAngleIndex = 3;
    line.mbTimeScaled = 1;
    line.mColourKind = shape.mStyle;
    line.mDuration = G::makeFloatValue(seconds);
    line.mOpacity = G::makeFloatValue(1.0f);
    line.mbOnOwner = 1;
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, -500.0f);
    Steps::add(list, G::AB_BehaviorList::kHash, &warning);
}

// The ground effect where she stands and the one on her sword.
void strikeEffects(G::Timeline& list, const char* ground, const char* sword, float size)
{
    G::PfxParams effect;
    effect.setPath(ground);
    effect.setFollow(false);
    // The size factor is the one the hit selections use for their radius, so the effect and the
    // area it stands for grow together.
    effect.setDuration(2.0f).setRadius(size).setRadiusFactor(ThornKeep::projectionSize());
    Steps::playPfx(list, effect);
    G::PfxParams blade;
    blade.setPath(sword).setJoint(kSwordJoint);
    blade.setSpeed(ThornKeep::attackRate());
    blade.setKillAtEnd(false);
    Steps::playPfx(list, blade);
}

// The selected hostile actors take the damage and two stagger stacks.
void hurtSelection(G::Timeline& list, float damage)
{
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(damage));
    G::TypedValue32 factor;
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    deal.setMultiplier(factor);
    deal.setDamageFlags(kDashDamageFlags);
    deal.mTargetChoice = 1;
    Steps::add(list, K::kDealDamage, &deal);
    G::ApplyBuffParams stagger("Buff_Stagger_Power");
    stagger.mTarget = G::kTargetsSelection;
    stagger.mStacks = G::makeIntValue(2);
    Steps::add(list, K::kApplyBuff, &stagger);
    // Each strike selects anew; without clearing, the targets of one slash could still be selected
    // at the next.
    Steps::add(list, K::kClearSelection, nullptr);
}

// The choice is made while the ability runs, in this order: no enraged marker gives nothing, then
// hard mode, then the flame variant, and with neither of those nothing again. Bearing all three
// markers, she gets the shadow sound. Both variants throw the same shot, the one handed in; just
// the impact sound differs.
void flameWalls(G::Timeline& list, const char* shot)
{
    auto two = [shot](G::Timeline& branch, const char* impact) {
        sound(branch, impact);
        // Offsets from the aim at the target, so one wall goes toward it and the other directly
        // away.
        for (float angle : {0.0f, 180.0f}) {
            G::ShootProjectileParams wall(hashFnv1a(shot), kWallLocator);
            wall.aimAtAbilityTarget();
            wall.setAngleOffsets(angle, 0.0f);
            Steps::add(branch, K::kShootProjectile, &wall);
        }
    };
    G::Timeline hard;
    two(hard, kShadowWallSound);
    G::Timeline flame;
    two(flame, kFireWallSound);
    G::Timeline none;
    G::Timeline otherwise;
    // The lists are filled from the innermost outward, so each one is complete when it is passed
    // to Steps::branch.
    Steps::branch(otherwise, FunctionCondition::create(&ownerIsFlameVariant), flame, none);
    G::Timeline enragedWalls;
    Steps::branch(enragedWalls, FunctionCondition::create(&ownerIsHardMode), hard, otherwise);
    G::Timeline calm;
    Steps::branch(list, BuffStackCondition::create(hashFnv1a(kEnragedMarker), 0, 0), enragedWalls, calm);
}

} // namespace

// Enrage sets the count, sizes and damage; hard mode changes only the warning style and the wall
// shot. Slashes number one fewer than the dashes, so a target caught by each slash and the
// uppercut takes 2 x 6 = 12 normally and 3 x 8 = 24 enraged, before the multiplier and the riding
// shots.
DashAttackShape dashAttackShape(bool enraged, bool hardMode)
{
    DashAttackShape shape;
    shape.mDashes = enraged ? 3 : 2;
    shape.mpShot = enraged ? "Zorva_Dash_Shot_Enraged" : "Zorva_Dash_Shot";
    shape.mLineWidth = enraged ? 0.75f : 0.65f;
    shape.mStyle = hardMode ? 9 : 6;
    shape.mSlashRadius = enraged ? 4.2f : 3.0f;
    shape.mSlashOffset = enraged ? 1.05f : 0.75f;
    shape.mUppercutLength = enraged ? 5.5f : 4.5f;
    shape.mUppercutRadius = enraged ? 2.0f : 1.6f;
    shape.mDamage = enraged ? 8.0f : 6.0f;
    shape.mEffectSize = enraged ? 4.2f : 3.0f;
    shape.mpWallShot = hardMode ? "Zorva_FlameWall_Shot_Shadow" : "Zorva_FlameWall_Shot_Enraged";
    return shape;
}

void buildDashAttack(G::CAbility* ability, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    const DashAttackShape shape = dashAttackShape(enraged, hardMode);
    G::Timeline& list = ability->mTimeline;

    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    Steps::applyBuff(list, kEyeTrails, -1.0f, true);
    faceTarget(list);
    animation(list, "dash_start", 2, true);
    sound(list, kPrepSound);
    Steps::levelEvent(list, kDashLevelEvent);
    Steps::shaderFlash(list, ThornKeep::flash(0.45f));
    scaledWait(list, 0.3f);
    fixFacing(list);
    // Covers the 0.3 s wait below and the 0.4 s wait that opens the first pass, so the line ends
    // as the dash begins.
    warningLine(list, shape, 0.4f + 0.3f);
    scaledWait(list, 0.3f);

    for (uint32_t i = 0; i < shape.mDashes; ++i) {
        // The wind-up has already turned her and shown the line for the first dash. Later passes
        // do it here, with a line of just 0.4 s because only that wait lies between it and the
        // dash.
        if (i >= 1) {
            faceTarget(list);
            scaledWait(list, 0.2f);
            fixFacing(list);
            warningLine(list, shape, 0.4f);
        }
        scaledWait(list, 0.4f);
        animation(list, "dash_loop", 3, true);
        {
            // Fired right before the dash, so that shot and boss set off together.
            G::ShootProjectileParams rider(hashFnv1a(shape.mpShot), kShotLocator);
            rider.aimTowardAbilityTarget();
            Steps::add(list, K::kShootProjectile, &rider);
        }
        {
            G::DashParams dash;
            // The direction is a callback, so it is her facing at the moment of the dash that
            // counts. 12 in 0.2 s is a speed of 60 a second at normal rate.
            dash.setDirectionCallback(&G::AbilityDirections::ownerGroundFacing, kDashLength).setDuration(0.2f);
            G::TypedValue32 scale;
            // Takes its rate from the warnings' time scale, which keeps the dash in step with the
            // line before it.
            scale.setCallback(&WarningIndicators::timeScale);
            dash.setRateScale(scale);
            // Together these three take navigation and blockers out of the dash, so that it
            // follows the straight warned line for its whole length.
            dash.setFollowNavMesh(false);
            dash.setSkipBlockerCheck(true);
            dash.setIgnoreNavigation(true);
            Steps::add(list, K::kDash, &dash);
        }
        // Matches the dash's duration, so the walls and the slash start where she arrives. Change
        // the two together.
        scaledWait(list, 0.2f);
        flameWalls(list, shape.mpWallShot);
        // With two dashes only the first pass gets here (1 < 2); the second leaves its strike to
        // the uppercut after the loop.
        if (i + 1 < shape.mDashes) {
            const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
            Steps::add(list, K::kCallback, &marker);
            Steps::ownerBuffEvent(list, kStrikeEvent);
            animation(list, "dash_slash", 0, false);
            sound(list, kSlashSound);
            strikeEffects(list, kSlashPfx, kSlashSwordPfx, shape.mEffectSize);
            G::SelectActorsParams around;
            // The circle's centre is pushed ahead of her, so it reaches further in front than
            // behind: radius 3.0 with offset 0.75 gives 3.75 ahead and 2.25 behind before scaling,
            // or 5.25 and 3.15 when enraged.
            around.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
            around.setRadius(shape.mSlashRadius).setRadiusScale(ThornKeep::projectionSize());
            around.setForwardOffset(shape.mSlashOffset);
            around.setUseFacing();
            Steps::add(list, K::kSelectActorsFromFilter, &around);
            hurtSelection(list, shape.mDamage);
            scaledWait(list, 0.2f);
        }
    }

    Steps::ownerBuffEvent(list, kStrikeEvent);
    animation(list, "dash_end", 0, false);
    strikeEffects(list, kUppercutPfx, kUppercutSwordPfx, shape.mEffectSize);
    sound(list, kUppercutSound);
    // A capsule along her facing rather than a circle, so the finish reaches forward: length 4.5
    // and radius 1.6, or 5.5 and 2.0 when enraged.
    G::SelectActorsParams ahead;
    ahead.setCapsuleFilter(&TargetQuery::lineFilterOtherTeams, TargetQuery::kRequiredFlags);
    ahead.setLength(shape.mUppercutLength, false);
    ahead.setRadius(shape.mUppercutRadius).setRadiusScale(ThornKeep::projectionSize());
    ahead.setUseFacing();
    Steps::add(list, K::kSelectActorsFromFilter, &ahead);
    hurtSelection(list, shape.mDamage);
    scaledWait(list, 0.7f);
    // Released only after the 0.7 s recovery, movement first, in the reverse of the order in which
    // the locks were taken.
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

void buildDashShot(G::CShot* shot, void* presentation, bool enraged)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    // The visuals are filled in even when there is no shot, and a null presentation only skips
    // this assignment.
    if (visuals)
        visuals->mpProjectileEffect =
            enraged ? "build://Effects/Characters/Enemies/Zorva/Zorva_Enraged_Dash/Zorva_Enraged_Dash.pfx"
                    : "build://Effects/Characters/Enemies/Zorva/Zorva_Dash/Zorva_Dash.pfx";
    if (!shot)
        return;
    // The width and damage repeat the numbers in dashAttackShape(): 0.65 and 6, or 0.75 and 8
    // enraged. A change there needs the same change here, or the shot no longer matches its
    // warning line and the strikes.
    G::ShotBlock* block = ShotList::appendDealDamage(shot, visuals, true, true, "DashEffects", "",
                                                     enraged ? 0.75f : 0.65f, 0.3f, enraged ? 8.0f : 6.0f);
    // The cast gives null for a missing block or one of another kind, and the flags are then left
    // as they were.
    if (auto* deal = dynamic_cast<SB_DealDamage*>(block))
        deal->mParams.setDamageFlags(kDashDamageFlags);
}

} // namespace Kiv::Solvane::Zorva
