// Zorva's melee attacks: the two-strike basic attack, which queues an
// uppercut or a spin of its own variant, the lunging uppercut, which may
// throw flame walls forward and backward, and the two spins, whose enraged
// forms throw five fire bombs around her and her target. Every wait follows
// the attack-time scale and every animation and effect the attack-speed rate.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <string>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

// Builds Zorva's attack timelines by appending elements one after another, so the order of the
// calls is the order in which the elements play. A C++ if is settled while the timeline is built;
// a Steps::branch is settled while it plays. Each builder locks in opening, winds up behind a
// warning, announces and deals its hit, waits out a recovery and unlocks in closing. Names reach
// the engine as hashes, so a mistyped one still compiles.
constexpr uint32_t kAnimAttack = Kiv::Base::hashFnv1a("attack");
constexpr uint32_t kAnimUppercut = Kiv::Base::hashFnv1a("attack_uppercut");
constexpr uint32_t kWallLocator = 0x3fbb2143;
constexpr const char* kHeavySound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Heavy_01";
constexpr const char* kWallSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Polearm_Shadow_Ability_Impact_01";
constexpr const char* kUppercutPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_Uppercut/Zorva_Attack_Uppercut.pfx";
constexpr const char* kUppercutSwordPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_Uppercut_OnSword/Zorva_Attack_Uppercut_OnSword.pfx";
constexpr float kLunge = 2.6f;
constexpr const char* kSwordJoint = "weapon_r_jnt";
constexpr const char* kPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Prep_01";
constexpr const char* kLightSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Light";
constexpr const char* kFirstPfx = "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_First/Zorva_Attack_First.pfx";
constexpr const char* kFirstSwordPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_First_OnSword/Zorva_Attack_First_OnSword.pfx";
constexpr const char* kSecondPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_Second/Zorva_Attack_Second.pfx";
constexpr const char* kSecondSwordPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_Second_OnSword/Zorva_Attack_Second_OnSword.pfx";
// The strike records' flag word (fire). The cone hit built from a record
// deals the shared cone hit's own flags (0x2000), as every enemy's cone hit
// does, so the word stays in the record only.
constexpr uint64_t kDamageFlags = 0x402000;

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    // The whole list a helper returns goes in as one element, so its parts keep their place
    // between the neighbouring steps.
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// Abilities and movement locked, "Buff_Engaged" (and the eye trails) for
// the run.
void opening(G::Timeline& list, bool eyeTrails)
{
    // A builder that calls this must end with closing, or the locks would outlast its timeline.
    // The null checks return before this point, so no builder appends one without the other.
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    if (eyeTrails)
        Steps::applyBuff(list, kEyeTrails, -1.0f, true);
}

