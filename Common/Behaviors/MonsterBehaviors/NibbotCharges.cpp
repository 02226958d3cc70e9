// The Nibbot's two charges: the lunge and the headbutt. A line warning
// shows the way, the Nibbot crouches, then charges straight ahead with a
// hitbox riding on its body.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
constexpr uint32_t kTint = 0xffccff00;
constexpr const char* kLeapPrep = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Leap_Prep";
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Leap_01";
// spawnLine's angle that draws the line straight ahead.
constexpr float kStraightAhead = -500.0f;

// The numbers in which the two charges differ; buildCharge reads them and adds what they have in
// common.
struct Charge {
    float mLineLength;
    float mLineWidth;
    // Used for both the line's duration and the crouch, so the charge starts as the line runs out.
    float mWarning;
    float mOpacity;
    float mTurnRate;
    float mFlash;
    uint32_t mAnimation;
    // A duration in seconds, despite the name: streamer hands it to setDuration.
    float mStreamerLength;
    float mStreamerSize;
    const char* mpShot;
    float mDistance;
    // Read for both charges: it is also the wait that covers the flight, even where the dash
    // itself runs by speed.
    float mSeconds;   // the charge's duration (lunge) ...
    // Above 0 it takes the place of the duration in the dash. It must then equal distance divided
    // by mSeconds, or the flight wait and the dash no longer match.
    float mSpeed;     // ... or its speed (headbutt)
    float mRecovery;
    bool mbFlashFirst; // the lunge flashes before its line, the headbutt after
};

// Covers 9.5 units in 0.7 s, about 13.6 per second, along a line drawn 1 unit longer. In all 0.5 +
// 0.7 + 0.2 = 1.4 s at an attack-time scale of 1.
constexpr Charge kLunge{10.5f, 0.3f, 0.5f, 0.4f, 10.0f, 0.25f, 0xc214544c, 0.7f, 0.75f,
                        "Nibbot_Lunge_SelfProjectile", 9.5f, 0.7f, 0.0f, 0.2f, true};
// Covers 11 units in 0.3 s, so the speed is 11 / 0.3, about 36.7 per second. It pays for that with
// a longer warning and recovery: 0.7 + 0.3 + 1.4 = 2.4 s.
constexpr Charge kHeadbutt{12.0f, 0.5f, 0.7f, 1.0f, 15.0f, 0.45f, 0xeff126c1, 0.3f, 1.0f,
                           "Nibbot_Headbutt_SelfProjectile", 11.0f, 0.3f, 11.0f / 0.3f, 1.4f, false};

G::PfxParams streamer(float length, float size)
{
    G::PfxParams pfx;
    pfx.setPath(kEffects[4]).setJoint("StreamerOrigin").setColor(kTint).setKillAtEnd(false);
    pfx.setDuration(length).setScale(size).setSpeed(ThornKeep::attackRate()).setAlpha(0.5f);
    return pfx;
}

// Played after the flight wait, so it marks the end of the charge and not its start.
G::PfxParams dashPuff()
{
    G::PfxParams pfx;
    pfx.setPath(kEffects[5]).setAttachOrigin().setFollow(true).setDuration(1.0f);
    return pfx;
}

