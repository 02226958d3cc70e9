// Zorva's three enrages (flame, kunai, hard mode) and her death. Each
// enrage holds her 2.5 s: it latches a full gauge at once, explodes at
// 0.9 s with the enraged marker, and fires its ring: three flame walls
// (shadow ones in hard mode) or a storm of 17 radiant kunai.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"

#include <cmath>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

// Tags the death's intangibility, which keeps it distinct from the untagged, timed one the enrages
// apply.
const uint32_t kDeathIntangibilityTag = hashFnv1a("Abilities_Boss_Zorva:1");

namespace {

constexpr uint32_t kAnimEnrage = 0xb65d9e1b;
constexpr uint32_t kWallLocator = 0xde6840f3;
constexpr uint32_t kStormLocator = 0x31d1f18d;
constexpr uint32_t kEnrageWarmUpEvent = 0xde7c1033;
constexpr uint32_t kEnrageBurstEvent = 0xa8adf2de;
constexpr uint32_t kHardModeEnrageStartEvent = 0xef9d2b1d;
constexpr uint32_t kHardModeEnrageBurstEvent = 0x4224a11d;
// Packed with red in the lowest byte: 0x0c4cff splits into 0x0c = 12 blue, 0x4c = 76 green and
// 0xff = 255 red.
constexpr uint32_t kBurstRed = 0x0c4cff;    // (255, 76, 12)
constexpr uint32_t kBurstViolet = 0xe64c66; // (102, 76, 230)
// Together with the recovery this makes up the 2.5 s hold. Both are plain waits, so attack speed
// does not shorten them.
constexpr float kExplosionWait = 0.9f;
constexpr float kRecoveryWait = 1.6f;
constexpr const char* kPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Enrage_Prep_01";
constexpr const char* kImpactSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Enrage_Impact_01";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kBurstPfx = "build://Effects/Common/Fire/Fire_Explosion_Unlit/Fire_Explosion_Unlit.pfx";
constexpr const char* kDeathSound = "event:/Combat/BOSSES/Zorva/Exertions_Zorva_Death";

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// The enrages take the ability lock first and recovery() gives it back last, so no step between
// them runs with abilities free.
void lockAbilitiesFirst(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
}

// Along her own facing, option D cleared.
void aim(G::Timeline& list)
{
    G::FacingParams record;
    G::TypedVec3 direction;
    // A callback, so her facing is read when the step runs and not when the timeline is built.
    direction.setCallback(&Tazlo::ownerFacing);
    record.initWithPoint(direction);
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void buildUp(G::Timeline& list)
{
    Steps::ownerBuffEvent(list, kEnrageStartEvent);
    Steps::playAnimation(list, kAnimEnrage);
    Steps::sound3D(list, kPrepSound);
}

void engagedAndIntangible(G::Timeline& list)
{
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    // Outlasts the 0.9 s wait by 0.1 s: she is covered through the build-up and the burst, but not
    // through the 1.6 s recovery.
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 1.0f);
}

void shake(G::Timeline& list, bool keepTier)
{
    G::ShakeCameraParams record;
    G::ShakePreset::apply(record, 3, keepTier);
    record.setMode();
    Steps::add(list, K::kShakeCamera, &record);
}

// The event goes out before the marker is applied. The marker is also what the dash attack's flame
// walls check, so her dashes throw none until this step has run.
void enraged(G::Timeline& list)
{
    Steps::ownerBuffEvent(list, kEnrageEvent);
    Steps::applyBuff(list, kEnragedMarker);
}

void burst(G::Timeline& list, uint32_t colour)
{
    G::PfxParams effect;
    effect.setPath(kBurstPfx).setJointHash("EnrageBurst");
    effect.setRadius(4.0f);
    effect.setKillAtEnd(false);
    effect.setColor(colour);
    Steps::playPfx(list, effect);
}

void wallRing(G::Timeline& list, const char* shot)
{
    // A third of a turn apart, measured from the aim at the target, so the first wall heads
    // straight for it.
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        G::ShootProjectileParams shoot(hashFnv1a(shot), kWallLocator);
        shoot.aimAtAbilityTarget();
        shoot.setAngleOffsets(angle, 0.0f);
        Steps::add(list, K::kShootProjectile, &shoot);
    }
}

void recovery(G::Timeline& list)
{
    Steps::wait(list, kRecoveryWait);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// The storm's center lines: 75 long, 0.2 wide, for 1.2 s at attack speed.
WarningIndicatorDef stormLine()
{
    WarningIndicatorDef line;
    line.mLineLength = G::makeFloatValue(75.0f);
    line.mLineHalfWidth = G::makeFloatValue(0.2f);
    line.mbTimeScaled = 1;
    line.mColourKind = 6;
    // Nominally 0.3 s longer than the wait before the burst, so the lines are still showing when
    // the kunai fly.
    line.mDuration = G::makeFloatValue(1.2f);
    line.mOpacity = G::makeFloatValue(1.0f);
    line.mpLocator = "Kunai_Storm_Center_Warnings";
    return line;
}

} // namespace

