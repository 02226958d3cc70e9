// The GrimVelk axe fighter's jump: it braces, turns intangible and hides
// its plaque for 0.9 s, leaps onto the ability's target point in 0.8 s
// (times the attack-time scale), lands in dust and, after a second's
// recovery, queues its boomerang throw at the nearest enemy within 10.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::GrimVelkAxe {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kJumpAnimation = 0x1048aab3;
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Leap";
constexpr const char* kStreamerPath = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";
constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";

G::PfxParams streamer(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamerPath).setJoint(joint).setDuration(kJumpFlight).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kOozeTint).setRadius(0.35f).setKillAtEnd(false);
    return pfx;
}

} // namespace

G::QueueAbilityBlockParams queueAtNearestEnemy(const char* ability, float range)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = Kiv::Base::hashFnv1a(ability);
    queue.mFlags[0] = 1; // not when already running or queued
    queue.mFlags[1] = 1; // forced
    queue.mFlags[5] = 1; // the nearest enemy within the range, not marked
    queue.mFallback = 2; // none found: nothing
    queue.mRange = G::makeFloatValue(range);
    queue.mDelay = G::makeFloatValue(0.0f);
    return queue;
}

void buildJump(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams jump = ThornKeep::animation(kJumpAnimation);
    G::SoundParams leapSound = ThornKeep::sound(kLeapSound);
    leapSound.setStopAtFinish();
    const G::ValueSource brace = scaledWait(0.2f);
    const G::ApplyBuffParams intangible =
        ThornKeep::buffRecord("Buff_Intangibility_Duration", G::kTargetsOwner, kJumpUntouchable, 0);
    const G::ApplyBuffParams noPlaque =
        ThornKeep::buffRecord("Buff_HidePlaque_Duration", G::kTargetsOwner, kJumpUntouchable, 0);
    const G::PfxParams right = streamer("hand_r");
    const G::PfxParams left = streamer("hand_l");
    G::DashParams leap;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, kJumpShort, false).setDuration(kJumpFlight);
    leap.setRateScale(scale).setFollowNavMesh(true).setSkipWallCheck(true);
    const G::ValueSource flight = scaledWait(kJumpFlight);
    G::PfxParams dust;
    dust.setPath(kDust).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.4f);
    dust.setColorFloat(0.8f, 0.7f, 0.55f);
    const G::SoundParams beep = ThornKeep::sound(kBeep);
    const G::ValueSource recover = scaledWait(1.0f);
    const G::QueueAbilityBlockParams boomeraxe = queueAtNearestEnemy(kBoomeraxe, kJumpFollowUpRange);
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &jump}, ElementRecord{K::kSound3D, &leapSound},
         ElementRecord{K::kTime, &brace}, ElementRecord{K::kApplyBuff, &intangible},
         ElementRecord{K::kApplyBuff, &noPlaque}, ElementRecord{K::kPlayPfx, &right},
         ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kDash, &leap}, ElementRecord{K::kTime, &flight},
         ElementRecord{K::kPlayPfx, &dust}, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kTime, &recover},
         ElementRecord{G::AB_QueueAbility::kHash, &boomeraxe},
         ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkAxe
