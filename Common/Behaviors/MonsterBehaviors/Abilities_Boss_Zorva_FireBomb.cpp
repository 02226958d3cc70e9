// Zorva's fire bombs: the throw from her left hand at a point around the
// ability's target, with the zone's pre-spawn laid where it lands, and the
// bomb shots (the three "Light" ones are thrown by the enraged spins). The
// shimmering portals' modifiers change the zone; they are read when the
// throw is built.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <cmath>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint32_t kOrange = 0xff267fff;
constexpr uint32_t kViolet = 0xffff3366;
constexpr uint32_t kThrowAnimation = 0x98eac219;
constexpr uint32_t kHandLocator = 0xf1d81fc5; // "FireBomb"
constexpr const char* kHand = "hand_l_jnt";
constexpr const char* kBombPfx =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kReleasePfx = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kImpactSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Magic_Fire_Impact_01";
constexpr const char* kPrepSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_Magic_Fire_Prep_01";
constexpr const char* kThrowSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Magic_Fire_Throw_03";
constexpr const char* kExertion = "event:/Combat/BOSSES/Zorva/Exertions_Zorva_FireBomb";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr float kPi = 3.14159265358979f;

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// The element list is taken by value and goes in as a single AB_BehaviorList element, so callers
// can hand over the temporary that bombLandingSpot or spawnPreSpawn returns.
void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// A sound that stops when it finishes.
void finishingSound(G::Timeline& list, const char* event)
{
    G::SoundParams record(1);
    record.setFMODEventPath(event);
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// The throw's waits go through ThornKeep::scaledWait, while its animation and charge effect take
// their speed from ThornKeep::attackRate. A plain constant wait would skip that scaling, and the
// release could drift away from the animation.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

// A hand effect that lets its particles finish.
G::PfxParams handEffect(const char* path, uint32_t colour, float seconds, float radius)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint(kHand).setColor(colour);
    effect.setKillAtEnd(false).setFollow(true);
    effect.setDuration(seconds).setRadius(radius);
    return effect;
}

} // namespace

// Works only from its arguments and reads no game state, so equal inputs give equal bombs. Hard
// mode picks the template, shot and colour; the enrage picks the numbers, also in hard mode.
// Enraged with all three portals gives size 2.5 * 1.3 = 3.25, delay 0.5 * 0.8 = 0.4, damage 6 *
// 1.35 = 8.1 and a lifetime of 6, which no portal changes.
FireBombRequest fireBombRequest(bool enraged, bool hardMode, const PortalModifiers& portals)
{
    FireBombRequest request;
    request.mpTemplate = hardMode ? "*AOE_ShadowFlame_Zone_Expanding*" : "*AOE_Flame_Zone_Zorva*";
    // Hard mode is tested first, so an enraged hard-mode throw still uses the hard-mode shot.
    request.mpShot = hardMode ? "Zorva_FireBomb_Shot_HardMode"
                              : (enraged ? "Zorva_FireBomb_Shot_Enraged" : "Zorva_FireBomb_Shot");
    request.mColour = hardMode ? kViolet : kOrange;
    // The enraged zone is slightly smaller than the normal one, but comes sooner, lasts longer and
    // hurts more.
    const float size = enraged ? 2.5f : 2.7f;
    const float delay = enraged ? 0.5f : 0.7f;
    const float damage = enraged ? 6.0f : 4.0f;
    request.mSize = portals.mbProjection ? size * 1.3f : size;
    request.mLifetime = enraged ? 6.0f : 4.0f;
    request.mDelay = portals.mbPacing ? delay * 0.8f : delay;
    request.mDamage = portals.mbThorn ? damage * 1.35f : damage;
    // Built from the delay after Pacing has changed it, so the flight shortens together with the
    // zone's lead time. With Pacing and no enrage that is 0.7 * 0.8 = 0.56 s plus the pre-spawn.
    // Taking the unscaled delay here would bring the bomb down after its zone had started.
    request.mFlightTime = request.mDelay + kFireBombPreSpawn;
    return request;
}

// Reads the three level variables afresh on each call, so two calls can differ if a portal is
// activated in between. The values are matched to the struct's members by position; keep the order
// Projection, Pacing, Thorn. The flame wall shots use it too.
PortalModifiers portalModifiersNow()
{
    return {LevelVariables::hasActivatedShimmeringProjection(), LevelVariables::hasActivatedShimmeringPacing(),
            LevelVariables::hasActivatedShimmeringThorn()};
}

// Builds a one-element list that spawns an effects locator at a random point around the ability's
// target or around the owner. The flag also sets the projection distance onto the nav mesh: 8
// around the target, 4 around the owner.
G::TimelineElementList bombLandingSpot(bool aroundTarget)
{
    G::AbilitySpawnActorParams spot;
    spot.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, AreaEffects::kEffectActorDefinition);
    spot.inheritTeam();
    G::TypedVec3 at;
    // The position is given as a callback and not as a finished vector, so the random point is not
    // picked while the list is being built.
    at.setCallback(aroundTarget ? &randomPointAroundTarget : &randomPointAroundOwner);
    spot.setPosition(at);
    // The locator joins the actor set because later steps need to find it: buildFireBomb aims its
    // shot at the selected positions.
    spot.projectOnNavMesh(aroundTarget ? 8.0f : 4.0f).requireNavMesh().addToActorSet();
    G::TimelineElementList list;
    list.append(G::createTimelineElement(hashFnv1a("AB_SpawnActor"), &spot));
    return list;
}