// Shared by both charges. The order is aim and warn, crouch, lock the facing, launch hitbox and
// dash together, wait out the flight, recover.
void buildCharge(G::CAbility* ability, const Charge& charge)
{
    if (!ability)
        return;
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::FacingParams face = ThornKeep::facing(true, false);
    G::FacingParams aim = ThornKeep::facing(false, false);
    // The rate for the crouch, 10 for the lunge and 15 for the headbutt; the facing set after the
    // crouch takes over from it.
    aim.setRate(G::makeFloatValue(charge.mTurnRate));
    const G::ShaderFlashParams flash = ThornKeep::flash(charge.mFlash);
    const G::PlayAnimationParams animation = ThornKeep::animation(charge.mAnimation);
    const G::SoundParams prep = ThornKeep::sound(kLeapPrep);
    WarningIndicatorDef line;
    line.mConeAngleIndex = 3;
    line.mbTimeScaled = 1;
    line.mColourKind = 1;
    line.mbOnOwner = 1;
    line.mLineLength = G::makeFloatValue(charge.mLineLength);
    line.mLineHalfWidth = G::makeFloatValue(charge.mLineWidth);
    line.mDuration = G::makeFloatValue(charge.mWarning);
    line.mOpacity = G::makeFloatValue(charge.mOpacity);
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, kStraightAhead);
    // Scaled in the same way as the line, which has mbTimeScaled set; with only one of them
    // scaled, the charge would start before or after the line ends.
    const G::ValueSource crouch = scaledWait(charge.mWarning);
    G::FacingParams lockOn = ThornKeep::facing(true, true, true);
    // Only the headbutt overrides the rate with 0; the lunge keeps the one that ThornKeep::facing
    // gives.
    if (!charge.mbFlashFirst)
        lockOn.setRate(G::makeFloatValue(0.0f));
    const G::PfxParams trail = streamer(charge.mStreamerLength, charge.mStreamerSize);
    const G::SoundParams leap = ThornKeep::sound(kLeapSound);
    G::ShootProjectileParams hitbox(hashFnv1a(charge.mpShot), kShotDefault);
    hitbox.aimTowardAbilityTarget();
    G::DashParams rush;
    G::TypedValue32 scale;
    // A callback, so the scale is read while the game runs and not fixed when the definition
    // builds.
    scale.setCallback(&WarningIndicators::timeScale);
    rush.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, charge.mDistance);
    // A dash is given either a speed or a duration, never both. The headbutt takes this branch and
    // with it the wide wall check; the lunge has speed 0 and takes the other.
    if (charge.mSpeed > 0.0f)
        rush.setSpeed(charge.mSpeed).setWideWallCheck();
    else
        rush.setDuration(charge.mSeconds);
    // The rate scale keeps the dash in step with the scaled flight wait below.
    rush.setRateScale(scale).setFollowNavMesh(true).setSkipWallCheck(false);
    const G::ValueSource flight = scaledWait(charge.mSeconds);
    const G::PfxParams puff = dashPuff();
    const G::ValueSource recovery = scaledWait(charge.mRecovery);
    // These four slots hold the same four elements in two orders: flash, animation, sound, line
    // for the lunge, and line, flash, animation, sound for the headbutt. A new element needs a
    // place in both.
    const K::ElementRecord first = charge.mbFlashFirst ? K::ElementRecord{PresentationKind::kShaderFlash, &flash}
                                                       : K::ElementRecord{kBehaviorList, &warning};
    const K::ElementRecord second = charge.mbFlashFirst ? K::ElementRecord{K::kPlayAnimation, &animation}
                                                        : K::ElementRecord{PresentationKind::kShaderFlash, &flash};
    const K::ElementRecord third = charge.mbFlashFirst ? K::ElementRecord{K::kSound3D, &prep}
                                                       : K::ElementRecord{K::kPlayAnimation, &animation};
    const K::ElementRecord fourth = charge.mbFlashFirst ? K::ElementRecord{kBehaviorList, &warning}
                                                        : K::ElementRecord{K::kSound3D, &prep};
    // The hitbox stands before the dash with no wait between them, so it is there from the start
    // of the movement. The unlocks follow the recovery, which keeps the Nibbot in place after a
    // charge.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kApplyBuff, &stance}, {K::kSetFacingDirection, &face}, {K::kSetFacingDirection, &aim}, first,
                 second, third, fourth, {K::kTime, &crouch}, {K::kSetFacingDirection, &lockOn},
                 {K::kPlayPfx, &trail}, {K::kSound3D, &leap}, {K::kShootProjectile, &hitbox}, {K::kDash, &rush},
                 {K::kTime, &flight}, {K::kPlayPfx, &puff}, {K::kTime, &recovery},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace

void buildLunge(G::CAbility* ability) { buildCharge(ability, kLunge); }
void buildHeadbutt(G::CAbility* ability) { buildCharge(ability, kHeadbutt); }

// Builds a damaging shot from plain numbers. Unlike buildSelfProjectile, its radius and damage
// come from the caller and not from the owner's stats.
void buildHitbox(G::CShot* shot, void* presentation, float radius, float lifetime, float damage)
{
    if (!shot)
        return;
    // The presentation pointer is cast without a check, so callers must pass a ShotVisuals or
    // null.
    G::ShotBlock* block = ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, false,
                                                     "CenterBody", nullptr, radius, lifetime, damage);
    // The cast gives null both for a missing block and for one of another type, so the flag is set
    // only on a real damage block. It is the same flag value the hop's hitbox uses.
    if (auto* hit = dynamic_cast<SB_DealDamage*>(block))
        hit->mParams.setDamageFlags(0x2000);
}

} // namespace Kiv::Solvane::NibbotAbilities
