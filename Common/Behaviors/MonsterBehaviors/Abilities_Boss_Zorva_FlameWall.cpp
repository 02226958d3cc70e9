// Zorva's flame walls: the stomp that sends one along the ground at her
// target, the wall shots that leave a burning zone every 0.1 s of their
// flight (three fly straight with a wobble, the shadow wall steers), and the
// damage buffs the zones give those who stand in them: D (the buff's third
// float, fixed when the buff is made) per second, in fifths.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"

#include <iterator>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint32_t kOrange = 0xff267fff;
constexpr uint32_t kViolet = 0xffff3366;
constexpr uint32_t kWallLocator = 0x3fbb2143;
constexpr uint32_t kStompAnimation = Kiv::Base::hashFnv1a("attack_flamewall");
constexpr const char* kHand = "hand_l_jnt";
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kReleasePfx = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_FlameStomp_Prep_01";
constexpr const char* kImpactSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_FlameStomp_Impact_01";
// Sets how densely the zones overlap. Zones that live 2.3 s and come every 0.1 s leave about 23
// burning behind one wall; the shadow wall's 1.2 s leaves about 12.
constexpr float kZonePeriod = 0.1f;

// The four walls' zones: template, size (and with Projection), lifetime,
// damage (and with Thorn); the values with a portal are stored as given.
struct WallZone {
    const char* mpTemplate;
    float mSize, mProjectionSize;
    float mLifetime;
    float mDamage, mThornDamage;
};
// flameWallZone indexes this table with the FlameWallShot value, so the rows must stay in the
// enumerators' order. The portal columns hold the base times 1.3 for size and 1.35 for damage, for
// example 1.5 to 1.95 and 6 to 8.1. They are not computed, so a changed base needs its partner
// changed by hand.
constexpr WallZone kZones[] = {
    {"*AOE_Flame_Wall_Zorva*", 1.5f, 1.95f, 2.3f, 6.0f, 8.1f},
    {"*AOE_Flame_Wall_Zorva_Enraged*", 2.0f, 2.6f, 2.3f, 8.0f, 10.8f},
    {"*AOE_Flame_Strike_Zorva*", 2.0f, 2.6f, 2.3f, 8.0f, 10.8f},
    {"*AOE_ShadowFlame_Wall_Shrinking_Zorva*", 2.3f, 2.99f, 1.2f, 10.0f, 13.5f},
};

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};


// Straight toward the target with a slow heading wobble and a turn wobble.
void straightMotion(G::CShot* shot)
{
    // If no motion can be created the function just returns; buildFlameWallShot still adds the
    // zones and the detonation triggers.
    auto* motion = G::createShotMotion<G::LinearShotMotion>(shot);
    if (!motion)
        return;
    motion->setTimeout(0.3f);
    motion->setHeadingWobble(shot, true, false, 0.1f, 0.4f, 12.0f, 20.0f);
    motion->setTurnWobble(shot, true, false, 0.3f, 0.4f, -5.0f, 5.0f);
    motion->launch(shot, 13.5f, 40.0f, 0.0f);
}

// Steering toward the target point, turned by the seed's angle.
void steeringMotion(G::CShot* shot)
{
    const float angle = shadowWallAngle(shot->getSeed());
    // Replaces the 5 s that buildFlameWallShot set just before, so this function must run after
    // that call. It stands ahead of the motion's null check and so holds even without a motion.
    shot->setLifetime(3.0f);
    auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot);
    if (!motion)
        return;
    motion->mTurnRate = 0.0f; // the aiming step gives the whole rate
    motion->setSpeed(shot, 10.8f);
    // With arrival off and straight flight after a lost target, the wall does not end at the
    // target point. It keeps laying zones until its motion stops or its 3 s run out.
    motion->disableArrival();
    motion->flyStraightWhenTargetLost();
    motion->setTimeout(0.4f);
    motion->setHeadingWobble(shot, true, false, 0.2f, 0.4f, 5.0f, 12.0f);
    motion->setTurnWobble(shot, true, false, 0.2f, 0.4f, 6.0f, 10.0f);
    motion->launch(shot, 0, 88.0f, angle);
}

void finishingSound(G::Timeline& list, const char* event)
{
    G::SoundParams record(1);
    record.setFMODEventPath(event);
    Steps::add(list, PresentationKind::kSound3D, &record);
}

void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

G::PfxParams handEffect(const char* path, uint32_t colour, float seconds, float radius)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint(kHand).setColor(colour);
    effect.setKillAtEnd(false).setFollow(true);
    effect.setDuration(seconds).setRadius(radius);
    return effect;
}

} // namespace

// The same seed gives the same angle, between -5 and 5, however often it is asked for. The
// generator works on a local copy, so the caller's seed is not advanced.
float shadowWallAngle(uint32_t seed)
{
    uint32_t state = seed;
    return Kiv::Base::randomFloat(state, -5.0f, 5.0f);
}