// Appends the whole throw to the ability's timeline in playing order: locks, turn, windup,
// release, recovery, unlocks. A null ability is ignored.
void buildFireBomb(G::CAbility* ability, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // One request feeds both the zone and the bomb, which keeps their size and timing in
    // agreement. Calling fireBombRequest separately for each could mix two portal states.
    const FireBombRequest request = fireBombRequest(enraged, hardMode, portalModifiersNow());

    // Both locks taken here are released by the last two steps of the list. A new step that ends
    // the list early would have to release them as well.
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    {
        G::FacingParams turn;
        turn.initWithMode(0);
        turn.setOptionB();
        turn.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &turn);
    }
    Steps::shaderFlash(list, ThornKeep::flash(0.35f));
    {
        G::PlayAnimationParams lob;
        lob.init(kThrowAnimation);
        lob.setSpeed(ThornKeep::attackRate());
        Steps::add(list, PresentationKind::kPlayAnimation, &lob);
    }
    // The prep and throw sounds both stand before the windup wait, so they start along with the
    // animation; only the exertion waits for the release.
    finishingSound(list, kPrepSound);
    finishingSound(list, kThrowSound);
    {
        // The charge lasts 0.4 s, the same figure as the wait below; change the two together.
        G::PfxParams charge = handEffect(kChargePfx, request.mColour, 0.4f, 1.0f);
        charge.setSpeed(ThornKeep::attackRate());
        Steps::playPfx(list, charge);
    }
    // Divides windup from release: the steps below, from the exertion to the bomb itself, follow
    // this wait.
    scaledWait(list, 0.4f);
    finishingSound(list, kExertion);
    Steps::ownerBuffEvent(list, kCastEvent);
    {
        const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    finishingSound(list, kDebugEvent);
    Steps::playPfx(list, handEffect(kReleasePfx, request.mColour, 1.0f, 1.2f));
    // Has to come before the bomb, which aims at the selection this step fills, and
    // K::kClearSelection has to stay after it.
    behaviorList(list, bombLandingSpot(true));
    {
        AreaEffectSpec zone{};
        zone.mpAoe = request.mpTemplate;
        zone.mSize = request.mSize;
        zone.mActiveTime = request.mLifetime;
        // Lead time and pre-spawn delay add up to the bomb's mFlightTime, so the zone's start and
        // the bomb's arrival fall together.
        zone.mLeadTime = request.mDelay;
        zone.mDamage = request.mDamage;
        zone.mRadius = -1.0f;
        zone.mPreSpawnDelay = kFireBombPreSpawn;
        zone.mbTeamFromBearer = 1;
        zone.mTeam = -1;
        behaviorList(list, AreaEffects::spawnPreSpawn(&zone));
    }
    {
        G::ShootProjectileParams bomb(hashFnv1a(request.mpShot), kHandLocator);
        bomb.aimAtSelectedPositions();
        // The radius is the zone's own size, and the flight time is handed over through setHeight.
        bomb.setRadius(request.mSize).setHeight(request.mFlightTime);
        Steps::add(list, K::kShootProjectile, &bomb);
    }
    // Empties the selection once the bomb has used it, so the landing spot is not left selected
    // for later steps.
    Steps::add(list, K::kClearSelection, nullptr);
    scaledWait(list, 0.3f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// The angle is in radians and shrinks as the divisor grows: 4 gives about 0.785 (45 degrees), 3
// about 1.047 (60 degrees). The divisor must not be zero.
float fireBombRiseAngle(float divisor) { return kPi / divisor; }

// Fills in the visuals and the shot independently, so either pointer may be null. The visuals come
// first because they are set even when there is no shot.
void buildFireBombShot(G::CShot* shot, void* presentation, bool hardMode, float radius, float divisor)
{
    const uint32_t colour = hardMode ? kViolet : kOrange;
    // The cast checks nothing, so the caller must pass a G::ShotVisuals or null.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBombPfx;
        visuals->mTint = G::ShotColour::fromPacked(colour);
        visuals->mSecondColour = G::ShotColour::fromPacked(colour);
        visuals->mRadiusOverride = radius;
        visuals->mImpactRadius = shot ? shot->getLaunchSpeed() : 0.0f;
    }
    if (!shot)
        return;
    shot->setRadius(radius);
    // This function adds no expiry trigger; the sound and the detonation hang on the arc
    // finishing. The flight time therefore has to fit within these 2 s.
    shot->setLifetime(2.0f);
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
        motion->setStart(shot, shot->getFlightTime());
        // A single control point at 0.5 carries the rise angle, so the divisor is what shapes the
        // arc.
        motion->addControlPoint(shot, 0.5f, 0.0f, fireBombRiseAngle(divisor));
    }
    if (auto* arrived = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        G::SoundParams boom(0);
        boom.setFMODEventPath(kImpactSound);
        // The sound is appended ahead of the detonation, so it comes first in the trigger's block
        // list.
        appendShotBlock(arrived->mBlocks, "SB_Sound3D", &boom);
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        appendShotBlock(arrived->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::Zorva