// The step is 360 / 17, which spreads 17 kunai evenly over the circle. Index 0 gives -180, 8 gives
// about -10.6, 9 about +10.6 and 16 about 158.8, so none flies straight ahead; index 17 would land
// on the first again. A different count needs a different step.
float kunaiStormAngle(uint32_t i) { return std::fma(21.17647f, static_cast<float>(i), -180.0f); }

// The three enrages share one frame: locks, aim, build-up and intangibility, then the 0.9 s wait,
// the marker and burst, the projectiles and the recovery. They differ in level events, colour and
// what is fired.
void buildEnrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesFirst(list);
    aim(list);
    buildUp(list);
    Steps::levelEvent(list, kEnrageWarmUpEvent);
    engagedAndIntangible(list);
    Steps::wait(list, kExplosionWait);
    Steps::levelEvent(list, hashFnv1a("Zorva_OnEnrage"));
    shake(list, false);
    enraged(list);
    burst(list, kBurstRed);
    Steps::sound3D(list, kImpactSound);
    Steps::levelEvent(list, kEnrageBurstEvent);
    Steps::sound3D(list, kDebugEvent);
    shake(list, true);
    wallRing(list, "Zorva_FlameWall_Shot_Enraged");
    recovery(list);
}

void buildEnrageKunai(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesFirst(list);
    aim(list);
    buildUp(list);
    engagedAndIntangible(list);
    // The lines have to be added before the wait to give any warning. The loop after the burst
    // runs over the same indices and angles, so each kunai has its own line.
    for (uint32_t i = 0; i < kStormCount; ++i) {
        WarningIndicatorDef line = stormLine();
        G::TimelineElementList warning = WarningIndicators::spawnLine(line, kunaiStormAngle(i));
        Steps::add(list, G::AB_BehaviorList::kHash, &warning);
    }
    Steps::wait(list, kExplosionWait);
    Steps::levelEvent(list, hashFnv1a("Zorva_OnEnrage"));
    Steps::levelEvent(list, kEnrageWarmUpEvent);
    shake(list, false);
    enraged(list);
    burst(list, kBurstRed);
    Steps::sound3D(list, kDebugEvent);
    Steps::sound3D(list, kImpactSound);
    Steps::levelEvent(list, kEnrageBurstEvent);
    shake(list, true);
    for (uint32_t i = 0; i < kStormCount; ++i) {
        G::ShootProjectileParams shoot(hashFnv1a("Zorva_RadiantKunai_Shot_Enraged"), kStormLocator);
        // Offsets are taken from her facing, unlike the wall ring's, which start from the target.
        // aim() has set that facing at the beginning.
        shoot.aimAlongFacing();
        shoot.setAngleOffsets(kunaiStormAngle(i), 0.0f);
        Steps::add(list, K::kShootProjectile, &shoot);
    }
    recovery(list);
}

void buildEnrageHardMode(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesFirst(list);
    aim(list);
    buildUp(list);
    Steps::levelEvent(list, kHardModeEnrageStartEvent);
    engagedAndIntangible(list);
    Steps::wait(list, kExplosionWait);
    Steps::levelEvent(list, hashFnv1a("Zorva_Enrage_Shadow"));
    Steps::levelEvent(list, hashFnv1a("Zorva_OnEnrage_HardMode"));
    Steps::levelEvent(list, kEnrageWarmUpEvent);
    // Applied ahead of enraged(), so the hard mode marker is already in place when the enrage
    // event goes out.
    Steps::applyBuff(list, kHardModeEnrageMarker);
    shake(list, false);
    enraged(list);
    burst(list, kBurstViolet);
    Steps::sound3D(list, kDebugEvent);
    Steps::levelEvent(list, kHardModeEnrageBurstEvent);
    Steps::sound3D(list, kImpactSound);
    shake(list, true);
    wallRing(list, "Zorva_FlameWall_Shot_Shadow");
    recovery(list);
}

// Held, intangible and without plaque until the narrative teleports her
// out; then the death effect, and she is removed 3 s later.
void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    // Applied with -1 in place of a length in seconds, since the wait for the teleport has no
    // fixed end; the enrages' timed version would run out.
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kDeathIntangibilityTag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    Steps::levelEvent(list, kDefeatedEvent);
    Steps::applyBuff(list, "Buff_OverrideCamera", -1.0f, true);
    Steps::playAnimation(list, hashFnv1a("death"));
    Steps::sound3D(list, kDeathSound);
    Steps::wait(list, 0.1f);
    // With the wait before it, the camera override lasts 0.85 s. It too was applied with -1 for
    // its duration, so it is cancelled by name.
    Steps::wait(list, 0.75f);
    Steps::cancelBuff(list, hashFnv1a("Buff_OverrideCamera"));
    // The condition is passed as a function, so it is checked while she waits. This has to stay
    // ahead of the destroy step, which would otherwise remove her before the narrative has moved
    // her out.
    BossDeath::appendRelease(list, &Tazlo::bearerHasTeleportOut, 1.0f);
    Steps::destroyOwner(list);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

} // namespace Kiv::Solvane::Zorva