// Turns a table row and the portals into the spec of one zone. Row 1 with Projection and Thorn
// gives size 2.6, damage 10.8 and a lifetime of 2.3 s.
AreaEffectSpec flameWallZone(FlameWallShot shot, const PortalModifiers& portals)
{
    // A value outside the table falls back to row 0. The cast to unsigned makes negative values
    // very large, so the one comparison catches them too.
    const WallZone& zone = kZones[static_cast<uint32_t>(shot) < std::size(kZones) ? static_cast<uint32_t>(shot) : 0];
    AreaEffectSpec spec{};
    spec.mpAoe = zone.mpTemplate;
    spec.mSize = portals.mbProjection ? zone.mProjectionSize : zone.mSize;
    spec.mActiveTime = zone.mLifetime;
    spec.mLeadTime = 0.0f; // Pacing would set it to 0 as well
    spec.mDamage = portals.mbThorn ? zone.mThornDamage : zone.mDamage;
    // The template's third value (the damage buffs' D): the area effects
    // read a third value of 0 as "the template's".
    spec.mRadius = 0.0f;
    spec.mbTeamFromBearer = 1;
    spec.mTeam = -1;
    return spec;
}

// Gives the shot its motion, its trail of zones and its end. A null shot is ignored.
void buildFlameWallShot(G::CShot* shot, void* presentation, FlameWallShot kind)
{
    (void)presentation;
    if (!shot)
        return;
    // The portals are read when the shot is built, not when the ability is. A portal activated
    // between the two still changes this wall's zones, unlike the fire bomb's, whose zone is fixed
    // with the throw.
    AreaEffectSpec zone = flameWallZone(kind, portalModifiersNow());
    shot->ensurePhysics();
    // Set before the motion is chosen because steeringMotion shortens it for the shadow wall.
    shot->setLifetime(5.0f);
    if (kind == FlameWallShot::kShadow)
        steeringMotion(shot);
    else
        straightMotion(shot);
    // The lifetime bounds the number of zones: at one every 0.1 s, about 50 for a straight wall
    // over 5 s and about 30 for the shadow wall over 3 s.
    ShotList::appendSpawnAndBuff(shot, &zone, kZonePeriod);
    // The wall can end because its motion stops or because its time runs out, and each has its own
    // trigger; with one of them missing, that ending would bring no detonation.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
}

// Sets up a repeating timer that damages the buff's bearer. A null buff is ignored.
void buildFlameWallDamage(G::CBuff* buff, uint64_t damageFlags)
{
    if (!buff)
        return;
    const float d = buff->getFloatParam3();
    // The 0.2 s period and the 0.2 multiplier below belong together: with D = 6 each tick deals 6
    // * 0.2 = 1.2, and five ticks make 6 per second. Changing only one of them changes the damage
    // per second.
    if (G::BuffScript* burn = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), 0))) {
        // The bearer has to be selected before the damage block, which deals to the selection.
        Steps::block(burn, hashFnv1a("BB_SelectBearer"), nullptr);
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(d));
        deal.setMultiplier(G::makeFloatValue(0.2f));
        deal.setDamageFlags(damageFlags);
        deal.mPerSelection = 1;
        Steps::block(burn, hashFnv1a("BB_DealDamage"), &deal);
    }
    // Stands outside the timer's null check, so reapplying is handled the same way even if the
    // timer could not be added.
    Steps::expandOnReapply(buff);
}

// Builds only the stomp and the launch. The zones' size and damage are not chosen here but when
// the shot itself is built, so this function decides them only through the shot's name.
void buildFlameWall(G::CAbility* ability, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Hard mode is tested before the enrage, so an enraged hard-mode stomp sends the shadow wall.
    const char* shot = hardMode  ? "Zorva_FlameWall_Shot_Shadow"
                       : enraged ? "Zorva_FlameWall_Shot_Enraged"
                                 : "Zorva_FlameWall_Shot";
    const uint32_t colour = hardMode ? kViolet : kOrange;

    // These locks last through windup, launch and recovery, and the last two steps release them.
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    {
        G::FacingParams turn;
        turn.initWithMode(0);
        turn.setOptionB();
        turn.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &turn);
    }
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::shaderFlash(list, ThornKeep::flash(0.35f));
    {
        G::PlayAnimationParams stomp;
        stomp.init(kStompAnimation);
        stomp.setSpeed(ThornKeep::attackRate());
        Steps::add(list, PresentationKind::kPlayAnimation, &stomp);
    }
    finishingSound(list, kPrepSound);
    {
        // The charge runs for 0.6 s, the same figure as the windup wait after it; keep them equal
        // so that the charge leads into the release.
        G::PfxParams charge = handEffect(kChargePfx, colour, 0.6f, 1.0f);
        charge.setSpeed(ThornKeep::attackRate());
        Steps::playPfx(list, charge);
    }
    scaledWait(list, 0.6f);
    {
        const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    // Raised after the windup, so buffs listening for the cast hear of it at the release and not
    // when the ability begins.
    Steps::ownerBuffEvent(list, kCastEvent);
    {
        G::SoundParams impact(0);
        impact.setFMODEventPath(kImpactSound);
        Steps::add(list, PresentationKind::kSound3D, &impact);
    }
    Steps::playPfx(list, handEffect(kReleasePfx, colour, 1.0f, 1.5f));
    {
        G::ShootProjectileParams wall(hashFnv1a(shot), kWallLocator);
        // Unlike the bomb, the wall needs no selection: it aims at the ability's target directly,
        // with no angle offset.
        wall.aimAtAbilityTarget();
        wall.setAngleOffsets(0.0f, 0.0f);
        Steps::add(list, K::kShootProjectile, &wall);
    }
    // The recovery keeps her locked for a scaled 1.5 s after the launch, against 0.3 s for the
    // fire bomb.
    scaledWait(list, 1.5f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

} // namespace Kiv::Solvane::Zorva
