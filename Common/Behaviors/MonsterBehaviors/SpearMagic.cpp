// The spear fighter's area attacks: the fire and shadow bombs lobbed at the
// target, the rain of fire called down around it, and the shots that time
// them. The damage comes from the areas the zones' warnings start; the
// shots fly to a zone's point and land when (or just after) its warning
// ends. Also the searing volley: three slow bolts that curve toward the
// target and burn whatever they pass over.
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane::Spear {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kFireColour = 0xFF267FFF;
constexpr uint32_t kShadowColour = 0xFFFF3366;
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzlePfx = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kRainWeaponPfx = "build://Effects/Characters/Enemies/ThornKeep/Spear/"
                                       "ThornKeep_Spear_RainOfFire/ThornKeep_Spear_RainOfFire_Weap.pfx";
constexpr const char* kRainPfx = "build://Effects/Characters/Enemies/ThornKeep/Spear/"
                                 "ThornKeep_Spear_RainOfFire/ThornKeep_Spear_RainOfFire.pfx";
// Shared by both bombs; the fire and shadow shots are told apart by their tint alone.
constexpr const char* kBombShotPfx =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";
constexpr const char* kFirePrep = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Prep_02";
constexpr const char* kFireThrow = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Throw_02";
constexpr const char* kRainDelayShort = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Fire_AOE_Delay_Short";
constexpr const char* kRainDelayLong = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Fire_AOE_Delay_Long";
// Looked up by its hash, so the spelling must match the name the shot is registered under.
constexpr const char* kRainShot = "Spear_RainOfFire_Shot";
constexpr const char* kRainFollowUp = "Spear_Jump_Attack_Flame";
constexpr uint32_t kRainAnimation = 0xe1de5bc2;
constexpr uint32_t kFireBombLocator = 0xf1d81fc5;   // "FireBomb"
constexpr uint32_t kRainOfFireLocator = 0x72fb31ea; // "RainOfFire"
constexpr float kBombRise = 0.48332196f;            // radians
constexpr const char* kSearingShotPfx = "build://Effects/Common/Fire/Fire_Shot_Directional_NonSmokingSection/"
                                        "Fire_Shot_Directional_NonSmokingSection.pfx";
constexpr const char* kSearingImpactPfx = "build://Effects/Common/Fire/Fire_Explosion_Small/Fire_Explosion_Small.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kFireImpact = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Impact_01";
constexpr uint32_t kSearingAnimation = 0x9822cd5e;
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
// Scales zone radii: 2.5 becomes 3.25.
constexpr float kProjection = 1.3f;
// Scales warning delays: 0.9 becomes 0.72.
constexpr float kPacing = 0.8f;

// What sets one bomb kind apart from the other. buildSpearBomb reads it for the throw and
// buildSpearBombShot for the flight and impact, so both ends of a bomb stay matched.
struct BombLook {
    uint32_t mAnimation;
    const char* mpPrep;
    const char* mpThrow;
    uint32_t mColour;
    const char* mpArea;
    const char* mpShot;
    // Added to the warning's delay to get the flight time, so the bomb lands this long after the
    // warning ends.
    float mLead;
    // Indexed by Tier, like the delays: plain, first elite, second elite.
    float mRadius[kTierCount];
    float mDelay[kTierCount];
    const char* mpImpact;
    bool mbDetonateFirst;
};
// Fire must stay first and shadow second: the builders pick entry 1 for Bomb::kShadow and entry 0
// for anything else.
const BombLook kBombs[] = {
    {0xdad5ee56, kFirePrep, kFireThrow, kFireColour, "*AOE_Flame_Strike_Default*", "Spear_FireBomb_Shot", 0.1f,
     {2.3f, 2.5f, 2.7f}, {1.0f, 0.9f, 0.8f}, "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Fire_Impact_01", true},
    {0x98eac219, "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Prep_01",
     "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Throw_02", kShadowColour, "*AOE_ShadowFlame_Nova*",
     "Spear_ShadowBomb_Shot", 0.2f, {2.0f, 2.0f, 2.0f}, {0.9f, 0.8f, 0.7f},
     "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Impact_01", false},
};

// The run modifiers, read when a builder runs.
struct RunScales {
    // The defaults are neutral, so a modifier that is not active leaves the tables' numbers
    // unchanged.
    float mRadius = 1.0f;
    float mDelay = 1.0f;
    bool mbThorn = false;
};
RunScales runScales()
{
    RunScales scales;
    if (LevelVariables::hasActivatedShimmeringProjection())
        scales.mRadius = kProjection;
    if (LevelVariables::hasActivatedShimmeringPacing())
        scales.mDelay = kPacing;
    scales.mbThorn = LevelVariables::hasActivatedShimmeringThorn();
    return scales;
}

// From 0 to 1 with both ends possible, since the highest draws round up to 2^31 as a float.
float unitDraw() { return float(Kiv::Base::drawRandom()) / 2147483648.0f; }

// The zone request of one warning: pre-spawn 0.2, the symbol's own second
// value.
AreaEffectSpec zoneRequest(const char* area, float radius, float duration, float delay, float strength)
{
    AreaEffectSpec spec{};
    spec.mpAoe = area;
    spec.mSize = radius;
    spec.mActiveTime = duration;
    spec.mLeadTime = delay;
    spec.mDamage = strength;
    // The zone's radius travels in mSize; this field stays at -1 for every zone, so a size change
    // belongs in the radius argument.
    spec.mRadius = -1.0f;
    spec.mPreSpawnDelay = 0.2f;
    return spec;
}

// The shot of a zone: from the locator to each selected actor's position,
// A the impact size, B the flight time.
G::ShootProjectileParams zoneShot(const char* shot, uint32_t locator, float valueA, float valueB)
{
    G::ShootProjectileParams shoot(hashFnv1a(shot), locator);
    // The setter names do not describe the use here. Value A goes in through setRadius and
    // buildSpearBombShot reads it back with getLaunchSpeed; value B goes in through setHeight and
    // comes back from getFlightTime. Changing one side alone breaks the pairing.
    shoot.aimAtSelectedPositions().setRadius(valueA).setHeight(valueB);
    return shoot;
}

// Elite tiers get an impact slightly smaller than their zone: a radius of 2.5 launches with 2.375,
// while a plain 2.3 stays 2.3.
float launchSize(Tier tier, float radius) { return tier == kPlain ? radius : 0.95f * radius; }

// Wraps a whole list as a single element, so that it can be appended to a branch's timeline in one
// step. The list is a by-value parameter and the pointer to it is good only during this call.
G::TimelineElement* nested(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

// The wind-up effect on a joint of the caster.
G::PfxParams jointEffect(const char* path, const char* joint, uint32_t colour, float playTime, float size,
                         bool atAttackRate, bool killAtEnd)
{
    Effect settings;
    settings.mpPath = path;
    settings.mColour = colour;
    settings.mPlayTime = playTime;
    settings.mSize = size;
    settings.mbAtAttackRate = atAttackRate;
    settings.mbSecondOption = killAtEnd;
    G::PfxParams pfx = effect(settings);
    // A null joint leaves the effect without one, as the rain's ground effect needs.
    if (joint)
        pfx.setJoint(joint);
    return pfx;
}

G::ApplyBuffParams stance()
{
    G::ApplyBuffParams apply("Buff_IncreaseStance");
    // Not a length of time: the end of this buff rests on the tracking flag below, unlike the
    // timed buffs of the blink.
    apply.mDuration = G::makeFloatValue(-1.0f);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = G::kTargetsOwner;
    apply.mbTrackApplied = 1; // taken off when the ability ends
    return apply;
}

// The record is untyped, so the caller must pair it with the block name: ShotDetonateParams with
// SB_Detonate, SoundParams with SB_Sound3D. If the registry returns no block, nothing is appended
// and the trigger keeps its other blocks.
void appendShotBlock(G::ShotTrigger* trigger, const char* name, const void* record)
{
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

// The arrival trigger: the detonation (its parameter present, 0) and, when
// given, the impact sound before or after it.
void onArrival(G::CShot* shot, const char* impact, bool detonateFirst)
{
    // The trigger is built in place in the shot's arena. When the arena has no room, the shot goes
    // on without an arrival trigger.
    void* memory = shot->getArena().allocate(sizeof(G::ShotTrigger_MotionFinished), 8);
    if (!memory)
        return;
    auto* arrived = new (memory) G::ShotTrigger_MotionFinished();
    ShotDetonateParams detonate;
    detonate.mForceFlag = 0;
    // Hides the helper function sound() for the rest of this function, so the path is set on the
    // record directly.
    G::SoundParams sound;
    if (impact)
        sound.setFMODEventPath(impact);
    // Together with the last condition this appends exactly one detonation in every case. With a
    // sound, the flag decides which comes first; without one, the flag has no effect and the
    // detonation stands alone.
    if (detonateFirst || !impact)
        appendShotBlock(arrived, "SB_Detonate", &detonate);
    if (impact)
        appendShotBlock(arrived, "SB_Sound3D", &sound);
    if (!detonateFirst && impact)
        appendShotBlock(arrived, "SB_Detonate", &detonate);
    shot->addTrigger(arrived);
}

} // namespace

// Lays out the volley's cast: wind-up, muzzle flash, three launches and recovery. The bolts'
// flight and damage are set up separately, in buildSpearSearingShot.
void buildSpearSearingShots(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams aim = facing(false, false);
    const G::ShaderFlashParams glow = flash();
    const G::PfxParams charge = jointEffect(kChargePfx, "hand_r_jnt", kShadowColour, 0.4f, 0.5f, true, false);
    // Only this copy, with its follow setting and projection size, enters the timeline; the plain
    // record above just serves as its base.
    G::PfxParams chargeShown = charge;
    chargeShown.setFollow(true).setRadiusFactor(projectionSize());
    const G::PlayAnimationParams play = animation(kSearingAnimation);
    const G::SoundParams prep = sound(kFirePrep);
    const G::SoundParams toss = sound(kFireThrow);
    // Equal to the play time of the charge effect above; change the two together so that the glow
    // lasts as long as the wind-up.
    const G::ValueSource windup = scaledWait(0.4f);
    const G::FacingParams once = facing(true, true);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    G::SoundParams beep = sound(kDebugEvent);
    beep.mVolume = 1.0f;
    G::PfxParams muzzle = jointEffect(kMuzzlePfx, "hand_r_jnt", kFireColour, 1.0f, 1.25f, true, false);
    muzzle.setFollow(false).setRadiusFactor(projectionSize());
    // Each element takes its record over: one launch record per bolt.
    G::ShootProjectileParams bolts[3] = {G::ShootProjectileParams(hashFnv1a(kSearingShot), kShotDefault),
                                         G::ShootProjectileParams(hashFnv1a(kSearingShot), kShotDefault),
                                         G::ShootProjectileParams(hashFnv1a(kSearingShot), kShotDefault)};
    // All three launches are alike. The fan comes from the shot side, where each bolt turns by a
    // draw from its own seed.
    for (G::ShootProjectileParams& bolt : bolts)
        bolt.aimAtAbilityTarget();
    const G::ValueSource recover = scaledWait(0.2f);

    // Order and count must follow the kSearingShots skeleton. The two null entries hold the places
    // of elements that take no record; leaving them out would shift every later record onto the
    // wrong element.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,      &glow,     &chargeShown, &play, &prep,
                             &toss,          &windup,         &once,     &marker,   &beep,        &muzzle,
                             nullptr,        &bolts[0],       &bolts[1], &bolts[2], nullptr,      &recover,
                             &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kSearingShots, records);
}

// Sets up one bolt: looks, guided flight, a periodic burn along the way, and detonation on hitting
// the world or running out of time.
void buildSpearSearingShot(G::CShot* shot, void* presentation)
{
    // Handled before the shot is checked, so the visuals are filled in even when there is no shot.
    // The pointer is untyped and has to be a ShotVisuals.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kSearingShotPfx;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kSearingImpactPfx;
        visuals->mTint = G::ShotColour::fromPacked(kShadowColour);
        visuals->mSecondColour = G::ShotColour::fromPacked(kShadowColour);
        visuals->setFlagBytes(0, 0);
        // Same as the shot's own radius below, which keeps the visible bolt and its body the same
        // size.
        visuals->mRadiusOverride = 0.5f;
        visuals->mImpactRadius = 1.5f;
    }
    if (!shot)
        return;
    shot->setRadius(0.5f);
    shot->setLifetime(kSearingLifetime);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        // Speed 3.8 plus launch value A, turn rate 60 plus launch value B;
        // each bolt leaves turned by its own seeded draw.
        uint32_t state = shot->getSeed();
        // Uses the shot's seed instead of the shared generator, so the turn depends on the shot
        // alone and not on how many other draws came before. The range is symmetric: a bolt may
        // leave to either side.
        const float spread = Kiv::Base::randomFloat(state, -kSearingSpread, kSearingSpread);
        motion->mTurnRate = 0.0f;
        motion->setSpeed(shot, 3.8f);
        motion->launch(shot, 0, 60.0f, spread);
        // With arrival off, reaching the target does not end the flight. The world contact and
        // expiry triggers below are what detonate the bolt, and the lifetime limits how far it
        // gets.
        motion->disableArrival();
        motion->flyStraightWhenTargetLost();
    }
    if (auto* burn = DaggerShots::addTrigger<G::ShotTrigger_Periodic>(shot)) {
        burn->mPeriod = kSearingBurnPeriod;
        // Every actor of another team whose body reaches within 0.5 of
        // the bolt.
        G::SelectActorsParams select;
        select.configure(0.5f, 0, true, false, true, false, G::SelectActorsParams::kRelateToOrigin, 0.65f, -1.0f);
        const G::SoundParams impact = sound(kFireImpact);
        DealDamageParams damage;
        damage.init();
        damage.setAmount(G::makeFloatValue(kSearingBurn)).setDamageFlags(0x400000);
        // Aims the damage at the actors picked by the selection, which therefore has to come
        // before it in the trigger's blocks.
        damage.mTargetChoice = G::kShotTargetSelection;
        ShotList::appendSelectSoundDamage(burn->mBlocks, select, impact, damage);
    }
    if (auto* wall = DaggerShots::addTrigger<G::ShotTrigger_WorldContact>(shot)) {
        // Bound to the shot before the detonation is added, a step the other two triggers do not
        // take.
        G::ShotTrigger::bindComponent(wall, shot);
        DaggerShots::detonate(wall);
    }
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_Expire>(shot));
    shot->setMarked(1);
}

// Builds one ability holding a branch for each tier. Radii, delays and strength are computed here,
// so a run modifier gained later shows only once the ability is built again.
void buildSpearBomb(G::CAbility* ability, Bomb kind)
{
    if (!ability)
        return;
    const BombLook& look = kBombs[kind == Bomb::kShadow ? 1 : 0];
    const RunScales run = runScales();
    // The thorn modifier adds 35 percent: 6.0 x 1.35 = 8.1.
    const float strength = run.mbThorn ? 8.1f : 6.0f;

    const G::FacingParams aim = facing(false, false);
    const G::ApplyBuffParams braced = stance();
    const G::ShaderFlashParams glow = flash(0.35f);
    const G::PlayAnimationParams play = animation(look.mAnimation);
    const G::SoundParams prep = sound(look.mpPrep);
    const G::SoundParams toss = sound(look.mpThrow);
    const G::PfxParams charge = jointEffect(kChargePfx, "hand_r_jnt", look.mColour, 0.7f, 1.3f, true, false);
    // Matches the 0.7 play time of the charge effect; keep both in step.
    const G::ValueSource windup = scaledWait(0.7f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::PfxParams muzzle = jointEffect(kMuzzlePfx, "hand_r_jnt", look.mColour, 1.0f, 1.5f, false, false);
    G::AbilityIfParams zones[kTierCount];
    for (uint32_t i = 0; i < kTierCount; ++i) {
        const Tier tier = Tier(i);
        // First elite fire bomb with both modifiers: radius 2.5 x 1.3 = 3.25, delay 0.9 x 0.8 =
        // 0.72, flight time 0.72 + 0.1 = 0.82, launch size 0.95 x 3.25 = 3.0875. The lead is added
        // after the scaling, so the gap between the warning's end and the landing does not shrink.
        const float radius = look.mRadius[tier] * run.mRadius;
        const float delay = look.mDelay[tier] * run.mDelay;
        AreaEffectSpec request = zoneRequest(look.mpArea, radius, 6.0f, delay, strength);
        const G::ShootProjectileParams shoot =
            zoneShot(look.mpShot, kFireBombLocator, launchSize(tier, radius), delay + look.mLead);
        zones[i].mpCondition = gate(tier);
        G::Timeline& then = zones[i].mThen;
        // The order matters: the locator marks the spot at the ability's target, the warning goes
        // up there, and the shot flies to the selected position. Clearing comes last because the
        // shot still needs the selection.
        then.append(nested(EffectsLocator::spawnAtAbilityTarget()));
        then.append(nested(AreaEffects::spawnPreSpawn(&request)));
        then.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
        then.append(G::createTimelineElement(AttackStep::kClearSelection, nullptr));
    }
    const G::ValueSource recover = scaledWait(0.7f);

    // One entry for each element of the kBomb skeleton, in its order; the three tier branches sit
    // between the muzzle flash and the recovery.
    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,     &braced,   &glow,     &play,
                             &prep,          &toss,           &charge,  &windup,   &marker,   &muzzle,
                             &zones[0],      &zones[1],       &zones[2], &recover, &kReleaseAbilities,
                             &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kBomb, records);
}

// Like the bomb, but each tier's branch calls down several zones scattered by locators, with a
// falling shot for each, and a follow-up ability is queued at the end.
void buildSpearRainOfFire(G::CAbility* ability)
{
    if (!ability)
        return;
    const RunScales run = runScales();
    // The same 35 percent as for the bombs: 8.0 x 1.35 = 10.8.
    const float strength = run.mbThorn ? 10.8f : 8.0f;

    const G::FacingParams aim = facing(true, true);
    const G::ApplyBuffParams braced = stance();
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams play = animation(kRainAnimation);
    const G::SoundParams prep = sound(kFirePrep);
    const G::SoundParams toss = sound(kFireThrow);
    const G::PfxParams weapon = jointEffect(kRainWeaponPfx, "weapon_r_jnt", 0, 1.0f, 1.0f, true, true);
    const G::PfxParams ground = jointEffect(kRainPfx, nullptr, 0, 1.0f, 1.0f, true, true);
    const G::ValueSource windup = scaledWait(0.6f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};

    // Per tier, in the order plain, first elite, second elite: the zone
    // count, the locator scatter, the radius, the base delay and the sound.
    using Scatter = G::TimelineElementList (*)(bool snap, float snapDistance);
    // Unlike the bombs, whose delays shrink with the tier, the rain's delays grow along with its
    // zone count.
    const struct {
        uint32_t mZones;
        Scatter mpScatter;
        float mRadius;
        float mDelay;
        const char* mpSound;
    } tiers[kTierCount] = {{3, &EffectsLocator::spawnScattered16, 2.3f, 0.6f, kRainDelayShort},
                           {4, &EffectsLocator::spawnScattered10, 2.5f, 0.7f, kRainDelayShort},
                           {5, &EffectsLocator::spawnScattered8, 2.7f, 0.8f, kRainDelayLong}};
    // Sizes the four arrays below, so it must be at least the largest zone count in the table.
    constexpr uint32_t kMostZones = 5;
    G::AbilityIfParams salvos[kTierCount];
    for (uint32_t i = 0; i < kTierCount; ++i) {
        const Tier tier = Tier(i);
        const float radius = tiers[i].mRadius * run.mRadius;
        const float baseDelay = tiers[i].mDelay * run.mDelay;
        // These arrays live for one tier's pass only. Each Zone entry merely points into them, so
        // the salvo has to be appended before the pass ends.
        G::TimelineElementList locators[kMostZones];
        G::TimelineElementList warnings[kMostZones];
        G::ShootProjectileParams shots[kMostZones];
        ZoneSalvo::Zone zones[kMostZones];
        for (uint32_t z = 0; z < tiers[i].mZones; ++z) {
            // The first zone keeps the base values; each later one draws
            // its duration, then its delay.
            float duration = 6.0f;
            // The spread is added after the pacing scale and is not scaled itself. A plain later
            // zone with both draws at 0.5 lasts 6.15 and lands its shot at 0.6 + 0.15 + 0.1 =
            // 0.85. The draws happen while building, for every tier, so the pattern of timings
            // stays the same until the ability is rebuilt.
            float delay = baseDelay;
            if (z > 0) {
                duration += 0.3f * unitDraw();
                delay += 0.3f * unitDraw();
            }
            AreaEffectSpec request = zoneRequest("*AOE_Flame_Zone_Default*", radius, duration, delay, strength);
            locators[z] = tiers[i].mpScatter(true, 8.0f);
            warnings[z] = AreaEffects::spawnPreSpawn(&request);
            shots[z] = zoneShot(kRainShot, kRainOfFireLocator, launchSize(tier, radius), delay + 0.1f);
            zones[z] = {&locators[z], &warnings[z], &shots[z]};
        }
        const G::SoundParams alarm = sound(tiers[i].mpSound);
        salvos[i].mpCondition = gate(tier);
        G::Timeline& then = salvos[i].mThen;
        // One append function exists per zone count, and the last branch takes everything that is
        // not 3 or 4. A new count in the table needs its own branch here.
        if (tiers[i].mZones == 3)
            ZoneSalvo::appendThree(then, alarm, {zones[0], zones[1], zones[2]});
        else if (tiers[i].mZones == 4)
            ZoneSalvo::appendFour(then, alarm, {zones[0], zones[1], zones[2], zones[3]});
        else
            ZoneSalvo::appendFive(then, alarm, {zones[0], zones[1], zones[2], zones[3], zones[4]});
    }
    const G::ValueSource recover = scaledWait(0.5f);
    // Used with the settings queueRecord gives it; the blink's queue record, by contrast, changes
    // flags and range.
    const G::QueueAbilityBlockParams follow = queueRecord(hashFnv1a(kRainFollowUp));

    const void* records[] = {&kLockMovement, &kLockAbilities, &aim,       &braced,    &glow,
                             &play,          &prep,           &toss,      &weapon,    &ground,
                             &windup,        &marker,         &salvos[0], &salvos[1], &salvos[2],
                             &recover,       &follow,         &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kRainOfFire, records);
}

