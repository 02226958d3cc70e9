// Ruzz's mortar: five shells lobbed from his back cannon at points near his
// target, each warned on an effects actor that carries its burning zone, and
// the shell's high arc that detonates where it lands or where it meets a wall.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

constexpr const char* kCannonStart =
    "build://Effects/Characters/Enemies/Ruzz/Ruzz_Mortar/Ruzz_Mortar_BackpackCannon_Start.pfx";
constexpr const char* kCannonBlast =
    "build://Effects/Characters/Enemies/Ruzz/Ruzz_Mortar/Ruzz_Mortar_BackpackCannon_Blast.pfx";
constexpr const char* kShellCore = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Mortar/Ruzz_Mortar_Projectile_Core.pfx";
constexpr const char* kShellTrail =
    "build://Effects/Characters/Enemies/Ruzz/Ruzz_Mortar/Ruzz_Mortar_Projectile_Trail.pfx";
constexpr const char* kShellImpact =
    "build://Effects/Characters/Enemies/Ruzz/Ruzz_Mortar/Ruzz_Mortar_Projectile_Impact.pfx";
constexpr const char* kMortarSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Mortar_01";
constexpr const char* kShellSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Mortar_Single";
constexpr const char* kImpactSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_FC_Magic_Ooze_Impact_01";
constexpr const char* kBackpack = "backpack";

constexpr uint32_t kWindUpAnimation = 0xd44d4c44;
constexpr uint32_t kFireAnimation = 0x2c4cfee6;
constexpr uint32_t kEndAnimation = 0x1675d3dd;
constexpr uint32_t kShellTemplate = 0xedd3d0ea;
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr int32_t kEffectsTeam = 5;
constexpr float kPi = 3.14159265358979f;

void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void face(G::Timeline& list, float speed, float range = 0.0f)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(speed));
    // The parameter called range is passed on as the lifetime of the facing step.
    record.setLifetime(range);
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Turning toward the target, then held still for the shot.
void aim(G::Timeline& list, float turnSeconds, float holdSeconds)
{
    face(list, 600.0f);
    tempoWait(list, turnSeconds);
    // A rate of 0 holds the heading. The lifetime of 5 is far longer than the holds asked for in
    // this file, 0.9 and 0.126 before tempo scaling.
    face(list, 0.0f, 5.0f);
    tempoWait(list, holdSeconds);
}

G::PfxParams cannonEffect(const char* path, bool atTempo)
{
    G::PfxParams effect;
    effect.setPath(path).setJointHash(kBackpack);
    effect.setFollow(true).setKillAtEnd(false);
    effect.setDuration(0.5f);
    // The start effect follows the attack rate so that it keeps pace with the wind-up; the blast
    // plays at its own speed. Both have the same 0.5 duration.
    if (atTempo)
        effect.setSpeed(ThornKeep::attackRate());
    return effect;
}

void tempoAnimation(G::Timeline& list, uint32_t animation, uint8_t flags = 0)
{
    const G::PlayAnimationParams record = ThornKeep::animation(animation, flags);
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// The shell's effects actor at a spread point, on the effects team (the
// constant condition never picks the boss's team).
void appendShellMarker(G::Timeline& list)
{
    // Builds the spawn for either side of the branch, so the two differ in team and in nothing
    // else.
    const auto spawnOn = [](bool effectsTeam) {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, AreaEffects::kEffectActorDefinition);
        if (effectsTeam)
            spawn.setTeam(G::makeIntValue(kEffectsTeam));
        else
            spawn.inheritTeam();
        G::TypedVec3 at;
        // The point comes from a callback, so each shell draws its own spread around the target
        // instead of sharing one fixed at build time.
        at.setCallback(&RuzzValues::mortarSpreadPoint);
        spawn.setPosition(at);
        // Puts the marker in the actor set for the lob, which is why buildMortar appends the
        // marker directly before it.
        spawn.addToActorSet();
        // The spread point is pure arithmetic and keeps the target's height, so it may lie off the
        // walkable ground. The spawn therefore asks for the navigation mesh and projects onto it
        // within kMortarNavReach.
        spawn.requireNavMesh();
        spawn.projectOnNavMesh(RuzzValues::kMortarNavReach);
        return spawn;
    };
    G::Timeline effects;
    const G::AbilitySpawnActorParams onEffectsTeam = spawnOn(true);
    Steps::add(effects, kSpawnActor, &onEffectsTeam);
    G::Timeline own;
    const G::AbilitySpawnActorParams onOwnTeam = spawnOn(false);
    Steps::add(own, kSpawnActor, &onOwnTeam);
    Steps::branch(list, PositiveValueCondition::makeFlag(true), effects, own);
}

} // namespace

