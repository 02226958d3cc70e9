// Zorva's kunai: the fan she throws ahead of her and the storm over 240
// degrees, each announced by a warning line per kunai, and the kunai shots,
// which fly straight along their line, hurt each actor they pass once and
// burst on the first wall.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ShotArena.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint32_t kFanLocator = 0x31d1f18d;
constexpr uint32_t kStormLocator = 0xde0ecbdb;
constexpr uint32_t kFanAnimation = Kiv::Base::hashFnv1a("kunai_throw");
constexpr uint32_t kStormAnimation = Kiv::Base::hashFnv1a("kunai_storm");
constexpr const char* kHand = "hand_l_jnt";
constexpr const char* kChargePfx = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kReleasePfx = "build://Effects/Prototyping/FromEmberwake/ProjectileMuzzle/ProjectileMuzzle.pfx";
constexpr const char* kCorePfx = "build://Effects/Characters/Vonnels/Tools/Kunai/Kunai_Core/Kunai_Core.pfx";
constexpr const char* kTrailPfx = "build://Effects/Characters/Vonnels/Tools/Kunai/Kunai_Trail/Kunai_Trail.pfx";
constexpr const char* kThrowSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Shuriken_FireThrow_Throw_04";
constexpr const char* kStormPrepSound = "event:/Combat/ENEMIES/THORNKEEP/Boss_TK_Shuriken_FireThrow_Prep_01";
constexpr const char* kExertion = "event:/Combat/BOSSES/Zorva/Exertions_Zorva_Shuriken";
constexpr const char* kCollideSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Collide";
constexpr const char* kHitSound = "event:/Combat/ENEMIES/Projectile_OnHit";
constexpr uint32_t kPlainColour = 0xff264c73;
constexpr uint32_t kHardModeColour = 0xff7f334c;
// Every kunai lives 40 / 20.5 s.
constexpr float kKunaiLifetime = 1.9512196f;

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// Used for the waits that must keep pace with the animation; the short wait before the warning
// lines deliberately uses Steps::wait and its plain 0.1 s.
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

// The charge (following the hand) and the release at her left hand.
G::PfxParams handEffect(const char* path, uint32_t colour, bool follow, float seconds, float radius)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint(kHand).setColor(colour);
    effect.setKillAtEnd(false).setFollow(follow);
    effect.setDuration(seconds).setRadius(radius);
    // Projection's size factor applies to the hand effects only; the kunai's radius and the
    // warning lines' width do not use it.
    effect.setRadiusFactor(ThornKeep::projectionSize());
    effect.setSpeed(ThornKeep::attackRate());
    return effect;
}

enum class Form { kFan, kStorm };

