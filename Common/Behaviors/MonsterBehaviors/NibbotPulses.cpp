// The Nibbot's energy pulses: it charges an orb in its head and fires it;
// the orb hurts every actor inside it five times a second while it flies
// and vanishes when its flight ends, when it is stopped or when its
// lifetime runs out.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
constexpr uint32_t kTint = 0xffffff19;
// Five ticks a second. An actor that stays inside a light orb takes 5 x 1.6 = 8 a second before
// any scaling, and one inside a heavy orb 5 x 2.0 = 10.
constexpr float kTickSeconds = 0.2f;
constexpr uint64_t kOrbDamageFlags = 0x200c000;

struct Orb {
    float mRadius;
    float mLifetime;
    float mDamage;
};
// Row 0 is the light orb and row 1 the heavy one, picked by the flag given to buildPulseShot. The
// heavy lifetime of 8.0 is bound to the flight numbers used there.
constexpr Orb kOrbs[2] = {{0.8f, 6.0f, 1.6f}, {1.1f, 8.0f, 2.0f}};
} // namespace

// The boolean puts the muzzle effect on the head joint for this pulse, while kPulseHeavy uses the
// Muzzle_Default joint. The last string names the shot to fire and is hashed as spelled, so
// changing one letter asks for a different shot.
const Pulse kPulse{0x5d66b439,
                   "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Charge_01",
                   kEffects[13],
                   0.7f,
                   0.6f,
                   0.7f,
                   true,
                   0.7f,
                   "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Single_01",
                   "Nibbot_Pulse_Shot"};
const Pulse kPulseHeavy{0x4aee7ea3,
                        "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Charge_02",
                        kEffects[16],
                        1.0f,
                        0.7f,
                        1.0f,
                        false,
                        1.3f,
                        "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Single_02",
                        "Nibbot_PulseHeavy_Shot"};

// Covers the Nibbot's side only: charge, wait, muzzle effect, fire, recover. What the orb does
// once it is out is set up in buildPulseShot, and the two meet through the hashed shot name.
void buildPulse(G::CAbility* ability, const Pulse& pulse)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(false, false);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::PlayAnimationParams animation = ThornKeep::animation(pulse.mAnimation);
    G::SoundParams chargeSound = ThornKeep::sound(pulse.mpChargeSound);
    chargeSound.setStopAtFinish();
    G::PfxParams charge;
    charge.setPath(pulse.mpChargeEffect).setJoint("HeadBeamOrigin").setColor(kTint).setFollow(true);
    charge.setKillAtEnd(false).setDuration(pulse.mChargeLength).setScale(pulse.mChargeSize);
    // The charge effect takes its size from the projection and its speed from the attack rate, and
    // the muzzle effect does the same. The wait before firing is a scaled one, so a faster Nibbot
    // shortens the charge as a whole.
    charge.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::ValueSource wait = scaledWait(pulse.mCharge);
    G::PfxParams muzzle;
    muzzle.setPath(kEffects[14]);
    if (pulse.mbMuzzleOnHead)
        muzzle.setJoint("HeadBeamOrigin");
    else
        muzzle.setJointHash("Muzzle_Default");
    muzzle.setColor(kTint).setFollow(false).setKillAtEnd(false).setDuration(1.0f).setScale(pulse.mMuzzleSize);
    muzzle.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    // Runs setOwnerStateBit between the end of the charge and the shot, so the bit isn't touched
    // if the timeline stops during the charge.
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::SoundParams fire = ThornKeep::sound(pulse.mpFireSound);
    fire.setStopAtFinish();
    // The second hash is the default shot, given next to the one the pulse names.
    G::ShootProjectileParams orb(hashFnv1a(pulse.mpShot), kShotDefault);
    orb.aimAtAbilityTarget();
    const G::ValueSource recovery = scaledWait(0.4f);
    // The orb leaves only after the charge wait, and both locks last until the 0.4 s recovery is
    // over, so the Nibbot can't move or start another ability in between.
    appendNodes(ability->mTimeline,
                {{K::kLockAbilities, &ThornKeep::kLockAbilities}, {K::kLockMovement, &ThornKeep::kLockMovement},
                 {K::kSetFacingDirection, &face}, {PresentationKind::kShaderFlash, &flash},
                 {K::kPlayAnimation, &animation}, {K::kSound3D, &chargeSound}, {K::kPlayPfx, &charge},
                 {K::kTime, &wait}, {K::kPlayPfx, &muzzle}, {K::kCallback, &marker}, {K::kSound3D, &fire},
                 {K::kShootProjectile, &orb}, {K::kTime, &recovery},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Sets up the look and the behaviour of a fired orb. The two pointers are handled separately: a
// null presentation skips only the look, and a null shot still gets its visuals filled in before
// the function returns. No trigger is added for touching an actor, so a hit doesn't end the
// flight.
void buildPulseShot(G::CShot* shot, void* presentation, bool heavy)
{
    const Orb& orb = kOrbs[heavy ? 1 : 0];
    // A static_cast from void* checks nothing at run time, so the caller must really pass a
    // ShotVisuals or null.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kEffects[12];
        visuals->mTint = DaggerShots::unpack(kTint);
        visuals->mReleaseModes[0] = 0;
    }
    if (!shot)
        return;
    shot->setRadius(orb.mRadius);
    shot->setLifetime(orb.mLifetime);
    if (heavy) {
        // The numbers belong together: 19.2 / 2.4 = 8.0, which is the heavy orb's lifetime.
        // Changing the speed alone would make the flight and the lifetime end at different times.
        if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
            motion->launch(shot, 2.4f, 19.2f, 0.0f);
    } else if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        // At 3.0 for its lifetime of 6.0 s the light orb covers 18, which is short of the 25.0
        // given to launch.
        motion->setSpeed(shot, 3.0f);
        motion->launch(shot, 0, 25.0f, 0.0f);
        motion->disableArrival();
    }
    if (auto* burn = DaggerShots::addTrigger<G::ShotTrigger_Periodic>(shot)) {
        burn->mPeriod = kTickSeconds;
        G::SelectActorsParams inside;
        // Uses the same radius as the shot itself, so the area that hurts grows and shrinks with
        // the orb's row.
        inside.configure(orb.mRadius, 0, true, false, true, false, G::SelectActorsParams::kRelateToOrigin, 0.65f,
                         -1.0f);
        // Blocks run in the order they are appended. The selection must come first on every tick,
        // because the damage block hits whatever the shot has selected, and a fresh selection
        // drops actors the orb has already passed.
        DaggerShots::appendBlock(burn, "SB_SelectActorsFromFilter", &inside);
        DealDamageParams damage;
        damage.init();
        damage.setAmount(G::makeFloatValue(orb.mDamage)).setDamageFlags(kOrbDamageFlags);
        damage.mTargetChoice = G::kShotTargetSelection;
        DaggerShots::appendBlock(burn, "SB_DealDamage", &damage);
    }
    // Three separate endings share one detonation: the motion finishing, the motion being stopped,
    // and the lifetime running out. The last one also ends an orb for which no motion could be
    // created.
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_MotionFinished>(shot));
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_MotionStopped>(shot));
    DaggerShots::detonate(DaggerShots::addTrigger<G::ShotTrigger_Expire>(shot));
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::NibbotAbilities