void closing(G::Timeline& list)
{
    // Takes off the two locks in the reverse order of opening. The buffs that opening applied are
    // not removed here.
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

void scaledWait(G::Timeline& list, float seconds)
{
    // The argument is the time at normal speed; the scale is applied here, so callers must not
    // scale it themselves.
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void sound(G::Timeline& list, const char* event)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    Steps::add(list, PresentationKind::kSound3D, &record);
}

void animation(G::Timeline& list, uint32_t hash)
{
    G::PlayAnimationParams record;
    record.init(hash);
    // The animation needs the attack-speed rate because the waits around it are scaled as well; at
    // a fixed speed the swing would drift away from the moment of the hit.
    record.setSpeed(ThornKeep::attackRate());
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// The attacks' flash: (0.45, 1.5, 0) in the two yellows.
void flash(G::Timeline& list) { Steps::shaderFlash(list, ThornKeep::flash(0.45f)); }

// The strike: the marker bit, then the strike event to Zorva's own gauge.
void announce(G::Timeline& list)
{
    // Callers place this before the target query, so the gauge hears of a strike whether or not
    // anyone is hit. The basic attack calls it once for each of its strikes and so sends two
    // events.
    const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
    Steps::add(list, K::kCallback, &marker);
    Steps::ownerBuffEvent(list, kStrikeEvent);
}

// The ground effect at her origin (its size the reach or radius, times the
// effect-size factor) and the sword effect on her right hand's weapon; both
// at the attack-speed rate, ended by a stop rather than a kill.
void strikeEffects(G::Timeline& list, const char* ground, float size, const char* sword)
{
    G::PfxParams effect;
    effect.setPath(ground).setAttachOrigin();
    // Pass the plain reach, such as 4.5. The factor on the next line applies the size scale, and a
    // value scaled beforehand would be scaled twice.
    effect.setRadius(size);
    effect.setRadiusFactor(ThornKeep::projectionSize());
    effect.setSpeed(ThornKeep::attackRate());
    // Clears this one bit and keeps the effect's other flags.
    effect.mFlags = uint8_t(effect.mFlags & ~G::kPfxKillAtEnd);
    Steps::playPfx(list, effect);
    G::PfxParams blade;
    blade.setPath(sword).setJoint(kSwordJoint);
    blade.setSpeed(ThornKeep::attackRate());
    blade.mFlags = uint8_t(blade.mFlags & ~G::kPfxKillAtEnd);
    Steps::playPfx(list, blade);
}

void faceTarget(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void faceValue(G::Timeline& list, float value, bool clearD)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(value));
    if (clearD)
        record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// A 150-degree strike carried by Zorva.
WarningIndicatorDef strikeShape(bool enraged, bool hardMode, float reach, float indicatorTime)
{
    // The warning and the hit are both made from such a record, so a change to the reach or angle
    // here moves what is shown and what is struck together.
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(reach);
    // The angle and its index are set as a pair: 150 degrees goes with 3 here, 60 degrees with 0
    // in the uppercut. Change one and the other must follow.
    def.mConeAngle = 150.0f;
    def.mConeAngleIndex = 3;
    // Damage depends on enraged alone. In this record hardMode picks only the colour, so a strike
    // deals 8 only when it is built with enraged set.
    def.mDamage = G::makeFloatValue(enraged ? 8.0f : 6.0f);
    def.mDamageOptions = kDamageFlags;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = hardMode ? 9 : 6;
    def.mDuration = G::makeFloatValue(indicatorTime);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    return def;
}

std::string withSuffix(const char* name, bool enraged, bool hardMode)
{
    // Hard mode wins over enraged: with both set, "Zorva_Attack_AOE" becomes
    // "Zorva_Attack_AOE_HardMode"; with neither, the name stays bare. The result must match an
    // ability's name exactly, since only its hash is passed on.
    std::string full(name);
    if (hardMode)
        full += "_HardMode";
    else if (enraged)
        full += "_Enraged";
    return full;
}

void queueFollowUp(G::Timeline& list, const std::string& name)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(name.c_str());
    queue.mpfnPosition = &Tazlo::pointAheadOfOwner;
    queue.mFlags[1] = 1; // forced
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, hashFnv1a("AB_QueueAbility"), &queue);
}

} // namespace