// The flight side of buildSpearBomb: reads back the two launch values and turns them into an arc
// that ends when the zone's warning has run out.
void buildSpearBombShot(G::CShot* shot, void* presentation, Bomb kind)
{
    if (!shot)
        return;
    const BombLook& look = kBombs[kind == Bomb::kShadow ? 1 : 0];
    // A: the impact size; B: the flight time.
    const float valueA = shot->getLaunchSpeed();
    // At most 1.1 as thrown by buildSpearBomb: 1.0 + 0.1 for plain fire, 0.9 + 0.2 for plain
    // shadow, and pacing only shortens it. Longer delays in kBombs must keep the sum below the
    // lifetime of 2.0 set further down.
    const float valueB = shot->getFlightTime();
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBombShotPfx;
        visuals->mTint = G::ShotColour::fromPacked(look.mColour);
        visuals->mSecondColour = G::ShotColour::fromPacked(look.mColour);
        visuals->setFlagBytes(0, 0);
        visuals->mRadiusOverride = 0.4f;
        // Draws the impact at the size chosen at launch, so it follows both the tier and the
        // projection modifier.
        visuals->mImpactRadius = valueA;
    }
    shot->setRadius(0.4f);
    // Above every flight time the bombs are thrown with.
    shot->setLifetime(2.0f);
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
        // The flight lasts for value B whatever the distance to the zone, which is what ties the
        // landing to the warning.
        motion->setStart(shot, valueB);
        motion->addControlPoint(shot, 0.5f, 0.0f, kBombRise);
    }
    // Fire detonates and then plays its sound; shadow plays the sound first.
    onArrival(shot, look.mpImpact, look.mbDetonateFirst);
    shot->setMarked(1);
}

void buildSpearRainOfFireShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    // Size runs from 0.4 to 0.55 and height from 10 to 12, drawn anew for each shot so that the
    // drops of one salvo do not look alike. The size goes to the fireball's presentation; the
    // shot's radius stays 0.5.
    const float size = 0.4f + 0.15f * unitDraw();
    const float height = 10.0f + 2.0f * unitDraw();
    const AreaEffectBuffs::FireballValues values =
        AreaEffectBuffs::prepareFireball(shot, presentation, kFireColour, kFireColour, size);
    shot->setRadius(0.5f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        // Moved above the target before aiming, so that the flight starts from the raised point.
        // The flight time is fixed by value B: a higher start does not delay the landing, which
        // stays 0.1 after the warning.
        AreaEffectBuffs::placeAboveTarget(shot, height);
        motion->aimAtTargetPoint(shot, 1, 0.25f).setFlightTime(shot, 1, values.mValueB);
    }
    // Without an impact sound the order flag changes nothing; the arrival only detonates.
    onArrival(shot, nullptr, true);
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::Spear
