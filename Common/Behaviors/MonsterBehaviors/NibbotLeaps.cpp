// The Nibbot's two leaps to the point its ability aims at, with a streamer
// from its body and a dash puff on landing. They deal no damage.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kTint = 0xffccff00;
constexpr const char* kLeapPrep = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Leap_Prep";
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Leap_01";
} // namespace

//                      anim        windup flight recov streamer
const Leap kLeapLateral{0x1048aab3, 0.6f, 0.8f, 0.1f, 0.8f, 0.75f};
const Leap kLeapHeavy{0xaba3761b, 0.9f, 0.6f, 0.9f, 0.6f, 1.0f};

// Passed to the dash as a callback, so the landing point isn't fixed when buildLeap runs. The
// owner's position is written first as the fallback, and a better target then overwrites it.
// Without a running timeline the passed actor stands in for the owner, and if that is null too,
// out is left untouched.
void leapDestination(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector3& out)
{
    G::TimelineContext* run = context.ability();
    G::CAbility* ability = run ? run->mpAbility : nullptr;
    G::CActor* owner = run ? run->getOwnerActor() : actor;
    if (owner)
        out = owner->getPosition();
    if (!ability)
        return;
    // Any non-zero mode already carries a position and ignores the selection. In mode 0 the count
    // must be exactly one: with none or two selected, out keeps the owner's position.
    if (ability->getTargetMode() != 0) {
        out = ability->getTargetPosition();
        return;
    }
    // Target mode 0: the one selected actor, else the Nibbot stays put.
    if (ability->getSelectedActorCount() == 1)
        if (G::CActor* selected = ability->getSelectedActor(0))
            out = selected->getPosition();
}

// Both leaps share this sequence and differ only in the values of their Leap row: face and flash,
// wind up, turn again, dash, puff, recover.
void buildLeap(G::CAbility* ability, const Leap& leap)
{
    if (!ability)
        return;
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    // The buff has no length of its own (-1.0), so this flag is what ties it to the run.
    // standingBeam in the shield generator clears the same flag to let its buff outlast the run.
    stance.mbTrackApplied = 1;
    const G::FacingParams face = ThornKeep::facing(false, false);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams animation = ThornKeep::animation(leap.mAnimation);
    const G::SoundParams prep = ThornKeep::sound(kLeapPrep);
    const G::ValueSource windup = scaledWait(leap.mWindup);
    // A second facing node, placed after the windup and right before the dash, so the direction is
    // settled again for a target that moved in the meantime.
    const G::FacingParams lockOn = ThornKeep::facing(true, true, true);
    G::PfxParams trail;
    trail.setPath(kEffects[8]).setJoint("StreamerOrigin").setColor(kTint).setKillAtEnd(false);
    trail.setDuration(leap.mStreamerLength).setScale(leap.mStreamerSize).setSpeed(ThornKeep::attackRate());
    trail.setAlpha(0.5f);
    const G::SoundParams jump = ThornKeep::sound(kLeapSound);
    G::DashParams flight;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // The dash lasts mFlight, and the wait that follows it in the timeline uses the same value.
    // The landing puff comes right after that wait, so giving the two different times would show
    // it before or after the touchdown.
    flight.setDestinationCallback(&leapDestination, 0.0f, true).setDuration(leap.mFlight).setRateScale(scale);
    flight.setFollowNavMesh(true).setSkipWallCheck(true);
    const G::ValueSource airborne = scaledWait(leap.mFlight);
    G::PfxParams puff;
    puff.setPath(kEffects[9]).setAttachOrigin().setFollow(true).setDuration(1.0f);
    const G::ValueSource recovery = scaledWait(leap.mRecovery);
    // The dash is followed by its own wait, and the locks are released only after the recovery, so
    // they cover the windup, the flight and the landing.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kApplyBuff, &stance}, {K::kSetFacingDirection, &face},
                 {PresentationKind::kShaderFlash, &flash}, {K::kPlayAnimation, &animation}, {K::kSound3D, &prep},
                 {K::kTime, &windup}, {K::kSetFacingDirection, &lockOn}, {K::kPlayPfx, &trail},
                 {K::kSound3D, &jump}, {K::kDash, &flight}, {K::kTime, &airborne}, {K::kPlayPfx, &puff},
                 {K::kTime, &recovery}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace Kiv::Solvane::NibbotAbilities