namespace RuzzValues {

AreaEffectSpec mortarZone()
{
    AreaEffectSpec zone{};
    zone.mpAoe = Ruzz::kMortarZone;
    zone.mSize = 1.6f;
    zone.mActiveTime = 3.0f;
    zone.mLeadTime = 1.5f;
    zone.mDamage = 10.0f;
    zone.mRadius = -1.0f;
    zone.mPreSpawnDelay = 0.0f;
    zone.mpBuffName = "";
    zone.mbPermanent = 0;
    zone.mbTeamFromBearer = 1;
    zone.mTeam = -1;
    zone.mbJitter = 0;
    // The two modifiers are independent and can both apply: the size becomes 1.6 x 1.3 = 2.08 and
    // the lead time 1.5 x 0.8 = 1.2.
    if (LevelVariables::hasActivatedShimmeringProjection())
        zone.mSize *= 1.3f;
    if (LevelVariables::hasActivatedShimmeringPacing())
        zone.mLeadTime *= 0.8f;
    return zone;
}

Vector3 mortarSpreadPoint(const Vector3& target, int32_t w1, int32_t w2, int32_t w3)
{
    // Turns the first word into an angle around the target. The words are expected to be
    // non-negative, so that each divided by 2147483648 lies between 0 and 1; a negative w2 would
    // push acos out of its domain.
    const float a = 2.0f * kPi * (float(w1) / 2147483648.0f);
    // The sine of a random polar angle, as for a direction on a unit sphere flattened onto the
    // ground. It lies between 0 and 1, which keeps the radius below to at most 1 unit.
    const float s = std::sin(std::acos(2.0f * (float(w2) / 2147483648.0f) - 1.0f));
    const float r = (float(w3) / 2147483648.0f) * s;
    // With w1 = 536870912 the angle is a quarter turn, and with w2 = w3 = 1073741824 s is 1 and r
    // is 0.5, so the point is the target moved by 0.5 along z.
    return {target.x + r * std::cos(a), target.y, target.z + r * std::sin(a)};
}

Vector3 mortarSpreadPoint(G::TimelineContext& context)
{
    const Vector3 target = NibbotArtillery::targetPoint(context);
    // Drawn in separate statements because the evaluation order of function arguments is not
    // fixed; this way the words go to angle, polar angle and radius in a set order.
    const int32_t w1 = Kiv::Base::drawRandom();
    const int32_t w2 = Kiv::Base::drawRandom();
    const int32_t w3 = Kiv::Base::drawRandom();
    return mortarSpreadPoint(target, w1, w2, w3);
}

} // namespace RuzzValues

namespace Ruzz {

// Lays out the whole attack: locks, a wind-up of 0.6 + 0.9 = 1.5 x T spent aiming, the shells one
// after another, the end animation and the shared closing tail that gives the locks back.
void buildMortar(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Evaluated once per build, so all shells of one mortar share the same size and lead time.
    const AreaEffectSpec zone = RuzzValues::mortarZone();
    Steps::lockAbilities(list, true);
    Steps::lockMovement(list, true);
    Steps::levelEvent(list, kMortarStarted);
    Steps::playPfx(list, cannonEffect(kCannonStart, true));
    Steps::shaderFlash(list, ThornKeep::flash(0.25f));
    tempoAnimation(list, kWindUpAnimation);
    Steps::sound3D(list, kMortarSound);
    aim(list, 0.6f, 0.9f);
    tempoAnimation(list, kFireAnimation, 1);
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    // Each round is marker, lob, effects, then a wait and a fresh aim. The gap between shells is
    // 0.167 + 0.267 + 0.126 = 0.56 x T, and he turns toward the target again before the next
    // shell.
    for (uint32_t shell = 0; shell < kMortarShells; ++shell) {
        appendShellMarker(list);
        // The lob takes a mutable spec, so each shell gets its own copy and the shared zone stays
        // as built.
        AreaEffectSpec copy = zone;
        G::TimelineElementList lob = AreaEffects::lobIntoArea(hashFnv1a(kMortarShot), kShellTemplate, &copy, 0.3f,
                                                              0.2f, 0.0f, 0.0f, 0.1f);
        Steps::add(list, G::AB_BehaviorList::kHash, &lob);
        Steps::levelEvent(list, kMortarFired);
        Steps::sound3D(list, kShellSound);
        Steps::playPfx(list, cannonEffect(kCannonBlast, false));
        tempoWait(list, 0.167f);
        aim(list, 0.267f, 0.126f);
    }
    tempoAnimation(list, kEndAnimation);
    Steps::levelEvent(list, kMortarFinished);
    {
        G::FacingParams still;
        still.initWithMode(0);
        // Clears the tracking option left on by the last aim and sends his place and heading, so
        // he ends the attack without still turning after the target.
        still.clearOptionD();
        still.setSendCorrection();
        Steps::add(list, K::kSetFacingDirection, &still);
    }
    appendClosingTail(list, 1.0f);
}

// Fills in the looks and the behaviour separately: either argument may be null, and the other half
// is still set up.
void buildMortarShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kShellCore;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kShellTrail;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kShellImpact;
        visuals->mSize[0] = 0.4f;
        visuals->mSize[1] = 1.6f;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    shot->mLaunchSpeed = 0.4f;
    shot->setLifetime(3.0f);
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStart(shot, shot->getFlightTime()).addControlPoint(shot, 0.5f, 0.0f, 2.0f * kPi / 7.0f);
    // One detonation record and one sound serve both triggers below, so a shell ends the same way
    // against a wall as at the end of its arc.
    ShotDetonateParams impact;
    impact.mForceFlag = 1;
    const G::SoundParams splat = ThornKeep::sound(kImpactSound);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        appendShotBlock(wall->mBlocks, "SB_Sound3D", &splat);
        appendShotBlock(wall->mBlocks, "SB_Detonate", &impact);
    }
    // Covers the normal case, an arc that runs to its end without touching a wall.
    if (auto* landing = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        appendShotBlock(landing->mBlocks, "SB_Sound3D", &splat);
        appendShotBlock(landing->mBlocks, "SB_Detonate", &impact);
    }
    shot->setMarked(1);
}

} // namespace Ruzz

} // namespace Kiv::Solvane