// The throw's shared steps: the warning lines 0.1 s in, the windup, the
// announcement and cast, the kunai along their angles, the recovery.
void buildThrow(G::CAbility* ability, Form form, bool enraged, bool hardMode)
{
    if (!ability)
        return;
    // Both loops below take count and angles from this one shape, which is what puts each warning
    // line on the path of its kunai. Changing only one loop would make the warnings lie.
    const KunaiThrow shape = form == Form::kFan ? kunaiFan(enraged, hardMode) : kunaiStorm(enraged, hardMode);
    const bool fan = form == Form::kFan;
    G::Timeline& list = ability->mTimeline;

    // Held until the last two steps. The movement lock matters for the aim as well: lines and
    // kunai are both laid out around her, at different times.
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    {
        G::FacingParams turn;
        turn.initWithMode(0);
        turn.setOptionB();
        turn.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &turn);
    }
    Steps::shaderFlash(list, ThornKeep::flash(fan ? 0.35f : 0.45f));
    G::PlayAnimationParams throwing;
    throwing.init(fan ? kFanAnimation : kStormAnimation);
    throwing.setSpeed(ThornKeep::attackRate());
    // The fan plays its throw sound with the animation. The storm opens with a prep sound and
    // keeps the throw sound for the release, further down.
    if (fan) {
        Steps::add(list, PresentationKind::kPlayAnimation, &throwing);
        sound(list, kThrowSound);
    } else {
        sound(list, kStormPrepSound);
        Steps::add(list, PresentationKind::kPlayAnimation, &throwing);
    }
    // The charge spans the whole windup: 0.5 s is the fan's 0.1 + 0.4, and 0.8 s the storm's 0.1 +
    // 0.7.
    Steps::playPfx(list, handEffect(kChargePfx, shape.mColour, true, fan ? 0.5f : 0.8f, 0.5f));
    Steps::wait(list, 0.1f);
    for (uint32_t k = 0; k < shape.mCount; ++k) {
        WarningIndicatorDef line;
        line.mLineLength = G::makeFloatValue(75.0f);
        // The shape's width is used as a half width and equals the radius buildKunaiShot gives the
        // shot, 0.2 or 0.24 in hard mode. The line is thus as wide as the kunai that follows it.
        line.mLineHalfWidth = G::makeFloatValue(shape.mLineWidth);
        line.mbTimeScaled = 1;
        line.mColourKind = shape.mStyle;
        // Before scaling, the lines outlast the windup that follows them by 0.4 s in both forms:
        // 0.8 - 0.4 and 1.1 - 0.7.
        line.mDuration = G::makeFloatValue(fan ? 0.8f : 1.1f);
        line.mOpacity = G::makeFloatValue(1.0f);
        line.mpLocator = fan ? "Kunai_Center_Warnings" : "Kunai_Storm_Center_Warnings";
        // Each line gets an element list of its own, added as one AB_BehaviorList step, with the
        // angle of the kunai that has the same index.
        G::TimelineElementList warning = WarningIndicators::spawnLine(line, kunaiAngle(shape, k));
        Steps::add(list, G::AB_BehaviorList::kHash, &warning);
    }
    // The rest of the windup, and the time a player has between seeing the lines and the throw.
    scaledWait(list, fan ? 0.4f : 0.7f);
    {
        const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    // The fan is left out because it has already played this sound beside its animation.
    if (!fan)
        sound(list, kThrowSound);
    sound(list, kExertion);
    Steps::ownerBuffEvent(list, kCastEvent);
    Steps::playPfx(list, handEffect(kReleasePfx, shape.mColour, false, 1.0f, 1.0f));
    for (uint32_t k = 0; k < shape.mCount; ++k) {
        G::ShootProjectileParams kunai(hashFnv1a(shape.mpShot), fan ? kFanLocator : kStormLocator);
        // The kunai fly relative to her facing, with the angle as an offset, so the whole spread
        // turns with her. No target is selected, and none has to be cleared afterwards.
        kunai.aimAlongFacing();
        kunai.setAngleOffsets(kunaiAngle(shape, k), 0.0f);
        Steps::add(list, K::kShootProjectile, &kunai);
    }
    // Recovery for both forms; she stays locked until it is over.
    scaledWait(list, 1.2f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

} // namespace

// Hard mode is tested first and so wins over the enrage. The spread is symmetrical because the
// first angle is minus half of the step times one less than the count: 5 kunai at 11.25 run from
// -22.5 to 22.5, and 11 at 7.2 from -36 to 36. Keep that relation when changing a row, or the fan
// will lean to one side.
KunaiThrow kunaiFan(bool enraged, bool hardMode)
{
    if (hardMode)
        return {11, -36.0f, 7.2f, "Zorva_Kunai_Shot_HardMode", 0.24f, 9, kHardModeColour};
    if (enraged)
        return {11, -36.0f, 7.2f, "Zorva_Kunai_Shot_Enraged", 0.2f, 6, kPlainColour};
    return {5, -22.5f, 11.25f, "Zorva_Kunai_Shot", 0.2f, 6, kPlainColour};
}

// Each row covers the same arc, from -120 to 120, and only the density changes: 12 gaps of 20, 20
// of 12 or 24 of 10 degrees. A new count needs a step of 240 divided by the count less one.
KunaiThrow kunaiStorm(bool enraged, bool hardMode)
{
    if (hardMode)
        return {25, -120.0f, 10.0f, "Zorva_RadiantKunai_Shot_HardMode", 0.24f, 9, kHardModeColour};
    if (enraged)
        return {21, -120.0f, 12.0f, "Zorva_RadiantKunai_Shot_Enraged", 0.2f, 6, kPlainColour};
    return {13, -120.0f, 20.0f, "Zorva_RadiantKunai_Shot", 0.2f, 6, kPlainColour};
}

// The index starts at 0 and must stay below mCount. In the 11-kunai fan, 0 gives -36, 5 gives 0
// (straight ahead) and 10 gives 36.
float kunaiAngle(const KunaiThrow& shape, uint32_t k) { return shape.mFirst + shape.mStep * static_cast<float>(k); }

void buildKunaiFan(G::CAbility* ability, bool enraged, bool hardMode)
{
    buildThrow(ability, Form::kFan, enraged, hardMode);
}

void buildRadiantKunai(G::CAbility* ability, bool enraged, bool hardMode)
{
    buildThrow(ability, Form::kStorm, enraged, hardMode);
}

// Sets up one kunai in flight. Visuals and shot are handled separately and either may be null; the
// presentation pointer must be a G::ShotVisuals if it is set, as the cast does not check.
void buildKunaiShot(G::CShot* shot, void* presentation, bool enraged, bool hardMode, float speed)
{
    const uint32_t colour = hardMode ? kHardModeColour : kPlainColour;
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kCorePfx;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kTrailPfx;
        visuals->setFlagBytes(1, 0);
        visuals->mTint = G::ShotColour::fromPacked(colour);
        visuals->mRadiusOverride = 2.5f;
    }
    if (!shot)
        return;
    // Must match mLineWidth in kunaiFan and kunaiStorm, or the warning lines will no longer show
    // the true width.
    shot->setRadius(hardMode ? 0.24f : 0.2f);
    // The lifetime does not depend on the speed argument, so the reach does: at 20.5 a kunai
    // covers 40 units, and a faster one goes proportionally further.
    shot->setLifetime(kKunaiLifetime);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->mTurnRate = 0.0f; // straight along its line
        motion->setSpeed(shot, speed);
        motion->launch(shot, 0, 0.0f, 0.0f);
        // Together with the zero turn rate this keeps the kunai from ending at a target point or
        // bending toward one; a wall or its lifetime ends the flight instead.
        motion->disableArrival();
        motion->flyStraightWhenTargetLost();
    }
    shot->setMarked(1);
    // This trigger only plays sounds and deals damage. It has no detonate block, which is why a
    // kunai carries on through the actors it hits.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        for (const char* event : {kCollideSound, kHitSound}) {
            G::SoundParams record(0);
            record.setFMODEventPath(event);
            appendShotBlock(hit->mBlocks, "SB_Sound3D", &record);
        }
        DealDamageParams deal;
        deal.init();
        // Hard mode wins over the enrage here too: 7, else 5 when enraged, else 3, before the
        // multiplier.
        deal.setAmount(G::makeFloatValue(hardMode ? 7.0f : enraged ? 5.0f : 3.0f));
        G::TypedValue32 scale;
        // The scale is a callback and not a number fixed here, so the difficulty modifiers are
        // asked for when the damage is worked out.
        scale.setCallback(&ShimmeringModifiers::difficultyDamageScaleForShots);
        deal.setMultiplier(scale);
        deal.setDamageFlags(hardMode ? 0x20c000 : 0x40c000);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
    }
    // The same parameters serve the four triggers below, so a change here affects each way a kunai
    // can burst.
    ShotDetonateParams detonate;
    detonate.mForceFlag = 1;
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        appendShotBlock(wall->mBlocks, "SB_Detonate", &detonate);
    }
    // Motion finished, motion stopped and lifetime expired are separate events, and each needs its
    // own detonation; without it, a kunai ending that way would not burst.
    if (auto* arrived = addShotTrigger<G::ShotTrigger_MotionFinished>(shot))
        appendShotBlock(arrived->mBlocks, "SB_Detonate", &detonate);
    if (auto* stopped = addShotTrigger<G::ShotTrigger_MotionStopped>(shot))
        appendShotBlock(stopped->mBlocks, "SB_Detonate", &detonate);
    if (auto* expired = addShotTrigger<G::ShotTrigger_Expire>(shot))
        appendShotBlock(expired->mBlocks, "SB_Detonate", &detonate);
}

} // namespace Kiv::Solvane::Zorva