void buildAttack(G::CAbility* ability, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Both records stay const and each warning gets its own copy, so nothing done to a warning can
    // alter the record from which the hit is built later.
    const WarningIndicatorDef first = strikeShape(enraged, hardMode, 4.5f, 0.6f);
    const WarningIndicatorDef second = strikeShape(enraged, hardMode, 5.25f, 0.4f);

    opening(list, true);
    faceTarget(list);
    faceValue(list, 30.0f, false);
    {
        WarningIndicatorDef warning = first;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    flash(list);
    animation(list, kAnimAttack);
    sound(list, kPrepSound);
    scaledWait(list, 0.2f);
    // The facing rate goes from 30 to 0 after the first 0.2 s. The two waits, 0.2 and 0.4, add up
    // to the 0.6 s of the first warning, so moving this step means splitting the same total
    // differently.
    faceValue(list, 0.0f, true);
    scaledWait(list, 0.4f);

    announce(list);
    sound(list, kLightSound);
    {
        // The second warning starts with the first strike and lasts 0.4 s, the length of the wait
        // before the second strike. The two values must change together.
        WarningIndicatorDef warning = second;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    strikeEffects(list, kFirstPfx, 4.5f, kFirstSwordPfx);
    // Built from the same record as the first warning, so the area struck is the area that was
    // marked.
    behaviorList(list, TargetQuery::fromDefinition(first, true, &EnemyScaling::projectionScale));
    // Empties the selection so that the second strike's query does not start with the first one's
    // targets.
    Steps::add(list, K::kClearSelection, nullptr);
    scaledWait(list, 0.4f);

    announce(list);
    strikeEffects(list, kSecondPfx, 5.25f, kSecondSwordPfx);
    sound(list, kLightSound);
    behaviorList(list, TargetQuery::fromDefinition(second, true, &EnemyScaling::projectionScale));
    Steps::add(list, K::kClearSelection, nullptr);
    // Recovery before the follow-up is queued. All waits together come to 0.2 + 0.4 + 0.4 + 0.4 =
    // 1.4 s before scaling.
    scaledWait(list, 0.4f);

    // Both follow-ups are built in advance and the coin is flipped in play, so the choice can
    // differ each time the attack is used. Both names take this attack's own suffix, which keeps
    // the combination within one variant.
    G::Timeline spin;
    queueFollowUp(spin, withSuffix("Zorva_Attack_AOE", enraged, hardMode));
    G::Timeline uppercut;
    queueFollowUp(uppercut, withSuffix("Zorva_Attack_Uppercut", enraged, hardMode));
    Steps::branch(list, FunctionCondition::create(&coinFlip), spin, uppercut);
    closing(list);
}

namespace {

// The two walls from the wall locator along the ability's target: one ahead
// (0 degrees) and one behind (180).
void twoWalls(G::Timeline& list, const char* shot)
{
    // Each wall is aimed at the ability's target first and then turned by the offset, so the
    // second flies directly away from the target.
    for (float angle : {0.0f, 180.0f}) {
        G::ShootProjectileParams wall(hashFnv1a(shot), kWallLocator);
        wall.aimAtAbilityTarget();
        wall.setAngleOffsets(angle, 0.0f);
        Steps::add(list, K::kShootProjectile, &wall);
    }
}

} // namespace

void buildUppercut(G::CAbility* ability, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Length without the lunge. It sizes the ground effect and the search for a near target, while
    // the cone adds kLunge on top.
    const float base = enraged ? 6.5f : 5.5f;
    WarningIndicatorDef cut;
    cut.mConeRadius = G::makeFloatValue(base + kLunge);
    cut.mConeAngle = 60.0f;
    cut.mConeAngleIndex = 0;
    cut.mDamage = G::makeFloatValue(enraged ? 12.0f : 10.0f);
    cut.mDamageOptions = kDamageFlags;
    cut.mbAltColour = 1;
    cut.mbTimeScaled = 1;
    cut.mColourKind = hardMode ? 9 : 6;
    cut.mDuration = G::makeFloatValue(0.3f);
    cut.mOpacity = G::makeFloatValue(1.0f);

    opening(list, true);
    faceValue(list, 0.0f, true);
    {
        WarningIndicatorDef warning = cut;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    animation(list, kAnimUppercut);
    {
        WarningIndicatorDef warning = cut;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    strikeEffects(list, kUppercutPfx, base, kUppercutSwordPfx);
    // This 0.2 s and the 0.1 s after the branch make up the 0.3 s of the warning.
    scaledWait(list, 0.2f);

    // No one within half the base length in the cone: a lunge of 2.6 first.
    G::SelectActorsParams near;
    near.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
    // Half the base length is 2.75, or 3.25 enraged, before the size scale.
    near.setRadius(0.5f * base).setRadiusScale(ThornKeep::projectionSize());
    near.setConeAngle(60.0f);
    near.setUseFacing();
    Steps::add(list, K::kSelectActorsFromFilter, &near);
    // Left empty on purpose: with a target close by nothing is added, and she strikes from where
    // she stands.
    G::Timeline strikeInPlace;
    G::Timeline lunge;
    G::DashParams ahead;
    // The dash takes 0.1 s, the same as the wait after the branch, so the lunge has its full time
    // before the strike is announced.
    ahead.setDirectionCallback(&G::AbilityDirections::ownerGroundFacing, kLunge).setDuration(0.1f);
    ahead.setFollowNavMesh(false);
    Steps::add(lunge, K::kDash, &ahead);
    Steps::branch(list, Steps::selectionCount(0, 0), strikeInPlace, lunge);
    // The near targets served only to choose the branch; they must not remain selected when the
    // strike makes its own selection.
    Steps::add(list, K::kClearSelection, nullptr);
    scaledWait(list, 0.1f);

    announce(list);
    sound(list, kHeavySound);

    // Enraged (tested as the element runs): walls with hard mode, or else
    // with the flame variant.
    const char* shot = hardMode ? "Zorva_FlameWall_Shot_Shadow" : "Zorva_FlameWall_Shot_Enraged";
    // The branches are assembled from the inside out: a timeline is filled before it is handed to
    // the branch that contains it.
    G::Timeline hard;
    sound(hard, kWallSound);
    twoWalls(hard, shot);
    G::Timeline flame;
    twoWalls(flame, shot);
    G::Timeline none;
    G::Timeline otherwise;
    sound(otherwise, kWallSound);
    Steps::branch(otherwise, FunctionCondition::create(&ownerIsFlameVariant), flame, none);
    G::Timeline enragedWalls;
    Steps::branch(enragedWalls, FunctionCondition::create(&ownerIsHardMode), hard, otherwise);
    G::Timeline calm;
    // The marker buff is looked up in play, so the walls do not depend on the enraged argument,
    // which sets only length and damage above. Without the marker the empty timeline runs and no
    // wall is thrown.
    Steps::branch(list, BuffStackCondition::create(hashFnv1a(kEnragedMarker), 0, 0), enragedWalls, calm);

    // The hit follows the walls with no wait between them and uses the same record as the
    // warnings.
    behaviorList(list, TargetQuery::fromDefinition(cut, true, &EnemyScaling::projectionScale));
    Steps::add(list, K::kClearSelection, nullptr);
    scaledWait(list, 1.2f);
    closing(list);
}

namespace {

constexpr uint32_t kBombLocator = 0xfba67e8d;
constexpr const char* kSpinPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Spin_Prep_01";
constexpr const char* kFlameZone = "*AOE_Flame_Zone_Zorva*";
constexpr const char* kShadowZone = "*AOE_ShadowFlame_Zone_Expanding*";
constexpr const char* kFlameStrike = "*AOE_Flame_Strike_Zorva*";
// Passed straight to the spin's damage record, unlike kDamageFlags, which stays in the strike
// record.
constexpr uint64_t kSpinDamageFlags = 0x2000;

// What differs between the two spins; buildSpin supplies the rest. Both instances are filled by
// position, so a new or moved field must be matched in each of them.
struct Spin {
    uint32_t mAnimation;
    const char* mpGround;
    const char* mpSword;
    const char* mpStrikeSound;
    float mDamage;         // normal; enraged and hard mode add 2
    bool mbFlameZonesOnly; // else flame strikes unless flame variant or hard mode
    // Recovery after the hit, before the locks come off. With the 0.6 s wind-up the spins take 1.2
    // s and 2.1 s before scaling.
    float mFinalWait;
};

const Spin kAoe{Kiv::Base::hashFnv1a("attack_aoe"),
                "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_AOE/Zorva_Attack_AOE.pfx",
                "build://Effects/Characters/Enemies/Zorva/Zorva_Attack_AOE_OnSword/Zorva_Attack_AOE_OnSword.pfx",
                "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Spin_01",
                8.0f,
                false,
                0.6f};
const Spin kCleave{Kiv::Base::hashFnv1a("cleave"),
                   "build://Effects/Characters/Enemies/Zorva/Zorva_Cleave/Zorva_Cleave.pfx",
                   "build://Effects/Characters/Enemies/Zorva/Zorva_Cleave_OnSword/Zorva_Cleave_OnSword.pfx",
                   "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Spin_Short_01",
                   6.0f,
                   true,
                   1.5f};

// One fire group: a locator at a random point (on the mesh within 4 of a
// point around Zorva, within 8 of one around the target), the area's
// pre-spawn there, and a light bomb thrown at it landing after the delay.
void fireGroup(G::Timeline& list, bool aroundTarget, const char* area, const char* bomb, float delay)
{
    // Selects the landing spot that the throw below aims at, so it must come before the throw and
    // the selection must not be cleared in between.
    behaviorList(list, bombLandingSpot(aroundTarget));

    AreaEffectSpec zone{};
    zone.mpAoe = area;
    zone.mSize = 2.0f;
    zone.mActiveTime = 5.0f;
    // The same delay goes to the area here and to the throw through setHeight, so the area begins
    // as the bomb lands. The two must stay equal.
    zone.mLeadTime = delay;
    zone.mDamage = 6.0f;
    zone.mRadius = -1.0f;
    behaviorList(list, AreaEffects::spawnPreSpawn(&zone));

    G::ShootProjectileParams throwAt(hashFnv1a(bomb), kBombLocator);
    throwAt.aimAtSelectedPositions();
    throwAt.setRadius(2.0f).setHeight(delay);
    Steps::add(list, K::kShootProjectile, &throwAt);
    // Drops this group's spot so that the next group throws at its own spot only.
    Steps::add(list, K::kClearSelection, nullptr);
}

// Five groups started together: three around Zorva, two around the target,
// landing 0.6 to 1.0 s later (the fourth at `fourthDelay`).
void fireGroups(G::Timeline& list, const char* area, const char* bomb, float fourthDelay)
{
    // A fourth delay of 0.9 keeps the landings 0.1 s apart; 0.6 makes the first bomb around the
    // target land together with the first around Zorva.
    const float delays[] = {0.6f, 0.7f, 0.8f, fourthDelay, 1.0f};
    // No wait is appended between the groups, which is why they start together. Groups 0 to 2 land
    // around Zorva, 3 and 4 around the target.
    for (uint32_t group = 0; group < 5; ++group)
        fireGroup(list, group >= 3, area, bomb, delays[group]);
}

void buildSpin(G::CAbility* ability, const Spin& spin, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // One radius for the ring, the ground effect and the hit. It grows with enraged alone;
    // hardMode without enraged changes only the ring's colour.
    const float radius = enraged ? 5.5f : 4.5f;

    opening(list, false);
    {
        // The direction comes from her own facing through a callback read in play, not from the
        // target, so the spin does not turn her toward anyone.
        G::FacingParams ahead;
        G::TypedVec3 direction;
        direction.setCallback(&Tazlo::ownerFacing);
        ahead.initWithPoint(direction);
        ahead.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &ahead);
    }
    animation(list, spin.mAnimation);
    sound(list, kSpinPrepSound);
    flash(list);
    {
        WarningIndicatorDef ring;
        ring.mRadius = G::makeFloatValue(radius);
        ring.mbAltColour = 1;
        ring.mbTimeScaled = 1;
        ring.mColourKind = hardMode ? 9 : 6;
        // Equal to the wait before the strike, so the ring is complete as the hit lands.
        ring.mDuration = G::makeFloatValue(0.6f);
        ring.mFillDelay = G::makeFloatValue(0.0f);
        ring.mOpacity = G::makeFloatValue(1.0f);
        behaviorList(list, WarningIndicators::spawn(ring));
    }
    scaledWait(list, 0.6f);

    announce(list);
    strikeEffects(list, spin.mpGround, radius, spin.mpSword);
    sound(list, spin.mpStrikeSound);
    G::SelectActorsParams around;
    around.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
    around.setRadius(radius).setRadiusScale(ThornKeep::projectionSize());
    Steps::add(list, K::kSelectActorsFromFilter, &around);
    DealDamageParams deal;
    deal.init();
    // Enraged, the two spins deal 8 + 2 = 10 and 6 + 2 = 8 before the multiplier.
    deal.setAmount(G::makeFloatValue(spin.mDamage + (enraged ? 2.0f : 0.0f)));
    G::TypedValue32 factor;
    // The multiplier is a callback, so it is worked out when the damage is dealt and not fixed
    // while the timeline is built.
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    deal.setMultiplier(factor);
    deal.setDamageFlags(kSpinDamageFlags);
    deal.mTargetChoice = 1;
    Steps::add(list, K::kDealDamage, &deal);
    Steps::add(list, K::kClearSelection, nullptr);

    // Settled while building: the timeline of a spin that is not enraged contains no bombs at all.
    // The bombs follow the hit at once and land during or after the final wait.
    if (enraged) {
        const char* bomb = hardMode ? "Zorva_FireBomb_Shot_Light_HardMode" : "Zorva_FireBomb_Shot_Light_Enraged";
        const char* zone = hardMode ? kShadowZone : kFlameZone;
        if (spin.mbFlameZonesOnly) {
            fireGroups(list, zone, bomb, 0.9f);
        } else {
            // Both sets of five groups are built and one of them plays, chosen by the state of the
            // owner at that moment. Zones last; the strikes also bring the fourth bomb forward to
            // 0.6 s.
            G::Timeline zones;
            fireGroups(zones, zone, bomb, 0.9f);
            G::Timeline strikes;
            fireGroups(strikes, kFlameStrike, bomb, 0.6f);
            Steps::branch(list, FunctionCondition::create(&ownerIsFlameVariantOrHardMode), zones, strikes);
        }
    }

    scaledWait(list, spin.mFinalWait);
    closing(list);
}

} // namespace

void buildAttackAoe(G::CAbility* ability, bool enraged, bool hardMode) { buildSpin(ability, kAoe, enraged, hardMode); }

void buildCleave(G::CAbility* ability, bool enraged, bool hardMode) { buildSpin(ability, kCleave, enraged, hardMode); }

} // namespace Kiv::Solvane::Zorva
